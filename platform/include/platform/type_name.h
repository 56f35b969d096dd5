#pragma once
// The full, namespace-qualified name of a type, taken from the compiler.

#include <string_view>

namespace platform {

template <class T>
constexpr std::string_view type_name() {
  std::string_view f = __PRETTY_FUNCTION__;
  constexpr std::string_view marker = "T = ";
  auto start = f.find(marker) + marker.size();
  auto end = f.find_first_of(";]", start);
  return f.substr(start, end - start);
}

}  // namespace platform
