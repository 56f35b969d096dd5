// plugin:path|*: path text operations and the well-known folders.

#include <filesystem>
#include <vector>

#include "base_directory.h"
#include "call_args.h"
#include "commands.h"
#include "path_ops.h"

namespace platform {
namespace {

// Accepts only an array whose elements are all strings. A missing argument, a non-array or any
// non-string element rejects with the same message. An empty array gives an empty list.
Result<std::vector<std::string>> paths_argument(const PageCall& call) {
  const Json* paths = argument(call, "paths");
  auto bad = [&] { return std::unexpected(argument_error(call, "paths", "expected strings")); };
  if (!paths || !paths->is_array()) return bad();
  std::vector<std::string> out;
  for (const auto& p : *paths) {
    if (!p.is_string()) return bad();
    out.push_back(p.get<std::string>());
  }
  return out;
}

// A command of one `path` argument whose answer `op` computes.
template <class Op>
CommandFn on_path(Op op) {
  // The generic lambda at each registration receives the checked string. Its result is wrapped as
  // JSON, so both string and bool answers fit.
  return [op](const AppHandle&, PageCall& call) {
    auto path = string_argument(call, "path");
    if (!path) return call.reject(path.error().message);
    call.resolve(Json(op(*path)));
  };
}

}  // namespace

void register_path_commands(CommandTable& commands) {
  commands["plugin:path|normalize"] = on_path([](const auto& p) { return path_ops::normalize(p); });
  commands["plugin:path|dirname"] = on_path([](const auto& p) { return path_ops::dirname(p); });
  commands["plugin:path|extname"] = on_path([](const auto& p) { return path_ops::extname(p); });
  commands["plugin:path|is_absolute"] =
      on_path([](const auto& p) { return path_ops::is_absolute(p); });
  // A missing ext defaults to empty, which basename treats as no suffix to cut.
  commands["plugin:path|basename"] = [](const AppHandle&, PageCall& call) {
    auto path = string_argument(call, "path");
    if (!path) return call.reject(path.error().message);
    auto ext = optional_string_argument(call, "ext");
    if (!ext) return call.reject(ext.error().message);
    call.resolve(Json(path_ops::basename(*path, ext->value_or(""))));
  };
  commands["plugin:path|join"] = [](const AppHandle&, PageCall& call) {
    auto paths = paths_argument(call);
    if (!paths) return call.reject(paths.error().message);
    call.resolve(Json(path_ops::join(*paths)));
  };
  commands["plugin:path|resolve"] = [](const AppHandle&, PageCall& call) {
    auto paths = paths_argument(call);
    if (!paths) return call.reject(paths.error().message);
    // The working directory is read on every call, even when an absolute part makes it unused. A
    // failure to read it therefore rejects such calls too.
    std::error_code error;
    auto cwd = std::filesystem::current_path(error);
    if (error) return call.reject("cannot read the working directory: " + error.message());
    call.resolve(Json(path_ops::resolve(*paths, cwd.string())));
  };
  commands["plugin:path|resolve_directory"] = [](const AppHandle& app, PageCall& call) {
    const Json* directory = argument(call, "directory");
    // Here the directory is checked only for being an integer. Whether it names a known folder is
    // decided by base_directory, whose error becomes the rejection.
    if (!directory || !directory->is_number_integer()) {
      return call.reject(argument_error(call, "directory", "expected a BaseDirectory").message);
    }
    auto path = optional_string_argument(call, "path");
    if (!path) return call.reject(path.error().message);
    auto base = base_directory(directory->get<int64_t>(), app.context().config.identifier);
    if (!base) return call.reject(base.error().message);
    // A missing or empty path makes the join give the base folder itself, normalized.
    std::vector<std::string> parts{*base, path->value_or("")};
    call.resolve(Json(path_ops::join(parts)));
  };
}

}  // namespace platform
