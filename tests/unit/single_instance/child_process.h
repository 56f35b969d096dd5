#pragma once
// A real child process for the single-instance tests: its own environment and folder, its
// standard output and error read line by line.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kv_test {

struct Child {
  pid_t pid = -1;
  int out = -1;  // read ends of its standard output and error
  int err = -1;
  std::string buffer;  // read from `out`, not yet returned as a line

  Child() = default;
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  ~Child();  // kills the child if it still runs
};

// This process's environment with `changes` made (a variable without value is removed).
using EnvChanges = std::map<std::string, std::optional<std::string>>;

Child spawn(const std::vector<std::string>& args, const EnvChanges& changes,
            const std::filesystem::path& cwd = "/");

// The next line the child prints, or empty after `timeout`.
std::string read_line(Child& child, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// All it wrote to standard error until it closed it.
std::string read_errors(Child& child);
// Its exit status once it ended; -1 for a signal, -2 (and the child killed) after `timeout`.
int wait_exit(Child& child, std::chrono::milliseconds timeout = std::chrono::seconds(20));
// True while it runs.
bool is_running(Child& child);

}  // namespace kv_test
