#include "deep_link_icon.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string>

#include "deep_link_files.h"

namespace platform::deep_link {
namespace {

namespace fs = std::filesystem;

struct GFreeDeleter {
  void operator()(gpointer data) const { g_free(data); }
};

Result<std::string> png_of(const Image& icon) {
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() < size_t{icon.width} * icon.height * 4) {
    return fail("the icon's pixels do not fill it");
  }
  std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> pixbuf(
      gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                               static_cast<int>(icon.width), static_cast<int>(icon.height),
                               static_cast<int>(icon.width * 4), nullptr, nullptr),
      g_object_unref);
  gchar* raw = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &raw, &size, "png", &error, nullptr)) {
    std::string message = std::string("cannot encode the icon: ") + error->message;
    g_error_free(error);
    return fail(message);
  }
  std::unique_ptr<gchar, GFreeDeleter> png(raw);
  return std::string(png.get(), size);
}

fs::path icon_path(const fs::path& share, std::string_view name, const Image& icon) {
  std::string size = std::to_string(icon.width) + "x" + std::to_string(icon.height);
  return share / "icons" / "hicolor" / size / "apps" / (std::string(name) + ".png");
}

}  // namespace

Result<void> install_icon(std::string_view name, const Image& icon, const fs::path& exe) {
  std::error_code ec;
  if (fs::exists(icon_path(exe.parent_path().parent_path() / "share", name, icon), ec)) return {};
  auto data = data_home();
  if (!data) return std::unexpected(data.error());
  auto png = png_of(icon);
  if (!png) return std::unexpected(png.error());
  fs::path path = icon_path(*data, name, icon);
  auto present = read_file(path);
  if (present && *present == *png) return {};
  return write_file_atomically(path, *png);
}

}  // namespace platform::deep_link
