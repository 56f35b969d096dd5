/*
 * Creates the on-disk website data manager. Data and cache go under the user's data and cache
 * folders, in a subfolder named after the application identifier, or after the program name when
 * there is no identifier. Cookies are kept in an SQLite file in the data folder.
 */
#include "website_data.h"

#include <glib.h>

#include <string>

namespace platform::gtk {
namespace {

// The application identifier names the folders; the program's name stands in without one.
std::string folder_name(const Context& context) {
  const std::string& identifier = context.config.identifier;
  if (!identifier.empty()) return identifier;
  const char* program = g_get_prgname();
  // With no identifier and no program name set, the folders are named "korvane".
  return program ? program : "korvane";
}

std::string user_folder(const char* base, const std::string& name) {
  // Joins with the platform's separator; the returned string copies the path before GCharPtr frees
  // it.
  GCharPtr path(g_build_filename(base, name.c_str(), nullptr));
  return path.get();
}

}  // namespace

GObjectPtr<WebKitWebsiteDataManager> make_website_data_manager(const Context& context) {
  const std::string name = folder_name(context);
  const std::string data = user_folder(g_get_user_data_dir(), name);
  const std::string cache = user_folder(g_get_user_cache_dir(), name);
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data.c_str(),
                   "base-cache-directory", cache.c_str(), nullptr)));
  // With a data folder of ~/.local/share/<name>, cookies go to
  // ~/.local/share/<name>/cookies.sqlite.
  GCharPtr cookies(g_build_filename(data.c_str(), "cookies.sqlite", nullptr));
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(manager.get()), cookies.get(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return manager;
}

}  // namespace platform::gtk
