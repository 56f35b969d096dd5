// The opener facility's page commands: open_url (within the opener's URL scope) and
// reveal_item_in_dir. Both launch on the facility's LaunchQueue and answer the page on the
// main thread once the program has started (or could not).
#include "platform/facilities/opener.h"

#include <memory>
#include <variant>

#include "opener_launch.h"
#include "opener_queue.h"
#include "opener_reveal.h"
#include "platform/app.h"

namespace platform {
namespace {

const Json* string_member(const PageCall& call, const char* key) {
  const auto* args = std::get_if<Json>(&call.payload());
  if (!args || !args->is_object()) return nullptr;
  auto it = args->find(key);
  return it != args->end() && it->is_string() ? &*it : nullptr;
}

bool in_scope(const AppHandle& app, std::string_view url) {
  const auto* scope = app.context().authority->global_scope("opener");
  return scope && acl::url_allowed_by_scope(*scope, url);
}

// Runs `body` on a worker; the page gets its outcome, or the refusal of the queue.
void launch(const AppHandle& app, LaunchQueue& queue, PageCall& call,
            std::function<void(const LaunchStarted&)> body) {
  auto pending = std::make_shared<PageCall>(std::move(call));
  LaunchStarted started = [core = std::weak_ptr(app.core()), pending](Result<void> outcome) {
    auto alive = core.lock();
    if (!alive) return;
    AppHandle(alive).run_on_main_thread([pending, outcome = std::move(outcome)] {
      if (outcome) {
        pending->resolve(Json());
      } else {
        pending->reject(outcome.error().message);
      }
    });
  };
  auto queued =
      queue.submit([body = std::move(body), started = std::move(started)] { body(started); });
  if (!queued) pending->reject(queued.error().message);
}

// The scope judges the text as the page gave it, and the address handed on as well.
void open_url(const AppHandle& app, LaunchQueue& queue, PageCall& call) {
  const Json* text = string_member(call, "url");
  if (!text) return call.reject("open_url needs a `url` text");
  const auto& address = text->get_ref<const std::string&>();
  const auto& args = std::get<Json>(call.payload());
  if (auto with = args.find("with"); with != args.end() && !with->is_null()) {
    return call.reject("opening with a chosen program is not supported");
  }
  auto url = Url::parse(address);
  if (!url || !in_scope(app, address) || !in_scope(app, url->href())) {
    return call.reject("Not allowed to open url " + address);
  }
  launch(app, queue, call, [href = url->href()](const LaunchStarted& started) {
    run_default_handler(href, started);
  });
}

void reveal_item_in_dir(const AppHandle& app, LaunchQueue& queue, PageCall& call) {
  const Json* text = string_member(call, "path");
  if (!text) return call.reject("reveal_item_in_dir needs a `path` text");
  auto item = reveal_item(text->get_ref<const std::string&>());
  if (!item) return call.reject(item.error().message);
  launch(app, queue, call, [item = std::move(*item)](const LaunchStarted& started) {
    reveal_in_file_manager(item, started);
  });
}

}  // namespace

OpenerPlugin::OpenerPlugin(bool intercept_link_clicks)
    : intercept_link_clicks_(intercept_link_clicks), launches_(std::make_unique<LaunchQueue>()) {}

OpenerPlugin::~OpenerPlugin() = default;

Result<void> OpenerPlugin::initialize(const AppHandle&, const Json&) { return {}; }

void OpenerPlugin::register_commands(CommandTable& commands) {
  commands["plugin:opener|open_url"] = [this](const AppHandle& app, PageCall& call) {
    open_url(app, *launches_, call);
  };
  commands["plugin:opener|reveal_item_in_dir"] = [this](const AppHandle& app, PageCall& call) {
    reveal_item_in_dir(app, *launches_, call);
  };
}

}  // namespace platform
