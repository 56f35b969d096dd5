/*
 * Decides whether a page call may run a command and, for plugin commands, which resolved entries
 * grant it. Application commands pass when checking is off or any app entry admits the call.
 * Plugin commands need an allowed list, fail if any deny entry admits the call, and succeed with
 * every allowed entry that admits it. Scope lookups return stored scopes by facility name or
 * command id.
 */
#include "access_index.h"

namespace platform::acl {

namespace {

Access refusal(std::string_view key) {
  std::string text;
  text.reserve(key.size() + 27);
  // "Command " and " not allowed by ACL" add 8 + 19 = 27 characters, the amount reserved.
  text.append("Command ").append(key).append(" not allowed by ACL");
  return std::unexpected(std::move(text));
}

bool any_passes(const JudgedList& list, const JudgedCall& call) {
  for (const auto& judged : list) {
    if (AccessIndex::passes(judged, call)) return true;
  }
  return false;
}

}  // namespace

RuntimeAuthority::RuntimeAuthority(ManifestMap manifests, Resolution resolution,
                                   std::vector<ResolvedEntry> app_commands)
    : manifests_(std::move(manifests)),
      resolution_(std::move(resolution)),
      app_commands_(std::move(app_commands)),
      index_(std::make_unique<const AccessIndex>(resolution_, app_commands_)) {}

RuntimeAuthority::~RuntimeAuthority() = default;

Access RuntimeAuthority::resolve_access(std::string_view key, std::string_view window,
                                        std::string_view webview, const CallOrigin& origin) const {
  if (!key.starts_with("plugin:")) {
    if (!resolution_.check_app_commands ||
        any_passes(index_->app_commands(), index_->call(window, webview, origin))) {
      // An empty success: no per-entry grants go with application commands.
      return {};
    }
    return refusal(key);
  }
  const JudgedList* allowed = index_->allowed(key);
  if (!allowed) return refusal(key);
  const JudgedCall call = index_->call(window, webview, origin);
  // A deny entry admitting the call refuses it even when allowed entries also admit it.
  if (const JudgedList* denied = index_->denied(key); denied && any_passes(*denied, call)) {
    return refusal(key);
  }
  std::vector<const ResolvedEntry*> passing;
  for (const auto& judged : *allowed) {
    if (!AccessIndex::passes(judged, call)) continue;
    // Reserving only on the first pass avoids an allocation when every entry fails.
    if (passing.empty()) passing.reserve(allowed->size());
    passing.push_back(judged.entry);
  }
  if (passing.empty()) return refusal(key);
  return passing;
}

// Both scope lookups return nullptr when nothing is stored under the name or id.
const Scope* RuntimeAuthority::global_scope(std::string_view facility) const {
  auto it = resolution_.global_scopes.find(facility);
  return it == resolution_.global_scopes.end() ? nullptr : &it->second;
}

const Scope* RuntimeAuthority::command_scope(uint64_t id) const {
  auto it = resolution_.command_scopes.find(id);
  return it == resolution_.command_scopes.end() ? nullptr : &it->second;
}

}  // namespace platform::acl
