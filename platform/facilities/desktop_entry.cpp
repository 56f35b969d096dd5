#include "desktop_entry.h"

#include <cctype>

namespace platform::deep_link {
namespace {

// Escapes a value of type string: backslash, newline, tab and carriage return.
std::string escape_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One Exec argument in double quotes: '"', '`', '$' and '\' escaped by a backslash, and
// '%' doubled so that it is no field code.
std::string quote_argument(std::string_view arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + '"';
}

}  // namespace

std::string scheme_mime_type(std::string_view scheme) {
  return "x-scheme-handler/" + std::string(scheme);
}

std::string desktop_file_name(std::string_view scheme, std::string_view identifier) {
  std::string name = std::string(identifier) + "-" + std::string(scheme);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
  }
  return name + ".desktop";
}

std::string exec_value(std::string_view exe) { return escape_value(quote_argument(exe) + " %u"); }

std::string desktop_entry_text(std::string_view scheme, const SchemeHandler& handler) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         escape_value(handler.name) +
         "\n"
         "Exec=" +
         exec_value(handler.exe) +
         "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=" +
         scheme_mime_type(scheme) + ";\n";
}

}  // namespace platform::deep_link
