#pragma once
// The About dialog of the application.

#include <gtk/gtk.h>

#include "platform/context.h"

namespace platform::gtk {

// Shows a dialog with the package's name, version, description and company (its authors) and
// the icon of `parent`, over `parent`; it closes itself.
void show_about(GtkWindow* parent, const PackageInfo& package);

}  // namespace platform::gtk
