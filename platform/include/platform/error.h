/*
 * An Error carries a message; Result<T> holds a value or an Error, and fail() builds the failure.
 */
#pragma once
// Run-time errors are values.

#include <expected>
#include <string>

namespace platform {

struct Error {
  std::string message;
};

template <class T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error{std::move(message)});
}

}  // namespace platform
