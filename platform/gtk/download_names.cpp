/*
 * Decides where a finished download goes and what it is called. The folder is read the way
 * xdg-user-dirs stores it, and the suggested name is reduced to one bounded component. The final
 * move tries "name", then "name (1)" and onward, each with a no-replace rename, so a file that
 * appears meanwhile is never overwritten. Only home_folder, configured_folder and move_no_replace
 * touch the environment, files or the file system.
 */
#include "download_names.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/control_characters.h"

namespace platform::gtk {
namespace {

// Up to 9999 numbered names are tried after the plain one before giving up.
constexpr int kMaxNumber = 9999;

std::filesystem::path home_folder() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME is used; otherwise GLib looks up the home folder.
  if (home && home[0] == '/') return home;
  return g_get_home_dir();
}

// The value of XDG_DOWNLOAD_DIR in a user-dirs.dirs line ("$HOME/..." or "/..." in double
// quotes, backslash escapes), the way the file is written by xdg-user-dirs-update.
std::optional<std::filesystem::path> parse_line(std::string_view line,
                                                const std::filesystem::path& home) {
  constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=\"";
  // Leading blanks are allowed; comments and other keys yield nothing.
  const auto start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || !line.substr(start).starts_with(kKey)) return {};
  line.remove_prefix(start + kKey.size());
  std::string value;
  bool closed = false;
  for (size_t i = 0; i < line.size() && !closed; ++i) {
    // A backslash keeps the next character literally, so \" does not close the value; a lone
    // backslash at the end is kept as it is.
    if (line[i] == '\\' && i + 1 < line.size()) {
      value += line[++i];
    } else if (line[i] == '"') {
      closed = true;
    } else {
      value += line[i];
    }
  }
  // Without a closing quote the line is rejected; anything after the quote is ignored.
  if (!closed) return {};
  if (value == "$HOME") return home;
  // "$HOME/" is 6 characters: "$HOME/Down loads" becomes home / "Down loads"; relative values and
  // other variables are rejected.
  if (value.starts_with("$HOME/")) return home / value.substr(6);
  if (value.starts_with('/')) return value;
  return {};
}

std::optional<std::filesystem::path> configured_folder(const std::filesystem::path& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs =
      (config && config[0] == '/' ? std::filesystem::path(config) : home / ".config") /
      "user-dirs.dirs";
  std::optional<std::filesystem::path> found;
  std::ifstream file(dirs);
  for (std::string line; std::getline(file, line);) {
    if (auto value = parse_line(line, home)) found = std::move(value);  // the last one holds
  }
  if (found) return found;
  // The environment is consulted only when the file gave no usable line.
  const char* environment = std::getenv("XDG_DOWNLOAD_DIR");
  if (environment && environment[0] == '/') return environment;
  return {};
}

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
  auto plain = [](const std::filesystem::path& p) {
    auto normal = p.lexically_normal();
    // Normalizing "/home/u/" leaves an empty filename, so its parent "/home/u" is compared
    // instead; a root is kept as it is.
    return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
  };
  return plain(a) == plain(b);
}

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence.
std::string cut(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// From the last dot on; none when there is no dot or the name starts with it.
std::string extension_of(const std::string& name) {
  const auto dot = name.rfind('.');
  // ".bashrc" has no extension; "a.tar.gz" gives ".gz".
  return dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
}

std::string numbered(const std::string& name, int number) {
  if (number == 0) return name;
  const std::string extension = extension_of(name);
  // numbered("report.pdf", 2) is "report (2).pdf"; a name without an extension gets the suffix at
  // its end.
  return name.substr(0, name.size() - extension.size()) + " (" + std::to_string(number) + ")" +
         extension;
}

// Renames without replacing; where the file system cannot, links and unlinks.
int move_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL or ENOSYS mean the no-replace flag is unsupported; link() also fails with EEXIST on an
  // existing target, so the fallback still never replaces a file.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  // The unlink result is ignored, because the file already exists under its new name.
  unlink(from.c_str());
  return 0;
}

}  // namespace

std::filesystem::path download_folder() {
  const auto home = home_folder();
  auto folder = configured_folder(home);
  // A folder equal to home turns the download folder off, so ~/Downloads is used instead.
  if (!folder || same_folder(*folder, home)) return home / "Downloads";
  return *folder;
}

std::string safe_file_name(std::string_view suggested) {
  if (auto slash = suggested.find_last_of('/'); slash != std::string_view::npos) {
    suggested.remove_prefix(slash + 1);
  }
  std::string name;
  for (size_t i = 0; i < suggested.size(); ++i) {
    // control_character_at gives the byte length of a control sequence at i, or 0; all of its
    // bytes are skipped.
    if (size_t control = control_character_at(suggested, i)) {
      i += control - 1;
    } else {
      name += suggested[i];
    }
  }
  // A name that filters down to empty, "." or ".." cannot be used, so "download" replaces it.
  if (name.empty() || name == "." || name == "..") return "download";
  if (name.size() <= kMaxNameBytes) return name;
  std::string extension = extension_of(name);
  // Extensions over 16 bytes are not kept. Example: a 250-byte name ending in ".pdf" keeps its
  // first 196 bytes plus ".pdf", 200 bytes in all.
  if (extension.size() > 16) extension.clear();
  return cut(name, kMaxNameBytes - extension.size()) + extension;
}

Result<std::filesystem::path> move_to_free_name(const std::filesystem::path& file,
                                                const std::filesystem::path& folder,
                                                const std::string& name) {
  for (int number = 0; number <= kMaxNumber; ++number) {
    auto target = folder / numbered(name, number);
    // Each try is atomic, so a name taken in the meantime just moves on to the next number.
    const int error = move_no_replace(file, target);
    if (error == 0) return target;
    // Any error other than EEXIST stops at once, without trying further names.
    if (error != EEXIST)
      return fail("cannot save " + target.string() + ": " + std::strerror(error));
  }
  return fail("no free name for " + name + " in " + folder.string());
}

}  // namespace platform::gtk
