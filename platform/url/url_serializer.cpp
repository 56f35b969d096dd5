/*
 * Turns a UrlRecord into a Url's href while recording the offset of each component, and reads
 * those offsets back. `store` writes the href. `view` slices the href at the stored offsets and
 * relies on the exact separator layout that `store` wrote. `load` copies a view into an owned
 * record, so setters can edit it and store it again.
 */
#include <charconv>

#include "url_record.h"

namespace platform::url_detail {
namespace {

// The current href length is the start offset of whatever is appended next.
uint32_t offset(const std::string& s) { return static_cast<uint32_t>(s.size()); }

}  // namespace

Url UrlAccess::make(const UrlRecord& record) {
  Url url;
  store(url, record);
  return url;
}

void UrlAccess::store(Url& url, const UrlRecord& r) {
  char port_digits[8];
  size_t port_length = 0;
  if (r.port) {
    // Eight bytes hold any uint16 in decimal, which needs at most five digits.
    port_length = static_cast<size_t>(
        std::to_chars(port_digits, port_digits + sizeof port_digits, *r.port).ptr - port_digits);
  }
  // A host-less path starting with an empty segment would read as an authority.
  const bool dot_prefix =
      !r.has_host && !r.opaque_path && r.path.size() > 1 && r.path[0] == '/' && r.path[1] == '/';

  std::string& href = url.href_;
  href.clear();
  // An upper bound on the final length, so the appends below need no further growth. The constants
  // count ":" plus "//", ':' and '@', the port colon, "/.", '?', '#' and one spare.
  href.reserve(r.scheme.size() + 3 + r.username.size() + r.password.size() + 2 + r.host.size() +
               port_length + 1 + r.path.size() + 2 + r.query.size() + 1 + r.fragment.size() + 1);
  href.append(r.scheme);
  url.scheme_end_ = offset(href);
  href.push_back(':');
  if (r.has_host) href.append("//");
  // With no credentials, username_end_ equals host_start_, which is how `view` tells that no
  // password is present.
  url.username_start_ = offset(href);
  if (r.has_host && r.includes_credentials()) {
    href.append(r.username);
    url.username_end_ = offset(href);
    if (!r.password.empty()) {
      href.push_back(':');
      href.append(r.password);
    }
    href.push_back('@');
  } else {
    url.username_end_ = offset(href);
  }
  url.host_start_ = offset(href);
  href.append(r.host);
  url.host_end_ = offset(href);
  if (r.port) {
    href.push_back(':');
    href.append(port_digits, port_length);
  }
  // With no host, path "//x" serialises as "s:/.//x". pathname_start_ is set after the "/.", so
  // the path reads back unchanged.
  if (dot_prefix) href.append("/.");
  url.pathname_start_ = offset(href);
  href.append(r.path);
  url.search_start_ = Url::kAbsent;
  if (r.has_query) {
    url.search_start_ = offset(href);
    href.push_back('?');
    href.append(r.query);
  }
  url.hash_start_ = Url::kAbsent;
  if (r.has_fragment) {
    url.hash_start_ = offset(href);
    href.push_back('#');
    href.append(r.fragment);
  }
  url.port_ = r.port;
  url.scheme_kind_ = static_cast<uint8_t>(r.kind);
  url.has_host_ = r.has_host;
  url.opaque_path_ = r.opaque_path;
}

UrlView UrlAccess::view(const Url& url) {
  UrlView v;
  v.scheme = url.scheme();
  v.kind = static_cast<SchemeKind>(url.scheme_kind_);
  v.username = url.slice(url.username_start_, url.username_end_);
  // The password runs from after the ':' following the username to the '@' at host_start_ - 1.
  // When only a username is present, that byte is '@' and no password is read.
  if (url.username_end_ < url.host_start_ && url.href_[url.username_end_] == ':') {
    v.password = url.slice(url.username_end_ + 1, url.host_start_ - 1);
  }
  v.host = url.hostname_view();
  v.has_host = url.has_host_;
  v.port = url.port_;
  v.path = url.pathname_view();
  v.opaque_path = url.opaque_path_;
  const auto end = static_cast<uint32_t>(url.href_.size());
  if (url.search_start_ != Url::kAbsent) {
    // The leading '?' is skipped. The query ends at the '#' when a fragment follows, otherwise at
    // the end of href.
    v.query =
        url.slice(url.search_start_ + 1, url.hash_start_ != Url::kAbsent ? url.hash_start_ : end);
  }
  if (url.hash_start_ != Url::kAbsent) v.fragment = url.slice(url.hash_start_ + 1, end);
  return v;
}

// Presence of the query and fragment becomes the has_ flags, so a present but empty query such as
// "s:x?" survives the round trip.
void UrlAccess::load(UrlRecord& record, const Url& url) {
  const UrlView v = view(url);
  record.scheme.assign(v.scheme);
  record.kind = v.kind;
  record.username.assign(v.username);
  record.password.assign(v.password);
  record.host.assign(v.host);
  record.has_host = v.has_host;
  record.port = v.port;
  record.path.assign(v.path);
  record.opaque_path = v.opaque_path;
  record.has_query = v.query.has_value();
  record.query.assign(v.query.value_or(std::string_view()));
  record.has_fragment = v.fragment.has_value();
  record.fragment.assign(v.fragment.value_or(std::string_view()));
}

}  // namespace platform::url_detail
