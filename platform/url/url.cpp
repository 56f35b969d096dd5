/*
 * Implements Url on top of the shared parser. parse runs basic_parse into a per-thread UrlRecord,
 * optionally against a base viewed through UrlAccess, then builds the Url from that record. The
 * accessors slice href_ using the stored offsets, and kAbsent marks a missing query or fragment.
 * origin and same_origin use scheme, hostname and port, but only for the schemes that
 * has_tuple_origin accepts; blob URLs take the origin of the URL in their path.
 */
#include "platform/url.h"

#include <string>

#include "url_parser.h"
#include "url_record.h"

namespace platform {

using url_detail::SchemeKind;
using url_detail::UrlAccess;

std::expected<Url, UrlError> Url::parse(std::string_view input, const Url* base) {
  // The record is reused on each thread; basic_parse clears it first because no state override is
  // passed.
  thread_local url_detail::UrlRecord record;
  std::optional<url_detail::UrlView> base_view;
  if (base != nullptr) base_view = UrlAccess::view(*base);
  const auto result =
      url_detail::basic_parse(input, base_view ? &*base_view : nullptr, record, std::nullopt);
  if (!result) return std::unexpected(UrlError{result.error()});
  return UrlAccess::make(record);
}

uint32_t Url::path_end() const {
  // The path ends at '?' when there is a query, otherwise at '#', otherwise at the end of href_.
  if (search_start_ != kAbsent) return search_start_;
  if (hash_start_ != kAbsent) return hash_start_;
  return static_cast<uint32_t>(href_.size());
}

std::string_view Url::scheme() const { return slice(0, scheme_end_); }
// Unlike scheme(), this also takes the byte at scheme_end_, giving for example "https:".
std::string Url::protocol() const { return std::string(slice(0, scheme_end_ + 1)); }
std::string Url::username() const { return std::string(slice(username_start_, username_end_)); }
std::string Url::password() const { return std::string(UrlAccess::view(*this).password); }
std::string Url::hostname() const { return std::string(hostname_view()); }
std::string Url::pathname() const { return std::string(pathname_view()); }
bool Url::has_opaque_path() const { return opaque_path_; }
bool Url::is_special() const {
  return scheme_kind_ != static_cast<uint8_t>(SchemeKind::kNotSpecial);
}

std::string Url::host() const {
  // With a host, ":port" is all that stands between the hostname and the path.
  return has_host_ ? std::string(slice(host_start_, pathname_start_)) : std::string();
}

std::string Url::port() const { return port_ ? std::to_string(*port_) : std::string(); }

std::string Url::search() const {
  if (search_start_ == kAbsent) return {};
  const uint32_t end = hash_start_ != kAbsent ? hash_start_ : static_cast<uint32_t>(href_.size());
  // A query that is only "?" reads as empty, while "?x" is returned with its '?'.
  return end - search_start_ > 1 ? std::string(slice(search_start_, end)) : std::string();
}

std::string Url::hash() const {
  if (hash_start_ == kAbsent || href_.size() - hash_start_ <= 1) return {};
  return std::string(slice(hash_start_, static_cast<uint32_t>(href_.size())));
}

bool Url::has_tuple_origin() const {
  switch (static_cast<SchemeKind>(scheme_kind_)) {
    case SchemeKind::kHttp:
    case SchemeKind::kHttps:
    case SchemeKind::kWs:
    case SchemeKind::kWss:
    case SchemeKind::kFtp:
      return true;
    case SchemeKind::kFile:
    case SchemeKind::kNotSpecial:
      break;
  }
  return false;
}

std::string Url::origin() const {
  if (scheme() == "blob") {
    const auto inner = parse(pathname_view());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return inner->origin();
    return "null";
  }
  if (!has_tuple_origin()) return "null";
  std::string out;
  // The 6 is only a capacity hint for "://", a ':' and some port digits, not a bound.
  out.reserve(host_end_ + 6);
  out.append(scheme());
  out.append("://");
  out.append(hostname_view());
  if (port_) {
    out.push_back(':');
    out.append(std::to_string(*port_));
  }
  return out;
}

bool Url::same_origin(const Url& other) const {
  // A URL without a tuple origin is never same-origin, not even with itself.
  return has_tuple_origin() && scheme() == other.scheme() &&
         hostname_view() == other.hostname_view() && port_ == other.port_;
}

}  // namespace platform
