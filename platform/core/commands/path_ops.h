#pragma once
// POSIX path text operations as web developers know them from Node's `path` module,
// except that normalize() drops a trailing "/". Nothing touches the file system.

#include <span>
#include <string>
#include <string_view>

namespace platform::path_ops {

std::string normalize(std::string_view path);
// Joins the non-empty parts with "/" and normalizes.
std::string join(std::span<const std::string> parts);
// The absolute path that the parts give, read from right to left, against `cwd`.
std::string resolve(std::span<const std::string> parts, std::string_view cwd);
std::string dirname(std::string_view path);
// The last component; `ext` ("txt" or ".txt") is cut from its end when it is not all of it.
std::string basename(std::string_view path, std::string_view ext = {});
// The last component's extension with its dot (".gz" of "a.tar.gz"), or "".
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);

}  // namespace platform::path_ops
