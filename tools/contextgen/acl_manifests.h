#pragma once
// The facilities' permission manifests as the generator reads them.
//
// One JSON file per facility:
//   {"facility": "core:app", "commands": [...], "default": [...],
//    "sets": {"<id>": [...]}, "permissions": [{"identifier": ..., "commands": {"allow": [...],
//    "deny": [...]}, "scope": {"allow": [...], "deny": [...]}}]}
// Every command gets "allow-<command>" and "deny-<command>" ("_" written "-"); "sets" and
// "permissions" add further sets and permissions and may be left out.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace contextgen {

struct PermissionData {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  std::optional<std::vector<platform::OrderedJson>> scope_allow;
  std::optional<std::vector<platform::OrderedJson>> scope_deny;
};

struct ManifestData {
  std::optional<std::vector<std::string>> default_set;
  std::map<std::string, PermissionData> permissions;
  std::map<std::string, std::vector<std::string>> sets;
};

// Facility name -> manifest, in byte order.
using ManifestsData = std::map<std::string, ManifestData>;

ManifestsData read_manifests(const std::filesystem::path& dir);

// "allow-" or "deny-" and the command with every "_" written "-".
std::string command_permission_id(std::string_view prefix, std::string_view command);

}  // namespace contextgen
