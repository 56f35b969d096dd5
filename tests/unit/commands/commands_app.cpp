/*
 * Implements the test harness. The constructor builds an application with the opener plugin on a
 * headless backend and keeps a raw pointer to that backend. `call` sends a page command through
 * the backend and pumps the backend's loop until the answer's future is ready. `open_window`
 * creates a window through that same page command path.
 */
#include "commands_app.h"

#include <gtest/gtest.h>

#include "platform/facilities/opener.h"

namespace kv_test {

using platform::Json;

CommandsApp::CommandsApp() {
  auto backend = std::make_unique<platform::headless::HeadlessBackend>();
  // The pointer is taken before the unique_ptr is moved into the application, which then owns the
  // backend; the pointer stays valid only while `app_` lives.
  backend_ = backend.get();
  platform::Builder builder;
  builder.plugin(std::make_unique<platform::OpenerPlugin>());
  auto app = std::move(builder).build(create_application_context(), std::move(backend));
  if (!app) throw std::runtime_error(app.error().message);
  app_ = *app;
  platform::on_loop_ready(*app_);
}

std::expected<Json, std::string> CommandsApp::call(const std::string& window,
                                                   const std::string& command, Json args) {
  auto answer =
      backend_->call(window, command, std::move(args), platform::acl::CallOrigin{true, ""});
  bool ready = backend_->pump_until(
      [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  // pump_until returned without the future becoming ready, so get() is not called.
  if (!ready) return std::unexpected("no answer to " + command);
  auto result = answer.get();
  if (!result) return std::unexpected(result.error());
  const auto* json = std::get_if<Json>(&*result);
  // A call may answer with bytes instead of JSON, and this helper turns that case into an error.
  if (!json) return std::unexpected("a bytes answer to " + command);
  return *json;
}

void CommandsApp::open_window(const std::string& label, Json options) {
  options["label"] = label;
  // The URL defaults to an app page only when the caller gave none.
  if (!options.contains("url")) options["url"] = "bootstrap.html";
  auto created = call("main", "plugin:webview|create_webview_window", {{"options", options}});
  ASSERT_TRUE(created) << created.error();
}

}  // namespace kv_test
