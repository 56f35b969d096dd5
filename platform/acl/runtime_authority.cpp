// Interim authority: admits local content only.
#include "platform/acl.h"

namespace platform::acl {

RuntimeAuthority::RuntimeAuthority(ManifestMap manifests, Resolution resolution)
    : manifests_(std::move(manifests)), resolution_(std::move(resolution)) {}

std::expected<std::vector<const ResolvedEntry*>, std::string> RuntimeAuthority::resolve_access(
    std::string_view key, std::string_view, std::string_view, const CallOrigin& origin) const {
  if (origin.local) return std::vector<const ResolvedEntry*>{};
  return std::unexpected("Command " + std::string(key) + " not allowed by ACL");
}

const Scope* RuntimeAuthority::global_scope(std::string_view facility) const {
  auto it = resolution_.global_scopes.find(std::string(facility));
  return it == resolution_.global_scopes.end() ? nullptr : &it->second;
}

const Scope* RuntimeAuthority::command_scope(uint64_t id) const {
  auto it = resolution_.command_scopes.find(id);
  return it == resolution_.command_scopes.end() ? nullptr : &it->second;
}

}  // namespace platform::acl
