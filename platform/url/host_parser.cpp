/*
 * Turns the text of a URL's host into its stored form, writing into the caller's string. A leading
 * '[' sends the bracketed text to parse_ipv6_into, and opaque hosts are checked for forbidden
 * bytes and then C0-control encoded. Other hosts are percent-decoded only when they contain '%',
 * then passed through domain_to_ascii_into. When ends_in_number accepts that result, parse_ipv4
 * reads it and append_ipv4 rewrites it.
 */
#include "host.h"

#include "percent_encode.h"
#include "url_text.h"

namespace platform::url_detail {

HostStatus parse_host(std::string_view input, bool is_opaque, std::string& out) {
  // Clearing first lets callers reuse one string across calls.
  out.clear();
  if (!input.empty() && input.front() == '[') {
    // A lone "[" fails the size check, and "[::1" fails because it lacks the closing ']'.
    if (input.size() < 2 || input.back() != ']') return std::unexpected("invalid IPv6 address");
    return parse_ipv6_into(input.substr(1, input.size() - 2), out);
  }
  if (is_opaque) return parse_opaque_host(input, out);
  // Without a '%', decoding is skipped, so the common case makes no copy.
  if (input.find('%') == std::string_view::npos) {
    if (auto status = domain_to_ascii_into(input, false, out); !status) return status;
  } else {
    const std::string decoded = percent_decode(input);
    if (auto status = domain_to_ascii_into(decoded, false, out); !status) return status;
  }
  if (!ends_in_number(out)) return {};
  const auto address = parse_ipv4(out);
  if (!address) return std::unexpected(address.error());
  // The domain text is dropped and replaced by the address as append_ipv4 writes it.
  out.clear();
  append_ipv4(out, *address);
  return {};
}

bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

HostStatus parse_opaque_host(std::string_view input, std::string& out) {
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected("invalid URL: forbidden host code point");
    }
  }
  append_encoded(out, input, EncodeSet::kC0Control);
  return {};
}

}  // namespace platform::url_detail
