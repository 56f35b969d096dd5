/*
 * Reads every facility's JSON permission manifest in one folder into a ManifestsData keyed by
 * facility name. read_manifests walks the folder and hands each file to read_manifest.
 * read_manifest parses the file and routes each permission through add, which rejects repeated
 * identifiers; extra_permission builds the permissions written out in "permissions". Any error
 * from a file is rethrown with that file's path in front.
 */
#include "acl_manifests.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace contextgen {

namespace {

using platform::OrderedJson;

std::vector<std::string> texts(const OrderedJson& list) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item.get<std::string>());
  return out;
}

// Gives nullopt when the key is absent, so a missing list stays apart from an empty one; the
// resolver counts any present list, even an empty one, as a scope.
std::optional<std::vector<OrderedJson>> values(const OrderedJson& scope, const char* which) {
  auto it = scope.find(which);
  if (it == scope.end()) return std::nullopt;
  return std::vector<OrderedJson>(it->begin(), it->end());
}

void add(ManifestData& manifest, PermissionData permission) {
  // The identifier is copied first because the permission is moved into the map on the next line,
  // and the error message still needs it.
  std::string id = permission.identifier;
  // emplace fails on an existing key, so an explicit permission named like a generated one, such
  // as "allow-x", is rejected.
  if (!manifest.permissions.emplace(id, std::move(permission)).second) {
    throw std::runtime_error("permission " + id + " is defined twice");
  }
}

PermissionData extra_permission(const OrderedJson& json) {
  // Only "identifier" is required; commands and scope start empty and stay so when their keys are
  // missing.
  PermissionData p{json.at("identifier").get<std::string>(), {}, {}, {}, {}};
  if (auto commands = json.find("commands"); commands != json.end()) {
    p.allow = texts(commands->value("allow", OrderedJson::array()));
    p.deny = texts(commands->value("deny", OrderedJson::array()));
  }
  if (auto scope = json.find("scope"); scope != json.end()) {
    p.scope_allow = values(*scope, "allow");
    p.scope_deny = values(*scope, "deny");
  }
  return p;
}

std::pair<std::string, ManifestData> read_manifest(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  OrderedJson json = OrderedJson::parse(in);
  ManifestData manifest;
  // With no "default" key, default_set stays nullopt, and a later reference to "default" is looked
  // up among the sets and permissions instead.
  if (auto set = json.find("default"); set != json.end()) manifest.default_set = texts(*set);
  for (const auto& command : json.at("commands")) {
    auto name = command.get<std::string>();
    // Example: command "get_name" yields "allow-get-name" allowing "get_name" and "deny-get-name"
    // denying it; only the identifier has its underscores rewritten.
    add(manifest, {command_permission_id("allow-", name), {name}, {}, {}, {}});
    add(manifest, {command_permission_id("deny-", name), {}, {name}, {}, {}});
  }
  for (const auto& permission : json.value("permissions", OrderedJson::array())) {
    add(manifest, extra_permission(permission));
  }
  const OrderedJson sets = json.value("sets", OrderedJson::object());
  for (const auto& [id, members] : sets.items()) {
    manifest.sets.emplace(id, texts(members));
  }
  // "facility" is read last, so a file without it fails only after everything else has been
  // parsed.
  return {json.at("facility").get<std::string>(), std::move(manifest)};
}

}  // namespace

std::string command_permission_id(std::string_view prefix, std::string_view command) {
  std::string id(prefix);
  id += command;
  // The replace starts after the prefix, so the prefix keeps its characters; "allow-" with
  // "set_title" gives "allow-set-title".
  std::replace(id.begin() + static_cast<std::ptrdiff_t>(prefix.size()), id.end(), '_', '-');
  return id;
}

ManifestsData read_manifests(const std::filesystem::path& dir) {
  ManifestsData manifests;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Files without a .json extension are skipped, and subfolders are not entered because the
    // iterator is not recursive.
    if (entry.path().extension() != ".json") continue;
    try {
      auto [name, manifest] = read_manifest(entry.path());
      if (!manifests.emplace(name, std::move(manifest)).second) {
        throw std::runtime_error("facility " + name + " has two manifests");
      }
    } catch (const std::exception& e) {
      // The duplicate-facility error is also caught here, so every message carries the path of the
      // file being read.
      throw std::runtime_error(entry.path().string() + ": " + e.what());
    }
  }
  return manifests;
}

}  // namespace contextgen
