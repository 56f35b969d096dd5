// The application configuration and the package information.
#include <stdexcept>

#include "code.h"
#include "input.h"
#include "json_code.h"
#include "platform/window_config_fields.h"

namespace contextgen {
namespace {

using platform::OrderedJson;

// True when `text` starts with a URL scheme ("https:", "korvane:"), so it is no app page.
bool has_scheme(const std::string& text) {
  auto colon = text.find(':');
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
    return false;
  for (size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return true;
}

// Maps one window field, by the kind string from the field list, to a C++ expression; a JSON type
// that does not match the kind throws. Optional kinds share the plain kinds' checks because null
// values never reach here.
std::string field_value(const std::string& key, const char* kind, const OrderedJson& v) {
  std::string k = kind;
  auto need = [&](bool ok) {
    if (!ok) throw std::runtime_error("window field \"" + key + "\" has the wrong type");
  };
  if (k == "Url") {
    need(v.is_string());
    auto text = v.get<std::string>();
    // Scheme URLs are parsed in the generated code and reported at `at` if invalid; anything else
    // is kept as an app page path.
    if (has_scheme(text))
      return "window_url_from(unwrap(Url::parse(" + cpp_string(text) + "), at))";
    return "AppPage{" + cpp_string(text) + "}";
  }
  if (k == "Str" || k == "OptStr") {
    need(v.is_string());
    return "std::string(" + cpp_string(v.get<std::string>()) + ")";
  }
  if (k == "Bool" || k == "OptBool") {
    need(v.is_boolean());
    return v.get<bool>() ? "true" : "false";
  }
  if (k == "Dbl" || k == "OptDbl") {
    need(v.is_number());
    return cpp_double(v.get<double>());
  }
  // Any kind not matched above falls through to the generic Json expression.
  return cpp_json(v);  // OptJson
}

// Emits a block that fills a fresh WindowConfig and moves it into `c`, so it only compiles inside
// make_config's body.
std::string window_code(const OrderedJson& window) {
  std::string out = "  {\n    WindowConfig w;\n";
  for (const auto& [key, value] : window.items()) {
    bool known = false;
// The macro expands to one key test per entry of KV_WINDOW_CONFIG_FIELDS. A null value marks the
// key as known but emits no assignment, so the member keeps its default; a key matching no entry
// throws.
#define KV_FIELD(json_key, member, kind)                                                          \
  if (key == #json_key) {                                                                         \
    known = true;                                                                                 \
    if (!value.is_null()) out += "    w." #member " = " + field_value(key, #kind, value) + ";\n"; \
  }
    KV_WINDOW_CONFIG_FIELDS(KV_FIELD)
#undef KV_FIELD
    if (!known) throw std::runtime_error("unknown window field \"" + key + "\"");
  }
  return out + "    c.app.windows.push_back(std::move(w));\n  }\n";
}

// Returns a pointer into obj's string, which is valid only while obj lives; a missing or
// non-string member yields nullptr.
const std::string* optional_text(const OrderedJson& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

// at() throws when identifier, the app section, or build.frontendDist is missing; windows,
// security, bundle and plugins are optional.
std::string emit_config(const Input& in) {
  const auto& app = in.app;
  std::string out =
      "AppConfig make_config([[maybe_unused]] std::source_location at) {\n  AppConfig c;\n";
  out += "  c.product_name = " + cpp_optional_string(optional_text(app, "productName")) + ";\n";
  out += "  c.version = " + cpp_optional_string(optional_text(app, "version")) + ";\n";
  out += "  c.identifier = std::string(" + cpp_string(app.at("identifier").get<std::string>()) +
         ");\n";
  const auto& section = app.at("app");
  if (auto it = section.find("windows"); it != section.end()) {
    out += "  c.app.windows.reserve(" + std::to_string(it->size()) + ");\n";
    for (const auto& w : *it) out += window_code(w);
  }
  if (auto sec = section.find("security"); sec != section.end()) {
    // A missing capabilities list acts as an empty array; each entry must be a string, or get()
    // throws.
    for (const auto& cap : sec->value("capabilities", OrderedJson::array()))
      out += "  c.app.security.capabilities.push_back(std::string(" +
             cpp_string(cap.get<std::string>()) + "));\n";
    if (const auto* csp = optional_text(*sec, "csp"))
      out += "  c.app.security.csp = std::string(" + cpp_string(*csp) + ");\n";
  }
  out += std::string("  c.app.with_global_api = ") +
         (section.value("withGlobalApi", false) ? "true" : "false") + ";\n";
  out += "  c.build.frontend_dist = std::filesystem::path(" +
         cpp_string(app.at("build").at("frontendDist").get<std::string>()) + ");\n";
  if (auto b = app.find("bundle"); b != app.end()) {
    for (const auto& icon : b->value("icon", OrderedJson::array()))
      out +=
          "  c.bundle.icons.push_back(std::string(" + cpp_string(icon.get<std::string>()) + "));\n";
  }
  if (auto p = app.find("plugins"); p != app.end()) {
    for (const auto& [name, value] : p->items())
      out +=
          "  c.plugins.emplace(std::string(" + cpp_string(name) + "), " + cpp_json(value) + ");\n";
  }
  return out + "  return c;\n}\n";
}

// package.name is read even when productName is present, so it is always required. The version
// string is parsed in the generated code and fails at `at`. The initializer is positional: name,
// version, authors, description, package name.
std::string emit_package_info(const Input& in) {
  const auto& app = in.app;
  const auto& pkg = app.at("package");
  auto name = app.value("productName", pkg.at("name").get<std::string>());
  return "PackageInfo make_package_info(std::source_location at) {\n"
         "  return PackageInfo{std::string(" +
         cpp_string(name) +
         "),\n"
         "                     unwrap(Version::parse(std::string(" +
         cpp_string(app.at("version").get<std::string>()) +
         ")), at),\n"
         "                     " +
         cpp_string(pkg.at("authors").get<std::string>()) +
         ",\n"
         "                     " +
         cpp_string(pkg.at("description").get<std::string>()) +
         ",\n"
         "                     " +
         cpp_string(pkg.at("name").get<std::string>()) + "};\n}\n";
}

}  // namespace contextgen
