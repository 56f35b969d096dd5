#pragma once
// Facts recorded when the process starts, before main().

#include <filesystem>
#include <thread>

namespace platform {

// The thread that started the process: the main (window) thread.
std::thread::id main_thread_id();
// The canonical path of the running executable.
const std::filesystem::path& current_exe();

}  // namespace platform
