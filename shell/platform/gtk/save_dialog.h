#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

namespace korvane::platform::gtk {

using SaveDialogAnswer = std::function<void(std::optional<std::string>)>;

// Shows the system's save-file dialog for `parent` with `suggestedName` filled
// in, no title and no filters, and returns at once. `chosen` receives the
// chosen absolute path, or nothing when the dialog is cancelled or closed.
void showSaveDialog(GtkWindow* parent, const std::string& suggestedName, SaveDialogAnswer chosen);

}  // namespace korvane::platform::gtk
