/*
 * Compiles URL patterns into eight per-component matchers and tests or executes them against URLs.
 * Compilation fills each missing component with "*" and clears a special scheme's default port.
 * Each component is compiled with its own canonicalizer; for the pathname, the choice depends on
 * whether the protocol pattern matches a special scheme. Matching turns a string URL, by parsing,
 * or a UrlPatternInit, by canonicalizing, into eight component strings. These line up index for
 * index with the compiled components.
 */
#include "platform/urlpattern.h"

#include <algorithm>
#include <charconv>

#include "platform/url.h"
#include "url_record.h"
#include "urlpattern_canonicalize.h"
#include "urlpattern_component.h"
#include "urlpattern_constructor_string.h"
#include "urlpattern_init.h"

namespace platform {

using urlpattern::Component;
using urlpattern::InitType;

namespace {

// kFields, kMatches, kNames and the component array all share this index order, so they must keep
// it.
enum Index { kProtocol, kUsername, kPassword, kHostname, kPort, kPathname, kSearch, kHash };

constexpr std::array<std::optional<std::string> UrlPatternInit::*, 8> kFields = {
    &UrlPatternInit::protocol, &UrlPatternInit::username, &UrlPatternInit::password,
    &UrlPatternInit::hostname, &UrlPatternInit::port,     &UrlPatternInit::pathname,
    &UrlPatternInit::search,   &UrlPatternInit::hash};

constexpr std::array<UrlPatternComponentMatch UrlPatternMatch::*, 8> kMatches = {
    &UrlPatternMatch::protocol, &UrlPatternMatch::username, &UrlPatternMatch::password,
    &UrlPatternMatch::hostname, &UrlPatternMatch::port,     &UrlPatternMatch::pathname,
    &UrlPatternMatch::search,   &UrlPatternMatch::hash};

constexpr std::array<std::string_view, 8> kNames = {"protocol", "username", "password", "hostname",
                                                    "port",     "pathname", "search",   "hash"};

// A hostname pattern starting with '[', or with '{[' or '\[', is treated as IPv6 and gets the IPv6
// canonicalizer.
bool is_ipv6_hostname_pattern(std::string_view hostname) {
  return hostname.size() >= 2 &&
         (hostname[0] == '[' ||
          ((hostname[0] == '{' || hostname[0] == '\\') && hostname[1] == '['));
}

using Values = std::array<std::string_view, 8>;

// A base that fails to parse fails the whole input; `url` is not parsed alone instead.
std::optional<Url> parse_input(std::string_view url, std::optional<std::string_view> base) {
  std::optional<Url> base_url;
  if (base) {
    auto parsed = Url::parse(*base);
    if (!parsed) return std::nullopt;
    base_url = std::move(*parsed);
  }
  auto parsed = Url::parse(url, base_url ? &*base_url : nullptr);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

// The components of `url` as the pattern compares them; the port is written to `port`.
Values views_of(const Url& url, std::array<char, 8>& port) {
  const url_detail::UrlView v = url_detail::UrlAccess::view(url);
  // The port view points into the caller's buffer, so that buffer must outlive the returned
  // values. Eight bytes fit any uint16, and a URL with no port yields an empty string.
  const char* port_end = port.data();
  if (v.port) port_end = std::to_chars(port.data(), port.data() + port.size(), *v.port).ptr;
  // An absent query or fragment compares as an empty string.
  return {v.scheme,
          v.username,
          v.password,
          v.host,
          std::string_view(port.data(), static_cast<size_t>(port_end - port.data())),
          v.path,
          v.query.value_or(""),
          v.fragment.value_or("")};
}

using ComponentList = std::array<std::shared_ptr<const Component>, 8>;
using Inputs = std::vector<std::variant<std::string, UrlPatternInit>>;

// All eight components must match; the loop stops at the first mismatch.
bool test_values(const ComponentList& components, const Values& values) {
  for (size_t i = 0; i < components.size(); ++i) {
    if (!components[i]->test(values[i])) return false;
  }
  return true;
}

std::optional<UrlPatternMatch> exec_values(const ComponentList& components, const Values& values,
                                           Inputs inputs) {
  UrlPatternMatch match;
  match.inputs = std::move(inputs);
  // If any component fails to match, the whole match is discarded.
  for (size_t i = 0; i < components.size(); ++i) {
    auto component = components[i]->exec(values[i]);
    if (!component) return std::nullopt;
    match.*kMatches[i] = std::move(*component);
  }
  return match;
}

// Starting every field at "" makes components the input leaves out compare as empty rather than
// absent. It also ensures that views_of below can dereference each field.
std::optional<UrlPatternInit> canonical_input(const UrlPatternInit& input) {
  UrlPatternInit start;
  for (const auto field : kFields) start.*field = "";
  auto processed = urlpattern::process_init(input, InitType::kUrl, std::move(start));
  if (!processed) return std::nullopt;
  return std::move(*processed);
}

Values views_of(const UrlPatternInit& init) {
  Values values;
  // Relies on canonical_input having given every field a value.
  for (size_t i = 0; i < kFields.size(); ++i) values[i] = *(init.*kFields[i]);
  return values;
}

}  // namespace

std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(std::string_view pattern,
                                                               std::optional<std::string_view> base,
                                                               UrlPatternOptions options) {
  auto init = urlpattern::parse_constructor_string(pattern);
  if (!init) return std::unexpected(init.error());
  // A pattern with no protocol is relative and needs a base to resolve it.
  if (!base && !init->protocol) {
    return std::unexpected(UrlPatternError{"invalid pattern: '" + std::string(pattern) +
                                           "' is relative and has no base URL"});
  }
  if (base) init->base_url = std::string(*base);
  return compile(*init, options);
}

std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(const UrlPatternInit& init,
                                                               UrlPatternOptions options) {
  using namespace urlpattern;
  auto processed = process_init(init, InitType::kPattern, {});
  if (!processed) return std::unexpected(processed.error());
  // Components left unset become "*" and match anything.
  for (const auto field : kFields) {
    if (!((*processed).*field)) (*processed).*field = "*";
  }
  const auto text = [&](Index index) -> const std::string& {
    return *((*processed).*kFields[index]);
  };
  // For example, protocol "https" with port "443" compiles the port pattern as "". It then matches
  // URLs whose parsed port is absent.
  if (is_special_scheme(text(kProtocol)) && is_default_port(text(kProtocol), text(kPort))) {
    processed->port = "";
  }
  Components components;
  std::optional<UrlPatternError> error;
  // After the first error, later add calls do nothing, so the error reported is that of the first
  // component that failed.
  const auto add = [&](Index index, Encoder encode, const PatternOptions& pattern_options) {
    if (error) return;
    auto component = Component::compile(kNames[index], text(index), encode, pattern_options);
    if (component) {
      components[index] = std::move(*component);
    } else {
      error = std::move(component.error());
    }
  };
  add(kProtocol, canonicalize_protocol, kDefaultOptions);
  add(kUsername, canonicalize_username, kDefaultOptions);
  add(kPassword, canonicalize_password, kDefaultOptions);
  add(kHostname,
      is_ipv6_hostname_pattern(text(kHostname)) ? canonicalize_ipv6_hostname
                                                : canonicalize_hostname,
      kHostnameOptions);
  add(kPort, canonicalize_port, kDefaultOptions);
  // The protocol component must compile successfully before the pathname choice below inspects it.
  if (error) return std::unexpected(std::move(*error));
  // ignore_case reaches only the pathname, search and hash; the earlier components use
  // kDefaultOptions.
  const PatternOptions case_options{0, 0, options.ignore_case};
  // Special-scheme pathnames get the pathname delimiter and prefix. Other pathnames are compiled
  // as opaque with case_options.
  if (matches_special_scheme(*components[kProtocol])) {
    add(kPathname, canonicalize_pathname,
        {kPathnameOptions.delimiter, kPathnameOptions.prefix, options.ignore_case});
  } else {
    add(kPathname, canonicalize_opaque_pathname, case_options);
  }
  add(kSearch, canonicalize_search, case_options);
  add(kHash, canonicalize_hash, case_options);
  if (error) return std::unexpected(std::move(*error));
  return UrlPattern(std::move(components));
}

// A URL or base that fails to parse is a non-match, not an error.
bool UrlPattern::test(std::string_view url, std::optional<std::string_view> base) const {
  const auto parsed = parse_input(url, base);
  std::array<char, 8> port;
  return parsed && test_values(components_, views_of(*parsed, port));
}

bool UrlPattern::test(const UrlPatternInit& input) const {
  const auto values = canonical_input(input);
  return values && test_values(components_, views_of(*values));
}

std::optional<UrlPatternMatch> UrlPattern::exec(std::string_view url,
                                                std::optional<std::string_view> base) const {
  const auto parsed = parse_input(url, base);
  if (!parsed) return std::nullopt;
  // The inputs record the URL and, if given, the base, exactly as the caller passed them.
  Inputs inputs{std::string(url)};
  if (base) inputs.emplace_back(std::string(*base));
  std::array<char, 8> port;
  return exec_values(components_, views_of(*parsed, port), std::move(inputs));
}

std::optional<UrlPatternMatch> UrlPattern::exec(const UrlPatternInit& input) const {
  const auto values = canonical_input(input);
  if (!values) return std::nullopt;
  // The original init, not its canonical form, is stored as the match input.
  return exec_values(components_, views_of(*values), Inputs{input});
}

// Each getter returns the pattern text its component was compiled from.
const std::string& UrlPattern::protocol() const { return components_[kProtocol]->pattern(); }
const std::string& UrlPattern::username() const { return components_[kUsername]->pattern(); }
const std::string& UrlPattern::password() const { return components_[kPassword]->pattern(); }
const std::string& UrlPattern::hostname() const { return components_[kHostname]->pattern(); }
const std::string& UrlPattern::port() const { return components_[kPort]->pattern(); }
const std::string& UrlPattern::pathname() const { return components_[kPathname]->pattern(); }
const std::string& UrlPattern::search() const { return components_[kSearch]->pattern(); }
const std::string& UrlPattern::hash() const { return components_[kHash]->pattern(); }

bool UrlPattern::has_regexp_groups() const {
  return std::ranges::any_of(components_, [](const auto& c) { return c->has_regexp_groups(); });
}

}  // namespace platform
