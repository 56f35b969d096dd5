/*
 * Canonicalizes each URL pattern component by passing its text through the URL code. Most
 * components are set on a copy of a fixed dummy URL through its setters and read back from its
 * getters. Port and opaque pathname instead run the basic parser directly in the matching state.
 * Empty input yields an empty string throughout, and a failure becomes a UrlPatternError naming
 * the value and the component.
 */
#include "urlpattern_canonicalize.h"

#include "platform/url.h"
#include "url_parser.h"
#include "url_record.h"
#include "url_text.h"

namespace platform::urlpattern {
namespace {

std::unexpected<UrlPatternError> invalid(std::string_view value, std::string_view component) {
  std::string message = "'";
  message.append(value).append("' is not a valid ").append(component);
  return std::unexpected(UrlPatternError{std::move(message)});
}

// `value` behind `lead`.
std::string led_by(std::string_view lead, std::string_view value) {
  std::string text(lead);
  text.append(value);
  return text;
}

// Parsed once and returned by value, so each caller edits its own copy.
Url dummy_url() {
  static const Url dummy = *Url::parse("https://dummy.invalid/");
  return dummy;
}

// "?x" -> "x": the search and hash getters lead with their separator.
std::string drop_separator(std::string text) {
  if (!text.empty()) text.erase(0, 1);
  return text;
}

}  // namespace

Canonical canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // The value is tried as the scheme of a complete URL; if the parser rejects that URL, the
  // protocol is invalid.
  const auto url = Url::parse(std::string(value) + "://dummy.invalid/");
  if (!url) return invalid(value, "protocol");
  return std::string(url->scheme());
}

Canonical canonicalize_username(std::string_view value) {
  if (value.empty()) return std::string();
  // The dummy has a non-empty host and is not a file URL, so credentials may be set. The value
  // comes back percent-encoded with the userinfo set.
  Url url = dummy_url();
  url.set_username(value);
  return url.username();
}

Canonical canonicalize_password(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  url.set_password(value);
  return url.password();
}

Canonical canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  if (!url.set_hostname(value)) return invalid(value, "hostname");
  return url.hostname();
}

// Accepts only hex digits, brackets and colons, and lowercases the letters without parsing:
// "[::AB]" becomes "[::ab]".
Canonical canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  for (const char c : value) {
    if (!url_detail::is_ascii_hex_digit(c) && c != '[' && c != ']' && c != ':') {
      return invalid(value, "IPv6 hostname");
    }
    result += url_detail::ascii_lower(c);
  }
  return result;
}

Canonical canonicalize_port(std::string_view value) { return canonicalize_port_for(value, {}); }

Canonical canonicalize_port_for(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  url_detail::UrlRecord record;
  // The scheme lets the port state recognise its default port. Without a protocol, the record's
  // scheme stays empty.
  if (protocol) record.set_scheme(*protocol);
  if (!url_detail::basic_parse(value, nullptr, record, url_detail::ParseState::kPort)) {
    return invalid(value, "port");
  }
  // A port the parser left unset, such as a scheme's default, becomes "".
  return record.port ? std::to_string(*record.port) : std::string();
}

Canonical canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const bool leading_slash = value.front() == '/';
  Url url = dummy_url();
  // A value without a leading '/' gets "/-" in front. The '-' joins the value's first segment, so
  // that segment cannot be a dot segment. For example, "../a" becomes "/-../a", is kept as it is,
  // and dropping the first two characters gives "../a".
  if (!url.set_pathname(led_by(leading_slash ? "" : "/-", value))) {
    return invalid(value, "pathname");
  }
  std::string result = url.pathname();
  if (!leading_slash) result.erase(0, 2);
  return result;
}

Canonical canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  url_detail::UrlRecord record;
  if (!url_detail::basic_parse(value, nullptr, record, url_detail::ParseState::kOpaquePath)) {
    return invalid(value, "pathname");
  }
  return record.path;
}

Canonical canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  // set_search strips one leading '?', so the added '?' protects one the value starts with: "?a"
  // ends up as query "?a".
  url.set_search(led_by("?", value));
  return drop_separator(url.search());
}

Canonical canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  url.set_hash(led_by("#", value));
  return drop_separator(url.hash());
}

bool is_special_scheme(std::string_view scheme) {
  return url_detail::scheme_kind(scheme) != url_detail::SchemeKind::kNotSpecial;
}

bool is_default_port(std::string_view scheme, std::string_view port) {
  const auto default_port = url_detail::default_port(url_detail::scheme_kind(scheme));
  return default_port && port == std::to_string(*default_port);
}

}  // namespace platform::urlpattern
