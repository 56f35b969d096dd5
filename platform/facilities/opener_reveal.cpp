#include "opener_reveal.h"

#include <gio/gio.h>

#include <memory>

#include "opener_launch.h"

namespace platform {
namespace {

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
  std::unique_ptr<GVariant, GVariantUnref> reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &raw));
  error.reset(raw);
  if (!reply) return fail(error->message);
  return {};
}

}  // namespace

Result<void> reveal_in_file_manager(const std::filesystem::path& item) {
  if (show_items(item)) return {};
  return open_with_default_handler(item.parent_path().string());
}

}  // namespace platform
