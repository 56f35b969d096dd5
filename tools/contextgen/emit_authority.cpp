// The runtime authority: the manifest map, the resolved capabilities and the global
// scopes, built entry by entry with every pattern compiled on the spot.
#include "acl_emit.h"
#include "code.h"
#include "input.h"

namespace contextgen {

namespace {

const char* kHelpers =
    R"(acl::LabelPattern label_pattern(std::string_view text, std::source_location at) {
  std::string owned(text);
  auto glob = std::make_shared<const Glob>(unwrap(Glob::compile(owned), at));
  return acl::LabelPattern{std::move(owned), std::move(glob)};
}

acl::RemoteContext remote_context(std::string_view text, std::source_location at) {
  std::string owned(text);
  auto pattern = std::make_shared<const UrlPattern>(unwrap(UrlPattern::compile(owned), at));
  return acl::RemoteContext{std::move(owned), std::move(pattern)};
}

)";

std::string entry_name(size_t capability, size_t context) {
  return "entry_" + std::to_string(capability) + "_" + std::to_string(context);
}

std::string labels_code(const char* var, const std::vector<std::string>& patterns) {
  std::string out = "  std::vector<acl::LabelPattern> " + std::string(var) + ";\n";
  if (patterns.empty()) return out;
  out += "  " + std::string(var) + ".reserve(" + std::to_string(patterns.size()) + ");\n";
  for (const auto& p : patterns) {
    out += "  " + std::string(var) + ".push_back(label_pattern(" + cpp_string(p) + ", at));\n";
  }
  return out;
}

// One function per execution context of each capability, appending one entry of that shape.
std::string entry_functions(const std::vector<CapabilityData>& capabilities) {
  std::string out;
  for (size_t c = 0; c < capabilities.size(); ++c) {
    const auto& cap = capabilities[c];
    for (size_t k = 0; k < cap.contexts.size(); ++k) {
      out += "// " + cap.identifier + ": " +
             (cap.contexts[k] ? *cap.contexts[k] : "local content") + "\n";
      out += "void " + entry_name(c, k) +
             "(std::vector<acl::ResolvedEntry>& out, std::source_location at) {\n";
      out += labels_code("windows", cap.windows) + labels_code("webviews", cap.webviews);
      out += cap.contexts[k] ? "  acl::ExecutionContext context = remote_context(" +
                                   cpp_string(*cap.contexts[k]) + ", at);\n"
                             : "  acl::ExecutionContext context = acl::LocalContent{};\n";
      out +=
          "  out.push_back(acl::ResolvedEntry{std::move(context), std::move(windows), "
          "std::move(webviews), std::nullopt});\n}\n\n";
    }
  }
  return out;
}

std::string entry_code(const Grant& grant, size_t context) {
  std::string code = "    " + entry_name(grant.capability, context) + "(entries, at);\n";
  if (grant.scope_id)
    code += "    entries.back().scope_id = " + std::to_string(*grant.scope_id) + ";\n";
  return code;
}

std::string table_function(const std::string& name, const ResolutionData& r,
                           const std::map<std::string, std::vector<Grant>>& table) {
  std::string out = "acl::ResolvedTable " + name +
                    "([[maybe_unused]] std::source_location at) {\n  acl::ResolvedTable table;\n";
  for (const auto& [key, grants] : table) {
    size_t count = 0;
    for (const auto& g : grants) count += r.capabilities[g.capability].contexts.size();
    out += "  {\n    std::vector<acl::ResolvedEntry> entries;\n    entries.reserve(" +
           std::to_string(count) + ");\n";
    for (const auto& g : grants) {
      for (size_t k = 0; k < r.capabilities[g.capability].contexts.size(); ++k) {
        out += entry_code(g, k);
      }
    }
    out += "    table.emplace(std::string(" + cpp_string(key) + "), std::move(entries));\n  }\n";
  }
  return out + "  return table;\n}\n\n";
}

std::string scope_code(const ScopeData& scope) {
  return json_list_code("allow", scope.allow) + json_list_code("deny", scope.deny);
}

// Where the first unscoped group of capability `c` stands: its key and the index of its
// first entry.
std::optional<std::pair<std::string, size_t>> first_group(const ResolutionData& r, size_t c) {
  for (const auto& [key, grants] : r.allowed) {
    size_t offset = 0;
    for (const auto& g : grants) {
      if (g.capability == c && !g.scope_id) return std::pair{key, offset};
      offset += r.capabilities[g.capability].contexts.size();
    }
  }
  return std::nullopt;
}

// The entries that judge the application's own commands: a copy of the first unscoped
// group of each capability, sharing its compiled patterns, or new entries where the
// capability granted no command.
std::string app_commands_code(const ResolutionData& r) {
  size_t total = 0;
  for (const auto& cap : r.capabilities) total += cap.contexts.size();
  std::string out = "  std::vector<acl::ResolvedEntry> app_commands;\n";
  if (total) out += "  app_commands.reserve(" + std::to_string(total) + ");\n";
  for (size_t c = 0; c < r.capabilities.size(); ++c) {
    const size_t contexts = r.capabilities[c].contexts.size();
    const auto first = first_group(r, c);
    if (!first) {
      for (size_t k = 0; k < contexts; ++k)
        out += "  app_commands.push_back(" + entry_name(c, k) + "(at));\n";
      continue;
    }
    out += "  {\n    const auto& group = allowed.find(" + cpp_string(first->first) + ")->second;\n";
    for (size_t k = 0; k < contexts; ++k) {
      out += "    app_commands.push_back(group[" + std::to_string(first->second + k) + "]);\n";
    }
    out += "  }\n";
  }
  return out;
}

std::string authority_function(const ResolutionData& r) {
  std::string out =
      "std::unique_ptr<acl::RuntimeAuthority> make_authority(std::source_location at) {\n"
      "  acl::ManifestMap manifests = make_manifests();\n"
      "  acl::ResolvedTable allowed = make_allowed_table(at);\n"
      "  acl::ResolvedTable denied = make_denied_table(at);\n"
      "  std::map<uint64_t, acl::Scope> command_scopes;\n";
  for (const auto& [id, scope] : r.command_scopes) {
    out += "  {\n" + scope_code(scope) + "    command_scopes.emplace(" + std::to_string(id) +
           ", acl::Scope{std::move(allow), std::move(deny)});\n  }\n";
  }
  out += "  std::map<std::string, acl::Scope, std::less<>> global_scopes;\n";
  for (const auto& [facility, scope] : r.global_scopes) {
    out += "  {\n    std::string facility(" + cpp_string(facility) + ");\n" + scope_code(scope) +
           "    global_scopes.emplace(std::move(facility), acl::Scope{std::move(allow), "
           "std::move(deny)});\n  }\n";
  }
  out += app_commands_code(r);
  out +=
      "  acl::Resolution resolution{std::move(allowed), std::move(denied), "
      "std::move(command_scopes),\n"
      "                             std::move(global_scopes), true};\n"
      "  return std::make_unique<acl::RuntimeAuthority>(std::move(manifests), "
      "std::move(resolution),\n"
      "                                                 std::move(app_commands));\n}\n";
  return out;
}

}  // namespace

std::string emit_authority(const Input& in) {
  auto manifests = read_manifests(in.permissions_dir);
  auto resolution = resolve(manifests, enabled_capabilities(in.app, in.capabilities));
  return kHelpers + emit_manifests(manifests) + "\n" + entry_functions(resolution.capabilities) +
         table_function("make_allowed_table", resolution, resolution.allowed) +
         table_function("make_denied_table", resolution, resolution.denied) +
         authority_function(resolution);
}

}  // namespace contextgen
