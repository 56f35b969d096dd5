// Placeholders until the probe, the tasks and the page command land.
#include "lib.h"

namespace kv_desktop_lib {

platform::Task<bool> check_url(std::string) { co_return false; }
platform::Task<void> open_remote_when_online(platform::Window, platform::AppHandle) { co_return; }
platform::Task<void> reload_or_offline(platform::AppHandle, std::string) { co_return; }
void spawn_reload(const platform::AppHandle&, std::string_view) {}
CurrentUrl::CurrentUrl(CurrentUrl&& other) noexcept : value_(std::move(other.value_)) {}
void set_current_url(CurrentUrl&, std::string) {}
bool invoke_handler(const platform::AppHandle&, platform::PageCall&) { return false; }

}  // namespace kv_desktop_lib
