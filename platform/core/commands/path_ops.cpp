/*
 * Does path arithmetic on text, with "/" as the only separator. normalize is the core: join and
 * resolve each build one string and hand it to normalize. dirname, basename and extname cut
 * components after trimming trailing slashes, and extname builds on basename.
 */
#include "path_ops.h"

#include <vector>

namespace platform::path_ops {
namespace {

// `path` without trailing slashes, keeping a lone root.
std::string_view trim_trailing(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

bool is_absolute(std::string_view path) { return path.starts_with('/'); }

std::string normalize(std::string_view path) {
  bool absolute = is_absolute(path);
  std::vector<std::string_view> segments;
  size_t start = 0;
  // The loop runs once more when start equals the size, so the final segment is always seen. For
  // example, "a/b/" yields "a", "b" and an empty segment, which is skipped.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    auto segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    // ".." cancels the previous real segment. In a relative path with nothing to cancel it is
    // kept, so "../a/../.." gives "../..". In an absolute path it is dropped, so "/.." gives "/".
    if (segment == "..") {
      if (!segments.empty() && segments.back() != "..") {
        segments.pop_back();
        continue;
      }
      if (absolute) continue;  // nothing above the root
    }
    segments.push_back(segment);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out += '/';
    out += segments[i];
  }
  // An empty result, as for "" or "a/..", becomes ".".
  return out.empty() ? "." : out;
}

std::string join(std::span<const std::string> parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(std::span<const std::string> parts, std::string_view cwd) {
  std::string resolved;
  // Scans from the right and stops at the first absolute part, ignoring the parts before it: ["a",
  // "/b", "c"] gives "/b/c". cwd is prefixed only when no part is absolute.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
    if (is_absolute(*it)) return normalize(resolved);
  }
  return normalize(std::string(cwd) + "/" + resolved);
}

std::string dirname(std::string_view path) {
  path = trim_trailing(path);
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // A path whose only slash leads, such as "/a" or "/", has the root as its parent.
  if (slash == 0) return "/";
  return std::string(trim_trailing(path.substr(0, slash)));
}

std::string basename(std::string_view path, std::string_view ext) {
  path = trim_trailing(path);
  if (path == "/") return "";
  auto name = path.substr(path.rfind('/') + 1);  // npos + 1 is 0: no slash
  std::string suffix =
      ext.empty() || ext.starts_with('.') ? std::string(ext) : "." + std::string(ext);
  // The suffix is cut only from a longer name, so basename("a/.txt", "txt") keeps ".txt".
  if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
    name.remove_suffix(suffix.size());
  }
  return std::string(name);
}

std::string extname(std::string_view path) {
  auto name = basename(path);
  auto dot = name.rfind('.');
  // A dot in first place, as in ".bashrc", is no extension.
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot);
}

}  // namespace platform::path_ops
