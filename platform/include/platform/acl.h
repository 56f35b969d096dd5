#pragma once
// Access control of page calls: permission manifests, the resolved capability and the
// runtime authority that judges every call.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/glob.h"
#include "platform/json.h"
#include "platform/urlpattern.h"

namespace platform::acl {

struct Permission {
  std::optional<uint64_t> version;
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allow_commands;
  std::vector<std::string> deny_commands;
  std::optional<std::vector<Json>> scope_allow;
  std::optional<std::vector<Json>> scope_deny;
  std::optional<std::vector<uint8_t>> platforms;
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

struct Manifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission, std::less<>> permissions;
  std::map<std::string, PermissionSet, std::less<>> permission_sets;
  std::optional<Json> global_scope_schema;
};

// Facility name ("core", "core:app", "opener") -> its manifest, in byte order.
using ManifestMap = std::map<std::string, Manifest, std::less<>>;

struct LocalContent {};
struct RemoteContext {
  std::string pattern_text;
  std::shared_ptr<const UrlPattern> pattern;
};
using ExecutionContext = std::variant<LocalContent, RemoteContext>;

struct LabelPattern {
  std::string text;
  std::shared_ptr<const Glob> glob;
};

struct ResolvedEntry {
  ExecutionContext context;
  std::vector<LabelPattern> windows;
  std::vector<LabelPattern> webviews;
  std::optional<uint64_t> scope_id;
};

// Command key ("plugin:<facility>|<command>") -> the entries that admit it.
using ResolvedTable = std::map<std::string, std::vector<ResolvedEntry>, std::less<>>;

struct Scope {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

struct Resolution {
  ResolvedTable allowed;
  ResolvedTable denied;
  std::map<uint64_t, Scope> command_scopes;
  std::map<std::string, Scope, std::less<>> global_scopes;
  bool check_app_commands = false;
};

// Where a page call comes from: local content (the embedded assets) or a page address.
struct CallOrigin {
  bool local = false;
  std::string url;  // the calling page's address or origin, when not local
};

class AccessIndex;

using Access = std::expected<std::vector<const ResolvedEntry*>, std::string>;

class RuntimeAuthority {
 public:
  // `app_commands` holds one entry per execution context of the capabilities; it judges
  // the application's own commands when the resolution checks them.
  RuntimeAuthority(ManifestMap manifests, Resolution resolution,
                   std::vector<ResolvedEntry> app_commands = {});
  RuntimeAuthority(const RuntimeAuthority&) = delete;
  RuntimeAuthority& operator=(const RuntimeAuthority&) = delete;
  ~RuntimeAuthority();

  // For a "plugin:" key: the entries that admit the call. For the application's own
  // command: an empty list when admitted. Otherwise the refusal text
  // ("Command <key> not allowed by ACL").
  Access resolve_access(std::string_view key, std::string_view window, std::string_view webview,
                        const CallOrigin& origin) const;

  const Scope* global_scope(std::string_view facility) const;
  const Scope* command_scope(uint64_t id) const;
  const ManifestMap& manifests() const { return manifests_; }
  const Resolution& resolution() const { return resolution_; }
  const std::vector<ResolvedEntry>& app_commands() const { return app_commands_; }

 private:
  ManifestMap manifests_;
  Resolution resolution_;
  std::vector<ResolvedEntry> app_commands_;
  std::unique_ptr<const AccessIndex> index_;
};

// True when `url` is matched in whole by the "url" glob of an allow value of `scope` and
// by none of its deny values.
bool url_allowed_by_scope(const Scope& scope, std::string_view url);

}  // namespace platform::acl
