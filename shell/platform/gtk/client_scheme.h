#pragma once

#include <webkit2/webkit2.h>

#include "app/app_context.h"

namespace korvane::platform::gtk {

// Registers the local origin's scheme with the web context: every request to it
// is answered from the client file table. The scheme is secure and CORS-enabled
// (not local, which would refuse crossorigin module scripts).
void registerClientScheme(WebKitWebContext* webContext, const app::AppContext& context);

}  // namespace korvane::platform::gtk
