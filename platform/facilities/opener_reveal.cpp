/*
 * Checks a path a page gave and shows it in the file manager. reveal_item rejects control
 * characters and relative or missing paths, then splits the normalised path into the item and its
 * holding folder. reveal_in_file_manager asks the session bus's FileManager1 service to show the
 * item. When that call fails for any reason, it runs the default handler on the folder alone.
 */
#include "opener_reveal.h"

#include <gio/gio.h>

#include <memory>

#include "platform/control_characters.h"

namespace platform {
namespace {

// Deleters that let unique_ptr release each GLib allocation on every return path of show_items.
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct GObjectUnref {
  void operator()(void* o) const { g_object_unref(o); }
};
struct GVariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct GFree {
  void operator()(gchar* p) const { g_free(p); }
};

constexpr int kTimeoutMs = 5000;

bool has_control_character(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (control_character_at(text, i) > 0) return true;
  }
  return false;
}

Result<void> show_items(const std::filesystem::path& item) {
  GError* raw = nullptr;
  std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(item.c_str(), nullptr, &raw));
  std::unique_ptr<GError, GErrorFree> error(raw);
  if (!uri) return fail(error->message);
  std::unique_ptr<GDBusConnection, GObjectUnref> bus(
      g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  error.reset(raw);
  if (!bus) return fail(error->message);
  const gchar* uris[] = {uri.get(), nullptr};
  // "(^ass)" packs the null-terminated `uris` array as a string array, plus an empty startup id.
  // The call waits at most kTimeoutMs.
  std::unique_ptr<GVariant, GVariantUnref> reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &raw));
  error.reset(raw);
  if (!reply) return fail(error->message);
  return {};
}

}  // namespace

Result<RevealItem> reveal_item(std::string_view text) {
  if (has_control_character(text)) return fail("the path holds a control character");
  const std::filesystem::path given(text);
  std::error_code error;
  // A failing exists call reports false through `error`, so a path that cannot be checked is
  // refused like a missing one.
  if (!given.is_absolute() || !std::filesystem::exists(given, error)) {
    return fail("no such file or folder: " + given.string());
  }
  // "/a/b/" and "/a/b/." name the folder b, which "/a" holds.
  auto item = given.lexically_normal();
  // Example: "/a/b/." normalises to "/a/b/", whose filename is empty, so the item becomes "/a/b"
  // and the folder "/a".
  if (!item.has_filename() && item != item.root_path()) item = item.parent_path();
  auto folder = item.parent_path();
  if (!std::filesystem::is_directory(folder, error)) {
    return fail("no folder holds " + given.string());
  }
  return RevealItem{std::move(item), std::move(folder)};
}

void reveal_in_file_manager(const RevealItem& item, const LaunchStarted& started) {
  // The D-Bus error text is discarded; any failure falls through to opening the folder.
  if (show_items(item.item)) return started({});
  run_default_handler(item.folder.string(), started);
}

}  // namespace platform
