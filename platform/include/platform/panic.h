#pragma once
// Fatal programming errors and the unwrap of build-time parses.

#include <expected>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Thrown by a panic; the thread that catches it has already printed the report.
struct Panic : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Prints "thread '<name>' panicked at <file>:<line>:<col>:" and the message to
// standard error, then throws Panic. On the main thread the process ends with 101.
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());

// Name of the calling thread as given to set_thread_name ("main" for the main thread).
std::string current_thread_name();
void set_thread_name(std::string name);

// A parse result that must succeed: its value, or a panic carrying the error's description.
template <class T, class E>
T unwrap(std::expected<T, E>&& result, std::source_location where) {
  if (!result) {
    panic("called `Result::unwrap()` on an `Err` value: " + std::string(result.error().message),
          where);
  }
  return std::move(*result);
}

}  // namespace platform
