#pragma once
// Resolution of the capabilities against the manifests: which command keys each grant
// admits, from which execution contexts and windows.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "acl_manifests.h"
#include "platform/json.h"

namespace contextgen {

struct CapabilityData {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  // Execution contexts in entry order: local content (nullopt), then the remote patterns.
  std::vector<std::optional<std::string>> contexts;
  std::vector<std::string> permissions;  // "<manifest>:<identifier>"
};

// One grant of a command: a group of entries, one per context of the capability.
struct Grant {
  size_t capability;
  std::optional<uint64_t> scope_id;
};

struct ScopeData {
  std::vector<platform::OrderedJson> allow;
  std::vector<platform::OrderedJson> deny;
};

struct ResolutionData {
  std::vector<CapabilityData> capabilities;
  std::map<std::string, std::vector<Grant>> allowed;  // command key -> grants, in order
  std::map<std::string, std::vector<Grant>> denied;
  std::map<uint64_t, ScopeData> command_scopes;
  std::map<std::string, ScopeData> global_scopes;  // facility name -> scope
};

// The capabilities named by the configuration's security settings (all of them when it
// names none), read from `capabilities`.
std::vector<CapabilityData> enabled_capabilities(
    const platform::OrderedJson& app, const std::vector<platform::OrderedJson>& capabilities);

ResolutionData resolve(const ManifestsData& manifests, std::vector<CapabilityData> capabilities);

}  // namespace contextgen
