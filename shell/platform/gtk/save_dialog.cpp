/*
 * Opens a native save-file chooser and passes its result to a callback. The dialog and the
 * callback travel together in a heap record. The response handler takes that record over, reports
 * the chosen local path or nothing, and then releases it together with the dialog.
 */
#include "platform/gtk/save_dialog.h"

#include <memory>

namespace korvane::platform::gtk {

namespace {

struct OpenDialog {
  GtkFileChooserNative* dialog;  // owned
  SaveDialogAnswer chosen;
};

void onResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  // The record is adopted here, so it is freed on every path out of the handler.
  std::unique_ptr<OpenDialog> open(static_cast<OpenDialog*>(data));
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    g_autoptr(GFile) file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
    // A chosen file with no local path, such as a non-native location, is reported as a cancel.
    g_autofree char* local = file != nullptr ? g_file_get_path(file) : nullptr;
    if (local != nullptr) path = local;
  }
  // Escape and closing the dialog answer "delete event": a cancel like the button.
  open->chosen(std::move(path));
  g_object_unref(open->dialog);
}

}  // namespace

void showSaveDialog(GtkWindow* parent, const std::string& suggestedName, SaveDialogAnswer chosen) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggestedName.c_str());
  auto* open = new OpenDialog{dialog, std::move(chosen)};
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), open);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace korvane::platform::gtk
