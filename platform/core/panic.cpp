/*
 * Writes a panic report to stderr with the thread name and source position. On the main thread it
 * then flushes stdout and ends the process with status 101. On any other thread it throws Panic
 * carrying the message.
 */
#include "platform/panic.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/process.h"

namespace platform {
namespace {
// Empty until set_thread_name runs on this thread; each thread has its own copy.
thread_local std::string thread_name;
}

void set_thread_name(std::string name) { thread_name = std::move(name); }

std::string current_thread_name() {
  if (!thread_name.empty()) return thread_name;
  return std::this_thread::get_id() == main_thread_id() ? "main" : "<unnamed>";
}

void panic(std::string_view message, std::source_location where) {
  std::cerr << "thread '" << current_thread_name() << "' panicked at " << where.file_name() << ':'
            << where.line() << ':' << where.column() << ":\n"
            << message << std::endl;
  if (std::this_thread::get_id() == main_thread_id()) {
    std::fflush(stdout);
    // _exit does not flush stdio buffers, which is why stdout is flushed just before it.
    _exit(101);
  }
  throw Panic(std::string(message));
}

}  // namespace platform
