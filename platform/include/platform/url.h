#pragma once
// WHATWG URL Standard parser and serializer.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct UrlError {
  std::string message;  // printable description, e.g. "invalid domain character"
};

namespace url_detail {
struct UrlAccess;
}

class Url {
 public:
  // Parses `input` against an optional `base` (the basic URL parser without state override).
  static std::expected<Url, UrlError> parse(std::string_view input, const Url* base = nullptr);

  // Serialisation and the components as the URL Standard's API exposes them.
  const std::string& href() const { return href_; }
  std::string origin() const;    // "https://host:port" or "null"
  std::string protocol() const;  // scheme followed by ":"
  std::string_view scheme() const;
  std::string username() const;
  std::string password() const;
  std::string host() const;  // hostname plus ":port" when a port is set
  std::string hostname() const;
  std::string port() const;  // empty when absent
  std::string pathname() const;
  std::string search() const;  // "" or "?..."
  std::string hash() const;    // "" or "#..."
  bool has_opaque_path() const;
  bool is_special() const;

  // Allocation-free views of the same components.
  std::string_view hostname_view() const { return slice(host_start_, host_end_); }
  std::string_view pathname_view() const { return slice(pathname_start_, path_end()); }
  std::optional<uint16_t> port_number() const { return port_; }
  bool has_host() const { return has_host_; }
  // True when both URLs have the same tuple origin (never for opaque origins).
  bool same_origin(const Url& other) const;

  // The URL Standard's setters (the basic URL parser with a state override).
  // Each returns false where the value is refused and the URL is left unchanged, or only
  // partly changed where the standard stops part-way (e.g. a host with an invalid port).
  bool set_href(std::string_view value);
  bool set_protocol(std::string_view value);
  bool set_username(std::string_view value);
  bool set_password(std::string_view value);
  bool set_host(std::string_view value);
  bool set_hostname(std::string_view value);
  bool set_port(std::string_view value);
  bool set_pathname(std::string_view value);
  void set_search(std::string_view value);
  void set_hash(std::string_view value);

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  friend struct url_detail::UrlAccess;
  Url() = default;

  std::string_view slice(uint32_t begin, uint32_t end) const {
    return std::string_view(href_).substr(begin, end - begin);
  }
  uint32_t path_end() const;
  bool has_tuple_origin() const;

  // Component boundaries inside href_, filled by the serializer.
  std::string href_;
  uint32_t scheme_end_ = 0;  // index of ':' after the scheme
  uint32_t username_start_ =
      0;  // username_start_ == username_end_ == host_start_ without credentials
  uint32_t username_end_ = 0;  // ':' before a password, or '@'
  uint32_t host_start_ = 0;    // just after '@' when there are credentials
  uint32_t host_end_ = 0;
  uint32_t pathname_start_ = 0;      // after a "/." that keeps a host-less path from reading as one
  uint32_t search_start_ = kAbsent;  // index of '?'
  uint32_t hash_start_ = kAbsent;    // index of '#'
  std::optional<uint16_t> port_;
  uint8_t scheme_kind_ = 0;
  bool has_host_ = false;
  bool opaque_path_ = false;
  static constexpr uint32_t kAbsent = UINT32_MAX;
};

// Domain to ASCII (UTS #46 through ICU), as the URL Standard's host parser uses it.
std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain,
                                                     bool be_strict = false);

}  // namespace platform
