#pragma once
// The URL record the parser works on, and its link to the public Url class.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url.h"

namespace platform::url_detail {

enum class SchemeKind : uint8_t { kNotSpecial, kHttp, kHttps, kWs, kWss, kFtp, kFile };

SchemeKind scheme_kind(std::string_view scheme);
std::optional<uint16_t> default_port(SchemeKind kind);

// A URL's components with the parser's conventions: a list path is kept serialised
// ("/a/b", one '/' before each segment), an opaque path as it is.
struct UrlRecord {
  std::string scheme;
  SchemeKind kind = SchemeKind::kNotSpecial;
  std::string username;
  std::string password;
  std::string host;
  bool has_host = false;
  std::optional<uint16_t> port;
  std::string path;
  bool opaque_path = false;
  std::string query;
  bool has_query = false;
  std::string fragment;
  bool has_fragment = false;

  bool is_special() const { return kind != SchemeKind::kNotSpecial; }
  bool includes_credentials() const { return !username.empty() || !password.empty(); }
  void set_scheme(std::string_view value);
  void clear();
};

// The same components as views into a parsed Url.
struct UrlView {
  std::string_view scheme;
  SchemeKind kind = SchemeKind::kNotSpecial;
  std::string_view username;
  std::string_view password;
  std::string_view host;
  bool has_host = false;
  std::optional<uint16_t> port;
  std::string_view path;
  bool opaque_path = false;
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
};

struct UrlAccess {
  static Url make(const UrlRecord& record);
  static void store(Url& url, const UrlRecord& record);  // the serializer
  static UrlView view(const Url& url);
  static void load(UrlRecord& record, const Url& url);
};

}  // namespace platform::url_detail
