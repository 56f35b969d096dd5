/*
 * Maps scheme names to the special kinds and their default ports, and keeps a record's scheme text
 * and kind in step.
 */
#include "url_record.h"

namespace platform::url_detail {

SchemeKind scheme_kind(std::string_view scheme) {
  if (scheme == "https") return SchemeKind::kHttps;
  if (scheme == "http") return SchemeKind::kHttp;
  if (scheme == "wss") return SchemeKind::kWss;
  if (scheme == "ws") return SchemeKind::kWs;
  if (scheme == "ftp") return SchemeKind::kFtp;
  if (scheme == "file") return SchemeKind::kFile;
  return SchemeKind::kNotSpecial;
}

// File has no default port, like non-special schemes, so both yield nullopt.
std::optional<uint16_t> default_port(SchemeKind kind) {
  switch (kind) {
    case SchemeKind::kHttp:
    case SchemeKind::kWs:
      return 80;
    case SchemeKind::kHttps:
    case SchemeKind::kWss:
      return 443;
    case SchemeKind::kFtp:
      return 21;
    case SchemeKind::kFile:
    case SchemeKind::kNotSpecial:
      break;
  }
  return std::nullopt;
}

// Sets both fields together; assigning `scheme` alone would leave `kind` stale.
void UrlRecord::set_scheme(std::string_view value) {
  scheme.assign(value);
  kind = scheme_kind(value);
}

// Resets every component and presence flag, so the record reads the same as a newly built one.
void UrlRecord::clear() {
  scheme.clear();
  kind = SchemeKind::kNotSpecial;
  username.clear();
  password.clear();
  host.clear();
  has_host = false;
  port.reset();
  path.clear();
  opaque_path = false;
  query.clear();
  has_query = false;
  fragment.clear();
  has_fragment = false;
}

}  // namespace platform::url_detail
