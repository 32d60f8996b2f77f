#pragma once

// Hooks of the test configuration (korvane-test) only; the release shell is
// built without this file's implementation.

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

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

// When KORVANE_TEST_SAVE_DIR names a folder, the save dialog is not shown: it
// answers at once with that folder joined with the suggested file name.
std::optional<std::string> testSaveDialogAnswer(const std::string& suggestedName);

// Calls `chosen` with `path` from the event loop, as a dialog would.
void answerLater(std::function<void(std::optional<std::string>)> chosen, std::string path);

}  // namespace korvane::platform::gtk
