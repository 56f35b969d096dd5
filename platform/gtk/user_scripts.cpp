/*
 * Sets up the content manager for one web view. First the IPC world script, wrapped in a function
 * that is called at once, is added in the program's own script world. Next comes the platform
 * script, wrapped as a function called with a JSON metadata object of the labels and page
 * settings. Then each page script is added as given. Every script runs at document start, in the
 * top frame only.
 */
#include "user_scripts.h"

#include <memory>
#include <string>

#include "platform/json.h"
#include "platform_script.h"

namespace platform::gtk {
namespace {

// `world`: a script world of the program's own, or null for the page's.
void add_script(WebKitUserContentManager* manager, const std::string& source,
                const char* world = nullptr) {
  // Only the top frame gets the scripts; subframes start without them.
  constexpr auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  constexpr auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  std::unique_ptr<WebKitUserScript, FreeWith<webkit_user_script_unref>> script(
      world
          ? webkit_user_script_new_for_world(source.c_str(), frames, time, world, nullptr, nullptr)
          : webkit_user_script_new(source.c_str(), frames, time, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

std::string platform_script(const WebviewLabels& labels, const Json& page_settings) {
  // The metadata is dumped compactly, with invalid UTF-8 replaced, and becomes the argument of the
  // call that ends the wrapper.
  Json metadata{{"window", labels.window}, {"webview", labels.webview}, {"plugins", page_settings}};
  return "(function (metadata) {\n" + std::string(kPlatformScript) + "\n})(" +
         metadata.dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
}

}  // namespace

GObjectPtr<WebKitUserContentManager> make_content_manager(
    const WebviewLabels& labels, const Json& page_settings,
    std::span<const std::string_view> page_scripts) {
  auto manager = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // Added first, so the IPC world's script is in place before the platform script that hands calls
  // over to it.
  add_script(manager.get(), "(function () {\n" + std::string(kIpcWorldScript) + "\n})();",
             kIpcWorld);
  add_script(manager.get(), platform_script(labels, page_settings));
  for (std::string_view source : page_scripts) add_script(manager.get(), std::string(source));
  return manager;
}

}  // namespace platform::gtk
