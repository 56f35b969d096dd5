/*
 * Provides the file operations behind the freedesktop registration. It finds the XDG base folders,
 * falling back to HOME. It reads whole files, treating a missing file as empty. It replaces a file
 * by writing a temporary beside the link's final target and renaming it over that target. Every
 * error carries the path and the strerror text.
 */
#include "deep_link_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "unique_fd.h"

namespace platform::deep_link {
namespace {

namespace fs = std::filesystem;

// code is an errno value.
Error io_error(std::string_view what, const fs::path& path, int code) {
  return Error{std::string(what) + " " + path.string() + ": " + std::strerror(code)};
}

Result<fs::path> base_folder(const char* variable, const char* fallback) {
  // Only an absolute setting is used; an empty or relative one falls through to HOME.
  if (const char* value = std::getenv(variable); value && value[0] == '/') return fs::path(value);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return fail(std::string("neither ") + variable + " nor HOME is set");
  return fs::path(home) / fallback;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    // A write of zero bytes is treated as failure, since retrying it would loop forever.
    if (put <= 0) return false;
    data.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// The file that `path` leads to when it is a symbolic link (or a chain of them), whether
// that file exists or not.
fs::path resolve_links(fs::path path) {
  // As many links as the kernel follows in one path.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    fs::path target = fs::read_symlink(path, ec);
    // read_symlink fails when path is not a link or does not exist, so the last name reached is
    // the answer.
    if (ec) return path;
    // A relative target is taken from the link's own folder: ~/.config/m.list pointing to
    // dots/m.list gives ~/.config/dots/m.list.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  // After 40 hops, a loop of links yields whatever name was reached last.
  return path;
}

}  // namespace

Result<fs::path> data_home() { return base_folder("XDG_DATA_HOME", ".local/share"); }
Result<fs::path> config_home() { return base_folder("XDG_CONFIG_HOME", ".config"); }

Result<std::string> read_file(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return std::string();
    return std::unexpected(io_error("cannot read", path, errno));
  }
  std::string content;
  char buffer[4096];
  while (true) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(io_error("cannot read", path, errno));
    if (got == 0) return content;
    content.append(buffer, static_cast<size_t>(got));
  }
}

Result<void> write_file_atomically(const fs::path& link, std::string_view content) {
  // Resolving the links first makes the rename replace the link's target instead of the link
  // itself.
  const fs::path path = resolve_links(link);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return std::unexpected(io_error("cannot create", path.parent_path(), ec.value()));
  struct stat old {};
  const bool existed = ::stat(path.c_str(), &old) == 0;
  // mkostemp fills in the XXXXXX with a unique suffix. Because the temporary sits in the target's
  // folder, the rename stays on one filesystem.
  std::string temp = path.string() + ".XXXXXX";
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd) return std::unexpected(io_error("cannot create a file beside", path, errno));
  if (existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    // Only a privileged process may give a file away: otherwise it becomes the user's.
    (void)!::fchown(fd.get(), old.st_uid, old.st_gid);
  }
  // An existing file's permission bits are copied, and 07777 strips the file-type bits from
  // st_mode.
  bool ok = ::fchmod(fd.get(), existed ? old.st_mode & 07777 : 0644) == 0 &&
            write_all(fd.get(), content) && ::fsync(fd.get()) == 0;
  // Saved before fd.reset, because closing may change errno.
  int code = errno;
  fd.reset();
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return {};
  // If every earlier step succeeded, the error comes from rename; otherwise it is the errno saved
  // from the step that failed.
  code = ok ? errno : code;
  ::unlink(temp.c_str());
  return std::unexpected(io_error("cannot write", path, code));
}

}  // namespace platform::deep_link
