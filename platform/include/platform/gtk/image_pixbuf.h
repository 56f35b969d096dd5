#pragma once
// Pixbufs from raw RGBA pixels.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/gtk/gobject_ptr.h"
#include "platform/image.h"

namespace platform::gtk {

// A pixbuf holding a copy of `image` (straight alpha); none when the pixels do not fill it.
inline GObjectPtr<GdkPixbuf> pixbuf_of(const Image& image) {
  size_t stride = size_t{image.width} * 4;
  if (image.width == 0 || image.height == 0 || image.rgba.size() != stride * image.height) {
    return {};
  }
  GBytesPtr bytes(g_bytes_new(image.rgba.data(), image.rgba.size()));
  return GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
      static_cast<int>(image.height), static_cast<int>(stride)));
}

}  // namespace platform::gtk
