/*
 * Creates the GTK backend, returning an error instead of exiting when no display opens.
 */
#include <gtk/gtk.h>

#include "platform/app.h"
#include "platform/gtk/backend.h"

namespace platform {

Result<std::unique_ptr<Backend>> make_default_backend() {
  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open a display");
  return gtk::make_backend();
}

}  // namespace platform
