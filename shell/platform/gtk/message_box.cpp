/*
 * Shows an informational dialog with one OK button over the parent; its response handler destroys
 * it, so nothing else has to track it.
 */
#include "platform/gtk/message_box.h"

namespace korvane::platform::gtk {

void showMessageBox(GtkWindow* parent, const std::string& title, const std::string& text) {
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                                          GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

}  // namespace korvane::platform::gtk
