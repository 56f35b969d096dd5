// The scheme registration's files, read back by GLib as the desktop reads them: the desktop
// entry names the program and runs it with the link; mimeapps.list names the entry as the
// scheme's handler and keeps every other entry as it was.
// Input: scheme, identifier, name, executable path and the old mimeapps.list, separated by
// the unit separator (0x1f).
#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop_entry.h"
#include "fuzz_input.h"
#include "mimeapps.h"

using kv_fuzz::check;
namespace dl = platform::deep_link;

namespace {

constexpr const char* kEntryGroup = "Desktop Entry";
constexpr const char* kDefaultsGroup = "Default Applications";
constexpr std::string_view kLink = "korvane://fuzz/link";

struct KeyFileFree {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

KeyFile load(const std::string& text) {
  KeyFile file(g_key_file_new());
  if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) {
    return nullptr;
  }
  return file;
}

std::optional<std::string> value(GKeyFile* file, const char* group, const char* key) {
  gchar* text = g_key_file_get_string(file, group, key, nullptr);
  if (!text) return std::nullopt;
  std::string out(text);
  g_free(text);
  return out;
}

bool valid_scheme(std::string_view scheme) {
  if (scheme.empty() || !g_ascii_isalpha(scheme[0])) return false;
  for (char c : scheme) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool valid_text(std::string_view text) {
  return text.find('\0') == std::string_view::npos && kv_fuzz::is_valid_utf8(text);
}

// The format writes no control character in a string but tab, newline and carriage return
// (as escapes); a product name holds none.
bool valid_name(std::string_view name) {
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 || byte == 0x7f) && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

// The arguments that the desktop runs for an Exec value and a link, as GIO builds them:
// field codes first ("%%" a percent sign, "%u" the quoted link), then shell quoting.
std::optional<std::vector<std::string>> command_line(const std::string& exec) {
  std::string line;
  for (size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%' || i + 1 == exec.size()) {
      line += exec[i];
      continue;
    }
    char code = exec[++i];
    if (code == '%') {
      line += '%';
    } else if (code == 'u') {
      gchar* quoted = g_shell_quote(std::string(kLink).c_str());
      line += quoted;
      g_free(quoted);
    }
  }
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(line.c_str(), nullptr, &argv, nullptr)) return std::nullopt;
  std::vector<std::string> args(argv, argv + g_strv_length(argv));
  g_strfreev(argv);
  return args;
}

void check_entry(std::string_view scheme, const dl::SchemeHandler& handler) {
  std::string file_name = dl::desktop_file_name(scheme, handler.identifier);
  check(file_name.ends_with(".desktop") && file_name.find('/') == std::string::npos,
        "the entry's file name stays in its folder");
  auto entry = load(dl::desktop_entry_text(scheme, handler));
  check(entry != nullptr, "the desktop entry loads");
  check(value(entry.get(), kEntryGroup, "Name") == handler.name, "Name reads back");
  check(value(entry.get(), kEntryGroup, "MimeType") == dl::scheme_mime_type(scheme) + ";",
        "MimeType names the scheme");
  auto exec = value(entry.get(), kEntryGroup, "Exec");
  check(exec.has_value(), "the entry has an Exec line");
  auto args = command_line(*exec);
  check(args.has_value(), "Exec parses");
  check(*args == std::vector<std::string>{handler.exe, std::string(kLink)},
        "Exec runs the program with the link alone");
}

// GLib takes a carriage return before a line feed as part of the line end, and keeps it on a
// last line without one; the list written ends every line, so such a value loses one.
std::string_view without_cr(std::string_view value) {
  while (value.ends_with('\r')) value.remove_suffix(1);
  return value;
}

void check_list(const std::string& old_list, const std::string& mime,
                const std::string& file_name) {
  std::string list = dl::with_default_handler(old_list, mime, file_name);
  check(dl::default_handler(list, mime) == file_name, "the entry is the default handler");
  check(dl::with_default_handler(list, mime, file_name) == list, "writing again changes nothing");
  auto before = load(old_list);
  if (!before) return;
  auto after = load(list);
  check(after != nullptr, "a list that loaded still loads");
  check(value(after.get(), kDefaultsGroup, mime.c_str()) == file_name,
        "GLib reads the entry as the default handler");
  gchar** groups = g_key_file_get_groups(before.get(), nullptr);
  for (gchar** group = groups; *group; ++group) {
    gchar** keys = g_key_file_get_keys(before.get(), *group, nullptr, nullptr);
    for (gchar** key = keys; key && *key; ++key) {
      if (*key == mime && std::string_view(*group) == kDefaultsGroup) continue;
      gchar* was = g_key_file_get_value(before.get(), *group, *key, nullptr);
      gchar* is = g_key_file_get_value(after.get(), *group, *key, nullptr);
      check(is && without_cr(was) == without_cr(is), "every other entry is kept");
      g_free(was);
      g_free(is);
    }
    g_strfreev(keys);
  }
  g_strfreev(groups);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = kv_fuzz::split_lines(data, size, 5, '\x1f');
  std::string_view scheme = parts[0];
  if (!valid_scheme(scheme)) return 0;
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!valid_text(parts[i])) return 0;
  }
  dl::SchemeHandler handler{std::string(parts[1]), std::string(parts[2]), std::string(parts[3])};
  // The program is named by its absolute path.
  if (handler.exe.starts_with('/') && valid_name(handler.name)) check_entry(scheme, handler);
  check_list(std::string(parts[4]), dl::scheme_mime_type(scheme),
             dl::desktop_file_name(scheme, handler.identifier));
  return 0;
}
