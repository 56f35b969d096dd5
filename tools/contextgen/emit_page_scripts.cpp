// Placeholder until the page-side scripts are embedded.
#include "input.h"

namespace contextgen {

std::string emit_page_scripts(const Input&) {
  return "std::span<const std::string_view> make_page_scripts() { return {}; }\n";
}

}  // namespace contextgen
