#pragma once

// Hooks of the test configuration (korvane-test) only; the release shell is
// built without this file's implementation.

#include <webkit2/webkit2.h>

#include "app/app_context.h"

namespace korvane::platform::gtk {

// Lets WebDriver drive the window: automation is allowed on the web context, a
// session is told the application's name and version and is handed the window's
// own web view, and the view's close request destroys the window.
void allowAutomation(WebKitWebContext* webContext, WebKitWebView* webView, GtkWidget* window,
                     const app::AppIdentity& identity);

// When KORVANE_REPORT_FIRST_FRAME is set, prints "first-frame <microseconds since
// the epoch>" on standard output at the page's first animation frame.
void reportFirstFrame(WebKitUserContentManager* contentManager);

}  // namespace korvane::platform::gtk
