#pragma once

#include <webkit2/webkit2.h>

#include "app/app_context.h"

namespace korvane::platform::gtk {

// The web context of the window: a per-user profile in the folders named by the
// application identifier (so local storage survives restarts) and the local
// origin's scheme.
WebKitWebContext* createWebContext(const app::AppContext& context);

}  // namespace korvane::platform::gtk
