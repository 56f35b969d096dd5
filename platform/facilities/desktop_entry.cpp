#include "desktop_entry.h"

#include "file_name.h"

namespace platform::deep_link {
namespace {

// Escapes a value of type string: backslash, newline, tab and carriage return.
std::string escape_value(std::string_view text) {
  std::string out;
  // Readers drop the blanks after "=": a leading space is kept as "\s".
  if (text.starts_with(' ')) {
    out += "\\s";
    text.remove_prefix(1);
  }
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

// The characters that the Desktop Entry rules reserve in an Exec argument.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// One Exec argument: in double quotes, with '"', '`', '$' and '\' escaped by a backslash,
// when it holds a reserved character (or nothing); bare otherwise, since some launchers take
// the first word as it stands. '%' is doubled either way, so that it is no field code.
std::string quote_argument(std::string_view arg) {
  const bool quoted = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
  std::string out = quoted ? "\"" : "";
  for (char c : arg) {
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return quoted ? out + '"' : out;
}

}  // namespace

std::string scheme_mime_type(std::string_view scheme) {
  return "x-scheme-handler/" + std::string(scheme);
}

std::string desktop_file_name(std::string_view scheme, std::string_view identifier) {
  return file_name_of(std::string(identifier) + "-" + std::string(scheme)) + ".desktop";
}

std::string icon_name(std::string_view identifier) { return file_name_of(identifier); }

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
         "Icon=" +
         icon_name(handler.identifier) +
         "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=" +
         scheme_mime_type(scheme) + ";\n";
}

}  // namespace platform::deep_link
