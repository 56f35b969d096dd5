/*
 * Turns capability JSON into CapabilityData and resolves each capability's permission references
 * against the manifests into a ResolutionData. enabled_capabilities parses the capabilities and
 * filters them. resolve passes each reference, in order, to Resolver::grant, which expands sets
 * recursively and hands each leaf permission to apply. apply appends Grants to the allowed and
 * denied tables and records scopes. The Resolver writes straight into the caller's ResolutionData,
 * and its path_ and scoped_ persist across all grant calls of one resolve.
 */
#include "acl_resolve.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace contextgen {

namespace {

using platform::OrderedJson;

std::vector<std::string> texts(const OrderedJson& json, const char* key) {
  std::vector<std::string> out;
  for (const auto& item : json.value(key, OrderedJson::array()))
    out.push_back(item.get<std::string>());
  return out;
}

CapabilityData capability(const OrderedJson& json) {
  CapabilityData c;
  c.identifier = json.at("identifier").get<std::string>();
  c.windows = texts(json, "windows");
  c.webviews = texts(json, "webviews");
  // "local" defaults to true, so local content comes first among the contexts; with "local" false
  // and no remote urls, a capability has no contexts at all.
  if (json.value("local", true)) c.contexts.emplace_back(std::nullopt);
  if (auto remote = json.find("remote"); remote != json.end()) {
    for (auto& url : texts(*remote, "urls")) c.contexts.emplace_back(std::move(url));
  }
  c.permissions = texts(json, "permissions");
  return c;
}

// "core:app:default" -> {"core:app", "default"}; a bare member names `manifest`'s own.
std::pair<std::string, std::string> reference(const std::string& member,
                                              const std::string& manifest) {
  // rfind splits at the last colon, so "core:app:default" gives facility "core:app" and id
  // "default".
  auto colon = member.rfind(':');
  if (colon == std::string::npos) return {manifest, member};
  return {member.substr(0, colon), member.substr(colon + 1)};
}

// "core:app" -> "app"; a plugin keeps its name.
std::string command_key(const std::string& manifest, const std::string& command) {
  std::string_view facility = manifest;
  // Removes the five characters of "core:"; manifest "core:window" with command "close" gives
  // "plugin:window|close", and manifest "fs" gives "plugin:fs|close".
  if (facility.starts_with("core:")) facility.remove_prefix(5);
  return "plugin:" + std::string(facility) + "|" + command;
}

class Resolver {
 public:
  Resolver(const ManifestsData& manifests, ResolutionData& out)
      : manifests_(manifests), out_(out) {}

  void grant(const std::string& manifest_name, const std::string& id, size_t capability) {
    auto manifest = manifests_.find(manifest_name);
    if (manifest == manifests_.end()) throw std::runtime_error("unknown manifest " + manifest_name);
    std::string ref = manifest_name + ":" + id;
    // path_ holds only the sets still open on the current recursion, so a set that reaches itself
    // is rejected, while one set reached from two separate branches is expanded twice.
    if (std::find(path_.begin(), path_.end(), ref) != path_.end()) {
      throw std::runtime_error("permission set " + ref + " contains itself");
    }
    const auto& m = manifest->second;
    const std::vector<std::string>* members = nullptr;
    // "default" means the default list only when the manifest has one, and a set shadows a
    // permission with the same id.
    if (id == "default" && m.default_set) {
      members = &*m.default_set;
    } else if (auto set = m.sets.find(id); set != m.sets.end()) {
      members = &set->second;
    }
    if (members) {
      path_.push_back(ref);
      for (const auto& member : *members) {
        auto [name, member_id] = reference(member, manifest_name);
        grant(name, member_id, capability);
      }
      path_.pop_back();
      return;
    }
    auto permission = m.permissions.find(id);
    if (permission == m.permissions.end()) throw std::runtime_error("unknown permission " + ref);
    apply(manifest_name, permission->second, capability);
  }

 private:
  void apply(const std::string& manifest, const PermissionData& p, size_t capability) {
    // A capability with no contexts contributes neither grants nor scopes.
    if (out_.capabilities[capability].contexts.empty()) return;
    bool has_scope = p.scope_allow || p.scope_deny;
    bool has_commands = !p.allow.empty() || !p.deny.empty();
    std::optional<uint64_t> scope_id;
    // A scope-only permission is merged into its facility's global scope once, however many
    // capabilities grant it. A permission with both commands and a scope gets a fresh command
    // scope each time it is applied. The ids run 1, 2, 3…, because size()+1 is always the next
    // unused key.
    if (has_scope && !has_commands) {
      if (scoped_.insert(manifest + ":" + p.identifier).second) {
        add_scope(out_.global_scopes[manifest], p);
      }
    } else if (has_scope) {
      scope_id = out_.command_scopes.size() + 1;
      add_scope(out_.command_scopes[*scope_id], p);
    }
    for (const auto& command : p.allow) {
      out_.allowed[command_key(manifest, command)].push_back({capability, scope_id});
    }
    for (const auto& command : p.deny) {
      out_.denied[command_key(manifest, command)].push_back({capability, scope_id});
    }
  }

  static void add_scope(ScopeData& scope, const PermissionData& p) {
    // Appends rather than replaces, so several scope-only permissions of one facility merge their
    // allow and deny lists in grant order.
    if (p.scope_allow)
      scope.allow.insert(scope.allow.end(), p.scope_allow->begin(), p.scope_allow->end());
    if (p.scope_deny)
      scope.deny.insert(scope.deny.end(), p.scope_deny->begin(), p.scope_deny->end());
  }

  const ManifestsData& manifests_;
  ResolutionData& out_;
  std::vector<std::string> path_;  // the sets being expanded
  // Keys are "<manifest>:<identifier>".
  std::set<std::string> scoped_;   // permissions whose scope went into a global scope
};

}  // namespace

std::vector<CapabilityData> enabled_capabilities(const OrderedJson& app,
                                                 const std::vector<OrderedJson>& capabilities) {
  std::vector<CapabilityData> all;
  for (const auto& json : capabilities) all.push_back(capability(json));
  // When the configuration lists no capabilities, all of them are enabled in input order.
  auto names = texts(app.at("app").value("security", OrderedJson::object()), "capabilities");
  if (names.empty()) return all;
  std::vector<CapabilityData> enabled;
  // The result follows the order of the names; a repeated name is included twice, and find_if
  // takes the first capability with a given identifier.
  for (const auto& name : names) {
    auto it =
        std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.identifier == name; });
    if (it == all.end()) throw std::runtime_error("unknown capability " + name);
    enabled.push_back(*it);
  }
  return enabled;
}

ResolutionData resolve(const ManifestsData& manifests, std::vector<CapabilityData> capabilities) {
  ResolutionData out;
  out.capabilities = std::move(capabilities);
  Resolver resolver(manifests, out);
  // The index c is the capability's position in out.capabilities, and every Grant later refers
  // back to it.
  for (size_t c = 0; c < out.capabilities.size(); ++c) {
    for (const auto& ref : out.capabilities[c].permissions) {
      // An empty default manifest makes a reference without a colon come back with an empty
      // manifest name, so top-level references must name their manifest.
      auto [manifest, id] = reference(ref, "");
      if (manifest.empty())
        throw std::runtime_error("permission reference " + ref + " names no manifest");
      resolver.grant(manifest, id, c);
    }
  }
  return out;
}

}  // namespace contextgen
