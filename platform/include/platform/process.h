#pragma once
// Facts recorded when the process starts, before main().

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The thread that started the process: the main (window) thread.
std::thread::id main_thread_id();
// The canonical path of the running executable.
const std::filesystem::path& current_exe();
// The argument list this process was started with, program path first.
std::vector<std::string> command_line();
// Ends the process with `status` once stdout and stderr are flushed, without static
// destructors and without waiting for other threads.
[[noreturn]] void exit_now(int status);

}  // namespace platform
