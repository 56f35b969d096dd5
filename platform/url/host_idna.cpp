/*
 * Converts a domain to its ASCII form for the URL host parser. Without beStrict, ASCII input is
 * only lower-cased; any other input goes through ICU's UTS #46 ToASCII with options picked by
 * be_strict. Without beStrict, hyphen and length errors are masked out, and a label too long for
 * ICU is mapped with ToUnicode and encoded here with punycode. The result must be non-empty and,
 * without beStrict, free of forbidden domain code points.
 */
#include <unicode/uidna.h>

#include <memory>
#include <string>

#include "host.h"
#include "platform/url.h"
#include "punycode.h"
#include "url_text.h"

namespace platform::url_detail {
namespace {

struct IdnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using IdnaPtr = std::unique_ptr<UIDNA, IdnaCloser>;

IdnaPtr open_idna(bool be_strict) {
  // Nontransitional processing in both directions with bidi and CONTEXTJ checks; beStrict adds the
  // STD3 rules.
  uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                     UIDNA_NONTRANSITIONAL_TO_UNICODE;
  if (be_strict) options |= UIDNA_USE_STD3_RULES;
  UErrorCode status = U_ZERO_ERROR;
  IdnaPtr idna(uidna_openUTS46(options, &status));
  // A failed open leaves a null pointer, which run_uts46 reports as IDNA being unavailable.
  if (U_FAILURE(status)) idna.reset();
  return idna;
}

// ICU checks hyphens and DNS lengths always; without beStrict the URL Standard turns both off.
constexpr uint32_t kLaxIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

bool is_forbidden_domain_code_point(unsigned char c) {
  // Beyond the host set, domains also forbid "%", C0 controls and DEL.
  return is_forbidden_host_code_point(c) || c == '%' || c < 0x20 || c == 0x7F;
}

// uidna_nameToASCII_UTF8 or uidna_nameToUnicodeUTF8, which share this signature.
using IdnaConversion = decltype(&uidna_nameToASCII_UTF8);

// Runs one ICU conversion into `out`, growing it once if it is too small.
UErrorCode convert(IdnaConversion convert_into, const UIDNA* idna, std::string_view domain,
                   std::string& out, UIDNAInfo& info) {
  // The first guess is twice the input plus 16 bytes, for example 36 for a 10-byte domain. On
  // overflow ICU returns the needed length, and the second try uses exactly that.
  out.resize(domain.size() * 2 + 16);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        convert_into(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                     static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<size_t>(length));
      continue;
    }
    // Any failure leaves out empty.
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return status;
  }
  return U_BUFFER_OVERFLOW_ERROR;
}

// ICU encodes no label of more than 1,000 code points. Without DNS length checks there is
// no such limit: the labels come from ICU's ToUnicode (the same mapping and checks) and
// are encoded here.
void encode_long_labels(std::string& domain) {
  std::string out;
  for (size_t start = 0;;) {
    const size_t dot = domain.find('.', start);
    const std::string_view label =
        std::string_view(domain).substr(start, dot == std::string::npos ? dot : dot - start);
    out += is_ascii(label) ? std::string(label) : "xn--" + punycode_encode(label);
    if (dot == std::string::npos) break;
    out += '.';
    start = dot + 1;
  }
  domain = std::move(out);
}

HostStatus run_uts46(std::string_view domain, bool be_strict, std::string& out) {
  // Each instance is opened once and shared by every call.
  static const IdnaPtr lax = open_idna(false);
  static const IdnaPtr strict = open_idna(true);
  const UIDNA* idna = be_strict ? strict.get() : lax.get();
  if (idna == nullptr) return std::unexpected("IDNA is unavailable");
  // Keeps the length within the int32_t that ICU takes.
  if (domain.size() > INT32_MAX / 2) return std::unexpected("invalid domain: too long");

  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = convert(uidna_nameToASCII_UTF8, idna, domain, out, info);
  // Only without beStrict does a too-long label fall back to ToUnicode; with beStrict the error
  // stands.
  const bool long_label = status == U_INPUT_TOO_LONG_ERROR && !be_strict;
  if (long_label) status = convert(uidna_nameToUnicodeUTF8, idna, domain, out, info);
  if (U_FAILURE(status)) return std::unexpected("invalid domain");
  const uint32_t errors = be_strict ? info.errors : info.errors & ~kLaxIgnoredErrors;
  if (errors != 0) return std::unexpected("invalid domain: not a valid internationalised name");
  if (long_label) encode_long_labels(out);
  return {};
}

}  // namespace

HostStatus domain_to_ascii_into(std::string_view domain, bool be_strict, std::string& out) {
  out.clear();
  if (!be_strict && is_ascii(domain)) {
    // For ASCII input without beStrict, UTS #46 amounts to lower-casing.
    out.assign(domain);
    for (char& c : out) c = ascii_lower(c);
  } else if (auto status = run_uts46(domain, be_strict, out); !status) {
    return status;
  }
  // Reached on both paths, so an empty domain and an empty ICU result both fail.
  if (out.empty()) return std::unexpected("invalid URL: empty host");
  if (!be_strict) {
    for (char c : out) {
      if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
        return std::unexpected("invalid domain character");
      }
    }
  }
  return {};
}

}  // namespace platform::url_detail

namespace platform {

std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string out;
  if (auto status = url_detail::domain_to_ascii_into(domain, be_strict, out); !status) {
    return std::unexpected(UrlError{status.error()});
  }
  return out;
}

}  // namespace platform
