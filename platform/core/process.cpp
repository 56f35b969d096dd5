/*
 * Records the start-up thread's id and the executable's canonical path once, reads the process's
 * arguments from /proc, and ends the process without running exit handlers.
 */
#include "platform/process.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>

namespace platform {
namespace {

struct StartFacts {
  std::thread::id main_thread = std::this_thread::get_id();
  std::filesystem::path exe = [] {
    std::error_code ec;
    auto path = std::filesystem::canonical("/proc/self/exe", ec);
    // An unreadable /proc/self/exe gives an empty path instead of an error.
    return ec ? std::filesystem::path() : path;
  }();
};

// Initialised during static initialisation, on the start-up thread.
const StartFacts& facts() {
  static const StartFacts instance;
  return instance;
}
// Calling facts() here runs it during static initialisation, so main_thread is the start-up thread
// and not whichever thread asks first.
[[maybe_unused]] const StartFacts& recorded_at_start = facts();

}  // namespace

std::thread::id main_thread_id() { return facts().main_thread; }
const std::filesystem::path& current_exe() { return facts().exe; }

std::vector<std::string> command_line() {
  std::vector<std::string> args;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(cmdline, arg, '\0')) args.push_back(arg);
  return args;
}

void exit_now(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}

}  // namespace platform
