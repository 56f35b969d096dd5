/*
 * Encodes the program's icon as PNG through GdkPixbuf and places it in the user's hicolor theme
 * under its pixel size. It writes nothing when an installation beside the executable already ships
 * the icon, or when the user's copy is identical.
 */
#include "deep_link_icon.h"

#include <string>

#include "deep_link_files.h"
#include "platform/gtk/image_pixbuf.h"

namespace platform::deep_link {
namespace {

namespace fs = std::filesystem;

Result<std::string> png_of(const Image& icon) {
  auto pixbuf = gtk::pixbuf_of(icon);
  if (!pixbuf) return fail("the icon's pixels do not fill it");
  gchar* raw = nullptr;
  gsize size = 0;
  GError* raw_error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &raw, &size, "png", &raw_error, nullptr)) {
    // Owning the GError frees it on return.
    gtk::GErrorPtr error(raw_error);
    return fail(std::string("cannot encode the icon: ") + error->message);
  }
  // png owns the buffer GdkPixbuf allocated and frees it after the copy into the string.
  gtk::GCharPtr png(raw);
  return std::string(png.get(), size);
}

fs::path icon_path(const fs::path& share, std::string_view name, const Image& icon) {
  // For example, a 128 by 64 icon goes into the "128x64" folder.
  std::string size = std::to_string(icon.width) + "x" + std::to_string(icon.height);
  return share / "icons" / "hicolor" / size / "apps" / (std::string(name) + ".png");
}

}  // namespace

Result<void> install_icon(std::string_view name, const Image& icon, const fs::path& exe) {
  std::error_code ec;
  // For an executable at /opt/app/bin/app this checks /opt/app/share/icons/...; a check that fails
  // counts as absent.
  if (fs::exists(icon_path(exe.parent_path().parent_path() / "share", name, icon), ec)) return {};
  auto data = data_home();
  if (!data) return std::unexpected(data.error());
  auto png = png_of(icon);
  if (!png) return std::unexpected(png.error());
  fs::path path = icon_path(*data, name, icon);
  auto present = read_file(path);
  // A user copy that cannot be read does not cause a failure; the icon is simply written again.
  if (present && *present == *png) return {};
  return write_file_atomically(path, *png);
}

}  // namespace platform::deep_link
