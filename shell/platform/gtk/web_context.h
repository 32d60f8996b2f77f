#pragma once

#include <webkit2/webkit2.h>

#include "app/app_context.h"

namespace korvane::platform::gtk {

// A web context with a per-user profile in the folders named by the application
// identifier, so that local storage survives restarts.
WebKitWebContext* createWebContext(const app::AppContext& context);

}  // namespace korvane::platform::gtk
