// The freedesktop registration: a desktop entry in the user's applications folder that
// declares the scheme, named as the scheme's default handler in the user's mimeapps.list.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "deep_link_files.h"
#include "deep_link_icon.h"
#include "deep_link_registrar.h"
#include "desktop_entry.h"
#include "mimeapps.h"

// The process environment, handed to the spawned tool so it sees the same PATH and XDG settings.
extern char** environ;

namespace platform::deep_link {
namespace {

namespace fs = std::filesystem;

// Where one scheme's registration lives: its desktop entry, and the user's mimeapps.list.
struct Paths {
  fs::path desktop_file;
  fs::path mimeapps;
};

Result<Paths> paths_for(std::string_view scheme, const SchemeHandler& handler) {
  auto data = data_home();
  if (!data) return std::unexpected(data.error());
  auto config = config_home();
  if (!config) return std::unexpected(config.error());
  // For example, a data home of ~/.local/share gives ~/.local/share/applications/ followed by
  // desktop_file_name's result; mimeapps.list sits directly in the config home.
  return Paths{*data / "applications" / desktop_file_name(scheme, handler.identifier),
               *config / "mimeapps.list"};
}

// Owns a posix_spawn file-actions object and destroys it on scope exit; copying is deleted so it
// is destroyed only once.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

// Refreshes the MIME cache of the applications folder when update-desktop-database is
// installed; its absence or failure changes nothing.
void refresh_desktop_database(const fs::path& folder) {
  SpawnActions quiet;
  // The child's stdout goes to /dev/null and its stderr is duplicated from it, which silences the
  // tool.
  posix_spawn_file_actions_addopen(&quiet.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&quiet.actions, STDOUT_FILENO, STDERR_FILENO);
  std::string program = "update-desktop-database";
  std::string dir = folder.string();
  char* argv[] = {program.data(), dir.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH. A nonzero result means the tool did not start, and there is
  // nothing to wait for.
  if (posix_spawnp(&pid, argv[0], &quiet.actions, nullptr, argv, environ) != 0) return;
  int status = 0;
  // Waits so that the child is reaped, retrying when a signal interrupts waitpid; its exit status
  // is ignored.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

Result<void> register_scheme(std::string_view scheme, const SchemeHandler& handler) {
  auto paths = paths_for(scheme, handler);
  if (!paths) return std::unexpected(paths.error());
  // The desktop entry is written before mimeapps.list names it, so the default only ever points at
  // a file that has just been written.
  auto written = write_file_atomically(paths->desktop_file, desktop_entry_text(scheme, handler));
  if (!written) return written;
  // A missing mimeapps.list reads as empty and is created by the write below.
  auto list = read_file(paths->mimeapps);
  if (!list) return std::unexpected(list.error());
  std::string file_name = paths->desktop_file.filename().string();
  written = write_file_atomically(paths->mimeapps,
                                  with_default_handler(*list, scheme_mime_type(scheme), file_name));
  if (!written) return written;
  // An icon failure is reported after both files have already been written.
  if (handler.icon) {
    auto icon = install_icon(icon_name(handler.identifier), *handler.icon, handler.exe);
    if (!icon) return icon;
  }
  // Runs only when every earlier step has succeeded.
  refresh_desktop_database(paths->desktop_file.parent_path());
  return {};
}

Result<bool> is_registered(std::string_view scheme, const SchemeHandler& handler) {
  auto paths = paths_for(scheme, handler);
  if (!paths) return std::unexpected(paths.error());
  auto entry = read_file(paths->desktop_file);
  if (!entry) return std::unexpected(entry.error());
  auto list = read_file(paths->mimeapps);
  if (!list) return std::unexpected(list.error());
  // Registered means the entry matches, byte for byte, the text that would be written now, and
  // mimeapps.list names it as the default. A changed name, executable path or identifier, or a
  // missing entry that reads as empty, gives false.
  return *entry == desktop_entry_text(scheme, handler) &&
         default_handler(*list, scheme_mime_type(scheme)) ==
             paths->desktop_file.filename().string();
}

}  // namespace platform::deep_link
