// The runtime authority: the manifest map, the resolved capabilities and the global
// scopes, built entry by entry from patterns compiled once per distinct text.
#include "acl_emit.h"
#include "code.h"
#include "input.h"

namespace contextgen {

namespace {

// Every distinct glob and URL-pattern text is compiled once, before the tables, into the
// finished object with its text; the entries that carry it copy it and share the compiled
// object.
const char* kHelpers =
    R"(struct Matchers {
  std::vector<acl::LabelPattern> labels;
  std::vector<acl::RemoteContext> contexts;
};

)";

// The distinct texts of one kind, each with its index in the Matchers list.
class TextIndex {
 public:
  // A repeated text gets its first index back, so "main", "*", "main" give 0, 1, 0. texts_ keeps
  // that same order, which is why make_matchers pushes each compiled object at its index.
  size_t add(const std::string& text) {
    auto [it, inserted] = index_.emplace(text, texts_.size());
    if (inserted) texts_.push_back(text);
    return it->second;
  }
  // Throws for a text that was never added, so every text an entry refers to must first pass
  // through matcher_texts.
  size_t at(const std::string& text) const { return index_.at(text); }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::map<std::string, size_t> index_;
  std::vector<std::string> texts_;  // in order of first use
};

struct MatcherTexts {
  TextIndex globs;
  TextIndex patterns;
};

// Windows and webviews share one glob list, so a text used as both is compiled once.
MatcherTexts matcher_texts(const std::vector<CapabilityData>& capabilities) {
  MatcherTexts out;
  for (const auto& cap : capabilities) {
    for (const auto& g : cap.windows) out.globs.add(g);
    for (const auto& g : cap.webviews) out.globs.add(g);
    for (const auto& context : cap.contexts) {
      if (context) out.patterns.add(*context);
    }
  }
  return out;
}

std::string matchers_function(const MatcherTexts& texts) {
  // The location is unused when both lists are empty, hence the attribute.
  std::string out =
      "Matchers make_matchers([[maybe_unused]] std::source_location at) {\n  Matchers m;\n";
  const auto list = [&](const char* var, const char* kind, const char* type,
                        const std::vector<std::string>& items) {
    // An empty list emits no code at all.
    if (items.empty()) return;
    out += "  m." + std::string(var) + ".reserve(" + std::to_string(items.size()) + ");\n";
    for (const auto& text : items) {
      const std::string literal = cpp_string(text);
      out += "  m." + std::string(var) + ".push_back(acl::" + kind + "{std::string(" + literal +
             "), std::make_shared<const " + type + ">(unwrap(" + type + "::compile(" + literal +
             "), at))});\n";
    }
  };
  list("labels", "LabelPattern", "Glob", texts.globs.texts());
  list("contexts", "RemoteContext", "UrlPattern", texts.patterns.texts());
  return out + "  return m;\n}\n\n";
}

// Named after the capability's index and the context's index, so the second context of capability
// 2 is entry_2_1.
std::string entry_name(size_t capability, size_t context) {
  return "entry_" + std::to_string(capability) + "_" + std::to_string(context);
}

std::string labels_code(const char* var, const std::vector<std::string>& patterns,
                        const TextIndex& globs) {
  // The vector is declared even when empty, because the entry function moves it into the result.
  std::string out = "  std::vector<acl::LabelPattern> " + std::string(var) + ";\n";
  if (patterns.empty()) return out;
  out += "  " + std::string(var) + ".reserve(" + std::to_string(patterns.size()) + ");\n";
  for (const auto& p : patterns) {
    // Pushes a copy of m.labels at the text's index, so every entry shares that compiled glob.
    out += "  " + std::string(var) + ".push_back(m.labels[" + std::to_string(globs.at(p)) + "]);\n";
  }
  return out;
}

// One function per execution context of each capability, making one entry of that shape.
std::string entry_functions(const std::vector<CapabilityData>& capabilities,
                            const MatcherTexts& texts) {
  std::string out;
  for (size_t c = 0; c < capabilities.size(); ++c) {
    const auto& cap = capabilities[c];
    for (size_t k = 0; k < cap.contexts.size(); ++k) {
      const auto& context = cap.contexts[k];
      out += "// " + cap.identifier + ": " + (context ? *context : "local content") + "\n";
      out += "acl::ResolvedEntry " + entry_name(c, k) + "([[maybe_unused]] const Matchers& m) {\n";
      out += labels_code("windows", cap.windows, texts.globs) +
             labels_code("webviews", cap.webviews, texts.globs);
      out += context ? "  acl::ExecutionContext context = m.contexts[" +
                           std::to_string(texts.patterns.at(*context)) + "];\n"
                     : "  acl::ExecutionContext context = acl::LocalContent{};\n";
      // The scope id starts empty; entry_code sets it per grant after the entry is pushed.
      out +=
          "  return acl::ResolvedEntry{std::move(context), std::move(windows), "
          "std::move(webviews), std::nullopt};\n}\n\n";
    }
  }
  return out;
}

std::string entry_code(const Grant& grant, size_t context) {
  std::string code = "    entries.push_back(" + entry_name(grant.capability, context) + "(m));\n";
  if (grant.scope_id)
    code += "    entries.back().scope_id = " + std::to_string(*grant.scope_id) + ";\n";
  return code;
}

std::string table_function(const std::string& name, const ResolutionData& r,
                           const std::map<std::string, std::vector<Grant>>& table) {
  std::string out = "acl::ResolvedTable " + name +
                    "([[maybe_unused]] const Matchers& m) {\n  acl::ResolvedTable table;\n";
  for (const auto& [key, grants] : table) {
    size_t count = 0;
    // Counts one entry per context of each granting capability, so the reserve is exact.
    for (const auto& g : grants) count += r.capabilities[g.capability].contexts.size();
    out += "  {\n    std::vector<acl::ResolvedEntry> entries;\n    entries.reserve(" +
           std::to_string(count) + ");\n";
    // Each grant expands into one entry per context, in grant order and then context order; a
    // capability with local content and two remote patterns gives entry_c_0, entry_c_1 and
    // entry_c_2.
    for (const auto& g : grants) {
      for (size_t k = 0; k < r.capabilities[g.capability].contexts.size(); ++k) {
        out += entry_code(g, k);
      }
    }
    // The table is a std::map, so command keys are written in sorted order.
    out += "    table.emplace(std::string(" + cpp_string(key) + "), std::move(entries));\n  }\n";
  }
  return out + "  return table;\n}\n\n";
}

std::string scope_code(const ScopeData& scope) {
  // The block that each caller wraps around this moves variables named allow and deny, the names
  // passed here.
  return json_list_code("allow", scope.allow) + json_list_code("deny", scope.deny);
}

// The entries that judge the application's own commands: one per execution context of
// each capability, whether or not it granted a command.
std::string app_commands_code(const ResolutionData& r) {
  // The app command list holds one entry per context of every capability, in capability then
  // context order, with no scope id.
  size_t total = 0;
  for (const auto& cap : r.capabilities) total += cap.contexts.size();
  std::string out = "  std::vector<acl::ResolvedEntry> app_commands;\n";
  if (total) out += "  app_commands.reserve(" + std::to_string(total) + ");\n";
  for (size_t c = 0; c < r.capabilities.size(); ++c) {
    for (size_t k = 0; k < r.capabilities[c].contexts.size(); ++k)
      out += "  app_commands.push_back(" + entry_name(c, k) + "(m));\n";
  }
  return out;
}

std::string authority_function(const ResolutionData& r) {
  std::string out =
      "std::unique_ptr<acl::RuntimeAuthority> make_authority(std::source_location at) {\n"
      "  acl::ManifestMap manifests = make_manifests();\n"
      "  const Matchers m = make_matchers(at);\n"
      "  acl::ResolvedTable allowed = make_allowed_table(m);\n"
      "  acl::ResolvedTable denied = make_denied_table(m);\n"
      "  std::map<uint64_t, acl::Scope> command_scopes;\n";
  for (const auto& [id, scope] : r.command_scopes) {
    // Each scope sits in its own braces, so the allow and deny names can be declared again for the
    // next one.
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
  // The generated functions are concatenated so that each one is defined before its callers:
  // Matchers first, then the manifests, the matchers, the entries and the tables, and
  // make_authority last.
  auto manifests = read_manifests(in.permissions_dir);
  auto resolution = resolve(manifests, enabled_capabilities(in.app, in.capabilities));
  // The texts come from the same enabled capabilities that entry_functions indexes, so every
  // lookup with at finds its text.
  const MatcherTexts texts = matcher_texts(resolution.capabilities);
  return kHelpers + emit_manifests(manifests) + "\n" + matchers_function(texts) +
         entry_functions(resolution.capabilities, texts) +
         table_function("make_allowed_table", resolution, resolution.allowed) +
         table_function("make_denied_table", resolution, resolution.denied) +
         authority_function(resolution);
}

}  // namespace contextgen
