// The GTK back end: one GtkWindow holding one WebKitWebView.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/main_window.h"
#include "platform/gtk/web_context.h"
#include "platform/platform.h"
#ifdef KORVANE_TEST_BUILD
#include "platform/gtk/test_hooks.h"
#endif

namespace korvane::platform {

namespace {

#ifdef KORVANE_TEST_BUILD
// Test builds mark the view as controlled by automation, which WebKit requires of a view handed to
// a WebDriver session.
constexpr gboolean kControlledByAutomation = TRUE;
#else
constexpr gboolean kControlledByAutomation = FALSE;
#endif

WebKitUserContentManager* createContentManager(const app::ShellSetup& setup) {
  WebKitUserContentManager* contentManager = webkit_user_content_manager_new();
  // Each page script is added at document start in every frame, in the order the setup lists them,
  // so it runs before the page's own scripts.
  for (const std::string& source : setup.pageScripts()) {
    g_autoptr(WebKitUserScript) script = webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager, script);
  }
  return contentManager;
}

}  // namespace

void runApplication(const app::AppContext& context, const app::ShellSetup& setup) {
  g_autoptr(GError) error = nullptr;
  // No command line is read: GTK gets no arguments.
  if (!gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &error)) {
    throw PlatformError(error != nullptr ? error->message : "GTK could not be initialised");
  }

  g_autoptr(WebKitWebContext) webContext = gtk::createWebContext(context);
  g_autoptr(WebKitUserContentManager) contentManager = createContentManager(setup);
  // The view is built with g_object_new because the web context, the content manager and the
  // automation flag are construct-time properties.
  GtkWidget* webView = GTK_WIDGET(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", webContext, "user-content-manager", contentManager,
      "is-controlled-by-automation", kControlledByAutomation, nullptr));
  GtkWidget* window = gtk::createMainWindow(context, webView);

#ifdef KORVANE_TEST_BUILD
  gtk::allowAutomation(webContext, WEBKIT_WEB_VIEW(webView), window, context.identity);
  gtk::reportFirstFrame(contentManager);
#endif

  // The first page is loaded before the window is shown, and gtk_main then blocks until the
  // window's destroy handler quits the loop.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(webView), context.origin.urlOf(context.window.page).c_str());
  gtk_widget_show_all(window);
  gtk_main();
}

}  // namespace korvane::platform
