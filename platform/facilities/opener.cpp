// The opener facility's page commands: open_url (within the opener's URL scope) and
// reveal_item_in_dir.
#include "platform/facilities/opener.h"

#include <filesystem>
#include <memory>
#include <thread>
#include <variant>

#include "opener_launch.h"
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

bool in_scope(const AppHandle& app, const std::string& url) {
  const auto* scope = app.context().authority->global_scope("opener");
  return scope && acl::url_allowed_by_scope(*scope, url);
}

void open_url(const AppHandle& app, PageCall& call) {
  const Json* text = string_member(call, "url");
  if (!text) return call.reject("open_url needs a `url` text");
  const auto& address = text->get_ref<const std::string&>();
  const auto& args = std::get<Json>(call.payload());
  if (auto with = args.find("with"); with != args.end() && !with->is_null()) {
    return call.reject("opening with a chosen program is not supported");
  }
  auto url = Url::parse(address);
  if (!url || !in_scope(app, url->href())) return call.reject("Not allowed to open url " + address);
  auto opened = open_with_default_handler(url->href());
  if (!opened) return call.reject(opened.error().message);
  call.resolve(Json());
}

// The file manager may take a while to answer: ask it from a worker thread and answer the
// page on the main thread.
void reveal_item_in_dir(const AppHandle& app, PageCall& call) {
  const Json* text = string_member(call, "path");
  if (!text) return call.reject("reveal_item_in_dir needs a `path` text");
  std::filesystem::path item = text->get<std::string>();
  std::error_code error;
  if (!item.is_absolute() || !std::filesystem::exists(item, error)) {
    return call.reject("no such file or folder: " + item.string());
  }
  auto pending = std::make_shared<PageCall>(std::move(call));
  std::thread([core = std::weak_ptr(app.core()), pending, item] {
    auto shown = reveal_in_file_manager(item);
    auto app = core.lock();
    if (!app) return;
    AppHandle(app).run_on_main_thread([pending, shown] {
      if (shown) {
        pending->resolve(Json());
      } else {
        pending->reject(shown.error().message);
      }
    });
  }).detach();
}

}  // namespace

Result<void> OpenerPlugin::initialize(const AppHandle&, const Json&) { return {}; }

void OpenerPlugin::register_commands(CommandTable& commands) {
  commands["plugin:opener|open_url"] = open_url;
  commands["plugin:opener|reveal_item_in_dir"] = reveal_item_in_dir;
}

}  // namespace platform
