#pragma once
// Names for the program's own files, made from identifiers.

#include <cctype>
#include <string>
#include <string_view>

namespace platform {

// `text` with every character outside [A-Za-z0-9._-] as "_".
inline std::string file_name_of(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
  }
  return name;
}

}  // namespace platform
