#pragma once

#include <gtk/gtk.h>

#include "app/app_context.h"

namespace korvane::platform::gtk {

// The top-level window of the description, holding `content`: centred, at the
// initial inner size, with the minimum size as a geometry hint and no maximum,
// and the compiled-in window icon. Destroying it ends the event loop.
GtkWidget* createMainWindow(const app::AppContext& context, GtkWidget* content);

}  // namespace korvane::platform::gtk
