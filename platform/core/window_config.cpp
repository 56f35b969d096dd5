/*
 * Turns a JSON object into a WindowConfig. Each key is matched against the KV_WINDOW_CONFIG_FIELDS
 * list and read by the read_field overload for that field's type. Window URL text is sorted into
 * an app page, an external http(s) URL or a custom-protocol URL.
 */
#include "platform/window_config.h"

#include "platform/app_url.h"
#include "platform/window_config_fields.h"

namespace platform {
namespace {

template <class T>
Result<void> read_as(const Json& v, T& out, const char* key) {
  try {
    out = v.get<T>();
    return {};
  } catch (const Json::exception& e) {
    // A type mismatch reported by the JSON library becomes an error that names the field.
    return fail(std::string("invalid window field \"") + key + "\": " + e.what());
  }
}

Result<void> read_field(const Json& v, std::string& out, const char* key) {
  return read_as(v, out, key);
}
Result<void> read_field(const Json& v, bool& out, const char* key) { return read_as(v, out, key); }
Result<void> read_field(const Json& v, double& out, const char* key) {
  return read_as(v, out, key);
}
// A Json field takes the member as it is, with no check.
Result<void> read_field(const Json& v, Json& out, const char*) {
  out = v;
  return {};
}
template <class T>
Result<void> read_field(const Json& v, std::optional<T>& out, const char* key) {
  // JSON null clears an optional field instead of failing.
  if (v.is_null()) {
    out.reset();
    return {};
  }
  T value{};
  if (auto ok = read_field(v, value, key); !ok) return ok;
  out = std::move(value);
  return {};
}
Result<void> read_field(const Json& v, WindowUrl& out, const char* key) {
  std::string text;
  if (auto ok = read_as(v, text, key); !ok) return ok;
  // Text never fails here: whatever Url::parse rejects becomes an app page path.
  out = window_url_from_text(text);
  return {};
}

}  // namespace

WindowUrl window_url_from(Url url) {
  if (url.scheme() == "http" || url.scheme() == "https") return ExternalUrl{std::move(url)};
  return CustomProtocolUrl{std::move(url)};
}

std::string address_of(const WindowUrl& url) {
  if (const auto* page = std::get_if<AppPage>(&url)) return app_page_url(page->path);
  if (const auto* external = std::get_if<ExternalUrl>(&url)) return external->url.href();
  return std::get<CustomProtocolUrl>(url).url.href();
}

WindowUrl window_url_from_text(std::string_view text) {
  if (auto url = Url::parse(text)) return window_url_from(std::move(*url));
  // For example, "settings.html" is not an absolute URL, so it is kept as an app page path.
  return AppPage{std::string(text)};
}

Result<WindowConfig> window_config_from_json(const Json& value) {
  if (!value.is_object()) return fail("a window description must be a JSON object");
  WindowConfig config;
  for (const auto& [key, member] : value.items()) {
    // Starts as an unknown-field error that a matching KV_FIELD entry overwrites. So any key
    // outside the list, or the first field that fails to read, rejects the whole object.
    Result<void> ok = fail("unknown window field \"" + key + "\"");
#define KV_FIELD(json_key, field, kind) \
  if (key == #json_key) ok = read_field(member, config.field, #json_key);
    KV_WINDOW_CONFIG_FIELDS(KV_FIELD)
#undef KV_FIELD
    if (!ok) return std::unexpected(ok.error());
  }
  // Fields absent from the object keep WindowConfig's defaults.
  return config;
}

}  // namespace platform
