/*
 * Fills GTK's About dialog from the package metadata, leaving optional fields unset when they are
 * empty, and ties the dialog's life to its parent window.
 */
#include "about_dialog.h"

#include <string>

namespace platform::gtk {

void show_about(GtkWindow* parent, const PackageInfo& package) {
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(about, package.name.c_str());
  gtk_about_dialog_set_version(about, package.version.to_string().c_str());
  if (!package.authors.empty()) {
    gtk_about_dialog_set_copyright(about, std::string(package.authors).c_str());
  }
  if (!package.description.empty()) {
    gtk_about_dialog_set_comments(about, std::string(package.description).c_str());
  }
  // The program's icon is its windows' icon; without one GTK would show a missing image.
  if (GdkPixbuf* icon = parent ? gtk_window_get_icon(parent) : nullptr) {
    gtk_about_dialog_set_logo(about, icon);
  } else {
    gtk_about_dialog_set_logo_icon_name(about, "application-x-executable");
  }
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // Any response, the close button included, destroys the dialog; destroy-with-parent also removes
  // it if the parent goes first.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace platform::gtk
