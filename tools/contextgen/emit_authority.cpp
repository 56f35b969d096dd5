// Placeholder until the capability is resolved.
#include "input.h"

namespace contextgen {

std::string emit_authority(const Input&) {
  return "std::unique_ptr<acl::RuntimeAuthority> make_authority(std::source_location) {\n"
         "  return std::make_unique<acl::RuntimeAuthority>(acl::ManifestMap{}, acl::Resolution{});\n"
         "}\n";
}

}  // namespace contextgen
