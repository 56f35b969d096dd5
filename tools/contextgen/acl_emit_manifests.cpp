// The manifest map, one function per manifest.
#include "acl_emit.h"
#include "code.h"
#include "json_code.h"

namespace contextgen {

namespace {

// Emitted only when some manifest has a single-command allow permission. It builds a Permission
// with one allowed command and stores it under id.
const char* kAllowHelper =
    R"(void add_allow_permission(acl::Manifest& m, std::string_view id, std::string_view command) {
  std::string key(id);
  acl::Permission p;
  p.identifier = std::string(id);
  p.allow_commands.reserve(1);
  p.allow_commands.emplace_back(command);
  m.permissions.emplace(std::move(key), std::move(p));
}

)";

// The counterpart helper for a single denied command.
const char* kDenyHelper =
    R"(void add_deny_permission(acl::Manifest& m, std::string_view id, std::string_view command) {
  std::string key(id);
  acl::Permission p;
  p.identifier = std::string(id);
  p.deny_commands.reserve(1);
  p.deny_commands.emplace_back(command);
  m.permissions.emplace(std::move(key), std::move(p));
}

)";

// Declares s and fills its member list. Callers wrap the code in braces, so each set can declare
// its own s.
std::string set_code(const std::string& id, const std::vector<std::string>& members) {
  return "    acl::PermissionSet s;\n    s.identifier = std::string(" + cpp_string(id) + ");\n" +
         text_list_code("s.permissions", members);
}

// A call that adds a permission allowing or denying one command without a scope.
std::optional<std::string> command_permission(const PermissionData& p) {
  // Only a permission with no scopes and exactly one command in total gets a helper call. For
  // example, allow ["x"] with no deny gives add_allow_permission(m, id, "x"); two commands or any
  // scope give nullopt.
  if (p.scope_allow || p.scope_deny || p.allow.size() + p.deny.size() != 1) return std::nullopt;
  bool allows = p.allow.size() == 1;
  return std::string(allows ? "add_allow_permission(m, " : "add_deny_permission(m, ") +
         cpp_string(p.identifier) + ", " + cpp_string(allows ? p.allow[0] : p.deny[0]) + ");\n";
}

// The general form, inside its own block so that the next permission can declare p, allow and deny
// again.
std::string permission_code(const PermissionData& p) {
  std::string out = "  {\n    acl::Permission p;\n    p.identifier = std::string(" +
                    cpp_string(p.identifier) + ");\n";
  out += text_list_code("p.allow_commands", p.allow) + text_list_code("p.deny_commands", p.deny);
  if (p.scope_allow)
    out += json_list_code("allow", *p.scope_allow) + "    p.scope_allow = std::move(allow);\n";
  if (p.scope_deny)
    out += json_list_code("deny", *p.scope_deny) + "    p.scope_deny = std::move(deny);\n";
  return out + "    m.permissions.emplace(std::string(" + cpp_string(p.identifier) +
         "), std::move(p));\n  }\n";
}

// Functions are numbered by their position; the manifest name appears only as a comment above the
// function.
std::string manifest_code(size_t index, const std::string& name, const ManifestData& m) {
  std::string out = "// " + name + "\nacl::Manifest manifest_" + std::to_string(index) +
                    "() {\n  acl::Manifest m;\n";
  if (m.default_set)
    out +=
        "  {\n" + set_code("default", *m.default_set) + "    m.default_set = std::move(s);\n  }\n";
  // Permissions are emitted in the iteration order of m.permissions.
  for (const auto& [id, p] : m.permissions) {
    if (auto call = command_permission(p)) {
      out += "  " + *call;
    } else {
      out += permission_code(p);
    }
  }
  for (const auto& [id, members] : m.sets) {
    out += "  {\n" + set_code(id, members) + "    m.permission_sets.emplace(std::string(" +
           cpp_string(id) + "), std::move(s));\n  }\n";
  }
  return out + "  return m;\n}\n\n";
}

}  // namespace

std::string text_list_code(const std::string& var, const std::vector<std::string>& items) {
  // An empty list emits nothing and leaves var as declared. Otherwise the code reserves the final
  // size once, then emplaces one item per line.
  if (items.empty()) return "";
  std::string out = "    " + var + ".reserve(" + std::to_string(items.size()) + ");\n";
  for (const auto& item : items) out += "    " + var + ".emplace_back(" + cpp_string(item) + ");\n";
  return out;
}

std::string json_list_code(const std::string& var,
                           const std::vector<platform::OrderedJson>& values) {
  std::string out = "    std::vector<Json> " + var + ";\n";
  // Unlike text_list_code, the vector is declared even when empty, because the caller moves it
  // afterwards.
  if (values.empty()) return out;
  out += "    " + var + ".reserve(" + std::to_string(values.size()) + ");\n";
  for (const auto& value : values) out += "    " + var + ".push_back(" + cpp_json(value) + ");\n";
  return out;
}

std::string emit_manifests(const ManifestsData& manifests) {
  bool allows = false;
  bool denies = false;
  for (const auto& [name, manifest] : manifests) {
    for (const auto& [id, p] : manifest.permissions) {
      // Scans ahead so that each helper is emitted only when at least one call of its kind will
      // be. Exactly one list holds the command, so an empty allow list means a deny.
      if (command_permission(p)) (p.allow.empty() ? denies : allows) = true;
    }
  }
  std::string out = std::string(allows ? kAllowHelper : "") + (denies ? kDenyHelper : "");
  std::string map = "acl::ManifestMap make_manifests() {\n  acl::ManifestMap map;\n";
  // index advances together with both the function definitions and the map entries, so manifest_N
  // names the function just written.
  size_t index = 0;
  for (const auto& [name, manifest] : manifests) {
    out += manifest_code(index, name, manifest);
    map += "  map.emplace(std::string(" + cpp_string(name) + "), manifest_" +
           std::to_string(index) + "());\n";
    ++index;
  }
  // The manifest functions come before make_manifests, which calls them.
  return out + map + "  return map;\n}\n";
}

}  // namespace contextgen
