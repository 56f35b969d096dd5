/*
 * Handles the page's set_current_url command. invoke_handler claims only that command, finds the
 * managed CurrentUrl, reads the text argument "url" from the call's JSON payload and stores it. It
 * answers the call either with a rejection message or with a null result. The helpers build the
 * error texts for a missing state and for bad arguments.
 */
#include <string_view>
#include <variant>

#include "lib.h"

namespace kv_desktop_lib {
namespace {

constexpr std::string_view kSetCurrentUrl = "set_current_url";

std::string state_not_managed(std::string_view field, std::string_view command) {
  return "state not managed for field `" + std::string(field) + "` on command `" +
         std::string(command) + "`. You must call `.manage()` before using this command";
}

std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

// The text member `key` of the call's arguments, or why it cannot be read.
std::expected<std::string, std::string> text_arg(const platform::PageCall& call,
                                                 std::string_view key) {
  // A call carries either JSON or raw bytes, and only the JSON form can hold named arguments.
  const auto* args = std::get_if<platform::Json>(&call.payload());
  if (!args) {
    return std::unexpected("command " + call.command() + " expected a value for key " +
                           std::string(key) + " but the IPC call used a bytes payload");
  }
  auto member = args->find(key);
  if (member == args->end()) {
    return std::unexpected("command " + call.command() + " missing required key " +
                           std::string(key));
  }
  try {
    // A member that is present but not a string throws, and the library's message becomes the
    // error text.
    return member->get<std::string>();
  } catch (const platform::Json::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

}  // namespace

void set_current_url(CurrentUrl& state, std::string url) { state.write(std::move(url)); }

bool invoke_handler(const platform::AppHandle& app, platform::PageCall& call) {
  // False tells the caller the command belongs elsewhere; every other path returns true because
  // the call has then been answered.
  if (call.command() != kSetCurrentUrl) return false;
  auto* state = app.try_state<CurrentUrl>();
  if (!state) {
    // The state is checked before the arguments, so a missing state is reported even when "url" is
    // also bad.
    call.reject(state_not_managed("state", kSetCurrentUrl));
    return true;
  }
  auto url = text_arg(call, "url");
  if (!url) {
    call.reject(invalid_args("url", kSetCurrentUrl, url.error()));
    return true;
  }
  set_current_url(*state, std::move(*url));
  call.resolve(platform::Json(nullptr));
  return true;
}

}  // namespace kv_desktop_lib
