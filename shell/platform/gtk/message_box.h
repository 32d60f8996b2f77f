#pragma once

#include <gtk/gtk.h>

#include <string>

namespace korvane::platform::gtk {

// Shows `text` in a non-modal message box over `parent` and returns at once;
// the box goes away when it is answered.
void showMessageBox(GtkWindow* parent, const std::string& title, const std::string& text);

}  // namespace korvane::platform::gtk
