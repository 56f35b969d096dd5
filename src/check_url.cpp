/*
 * Probes a URL with one GET and reports whether it answered successfully.
 */
#include <chrono>

#include "lib.h"
#include "platform/http.h"

namespace kv_desktop_lib {

platform::Task<bool> check_url(std::string url) {
  auto client =
      platform::http::ClientBuilder().redirect_limit(5).timeout(std::chrono::seconds(2)).build();
  if (!client) co_return false;
  auto response = co_await client->get(std::move(url)).header("cache-control", "no-cache").send();
  // The unsigned wrap sends statuses below 200 far past the limit, so 199 becomes 65535 and fails.
  co_return response&& static_cast<uint16_t>(response->status - 200) < 200;
}

}  // namespace kv_desktop_lib
