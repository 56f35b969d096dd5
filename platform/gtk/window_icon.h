#pragma once
// Window icons from raw RGBA pixels.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/context.h"
#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {

// A pixbuf holding a copy of `image` (straight alpha); none when the pixels do not fill it.
GObjectPtr<GdkPixbuf> pixbuf_of(const Image& image);

}  // namespace platform::gtk
