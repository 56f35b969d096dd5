#pragma once
// C++ source text for the access-control data of the context.

#include <string>
#include <vector>

#include "acl_manifests.h"
#include "acl_resolve.h"

namespace contextgen {

// Defines `acl::ManifestMap make_manifests()`.
std::string emit_manifests(const ManifestsData& manifests);

// Statements that fill `var`, a list of texts already declared, at its final size.
std::string text_list_code(const std::string& var, const std::vector<std::string>& items);
// Statements that declare `var` as a std::vector<Json> holding `values`, at its final size.
std::string json_list_code(const std::string& var,
                           const std::vector<platform::OrderedJson>& values);

}  // namespace contextgen
