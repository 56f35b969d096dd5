/*
 * Pulls typed arguments out of a page call's JSON object payload. A missing or wrongly typed value
 * becomes an Error naming the key and the command.
 */
#include "call_args.h"

#include <algorithm>
#include <cctype>
#include <variant>

namespace platform {

Error argument_error(const PageCall& call, std::string_view key, std::string_view reason) {
  return Error{"invalid argument `" + std::string(key) + "` of " + call.command() + ": " +
               std::string(reason)};
}

const Json* argument(const PageCall& call, std::string_view key) {
  const auto* args = std::get_if<Json>(&call.payload());
  // A non-JSON or non-object payload reads as every argument missing.
  if (!args || !args->is_object()) return nullptr;
  auto it = args->find(key);
  return it == args->end() ? nullptr : &*it;
}

Result<std::string> string_argument(const PageCall& call, std::string_view key) {
  const Json* value = argument(call, key);
  if (!value) return std::unexpected(argument_error(call, key, "missing"));
  if (!value->is_string()) return std::unexpected(argument_error(call, key, "expected a string"));
  return value->get<std::string>();
}

Result<std::optional<std::string>> optional_string_argument(const PageCall& call,
                                                            std::string_view key) {
  const Json* value = argument(call, key);
  if (!value || value->is_null()) return std::nullopt;
  // A value that is present but neither null nor a string is refused rather than ignored.
  if (!value->is_string()) return std::unexpected(argument_error(call, key, "expected a string"));
  return value->get<std::string>();
}

Result<uint64_t> id_argument(const PageCall& call, std::string_view key) {
  const Json* value = argument(call, key);
  if (!value) return std::unexpected(argument_error(call, key, "missing"));
  // A parsed page argument is unsigned; one built in C++ from an int is signed.
  bool natural =
      value->is_number_unsigned() || (value->is_number_integer() && value->get<int64_t>() >= 0);
  // Floats, strings and negative integers fail here, so 3.0 is refused even though it is whole.
  if (!natural)
    return std::unexpected(argument_error(call, key, "expected a non-negative integer"));
  return value->get<uint64_t>();
}

Result<double> number_argument(const PageCall& call, std::string_view key) {
  const Json* value = argument(call, key);
  if (!value) return std::unexpected(argument_error(call, key, "missing"));
  // Integers pass too and are converted to double.
  if (!value->is_number()) return std::unexpected(argument_error(call, key, "expected a number"));
  return value->get<double>();
}

bool is_valid_name(std::string_view name) {
  // Each byte is cast to unsigned char before isalnum, as that function requires. "main-window"
  // passes, while "a b" and the empty string do not.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

}  // namespace platform
