// The GTK back end: one GtkWindow holding one WebKitWebView, and the native
// operations of the bridge for that window.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "platform/gtk/bridge_transport.h"
#include "platform/gtk/client_scheme.h"
#include "platform/gtk/main_window.h"
#include "platform/gtk/message_box.h"
#include "platform/gtk/save_dialog.h"
#include "platform/gtk/web_context.h"
#include "platform/platform.h"
#ifdef KORVANE_TEST_BUILD
#include "platform/gtk/test_hooks.h"
#endif

namespace korvane::platform {

namespace {

#ifdef KORVANE_TEST_BUILD
// Test builds mark the view as controlled by automation, as WebKit requires for WebDriver
// sessions.
constexpr gboolean kControlledByAutomation = TRUE;
#else
constexpr gboolean kControlledByAutomation = FALSE;
#endif

WebKitUserContentManager* createContentManager(const app::ShellSetup& setup) {
  WebKitUserContentManager* contentManager = webkit_user_content_manager_new();
  // Page scripts go into every frame at document start, in the setup's order.
  for (const std::string& source : setup.pageScripts()) {
    g_autoptr(WebKitUserScript) script = webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager, script);
  }
  return contentManager;
}

// Runs the single window and provides the bridge's native operations. window_ is set only while
// run is inside the event loop, so dialogs and message boxes opened outside it get a null parent.
class GtkDesktop final : public Desktop {
 public:
  void run(const app::AppContext& context, const app::ShellSetup& setup, bridge::Bridge& bridge) override {
    g_autoptr(GError) error = nullptr;
    // No command line is read: GTK gets no arguments.
    if (!gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &error)) {
      throw PlatformError(error != nullptr ? error->message : "GTK could not be initialised");
    }
    // Message boxes are titled with the product name.
    messageTitle_ = std::string(context.identity.productName);

    // Declared before the web context so that it outlives it.
    gtk::ClientScheme scheme(*context.files);
    g_autoptr(WebKitWebContext) webContext = gtk::createWebContext(context);
    // The scheme is registered before the view exists, so the first page load already finds it.
    scheme.registerWith(webContext, std::string(context.origin.scheme));

    g_autoptr(WebKitUserContentManager) contentManager = createContentManager(setup);
    GtkWidget* webView = GTK_WIDGET(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", webContext, "user-content-manager", contentManager,
        "is-controlled-by-automation", kControlledByAutomation, nullptr));
    GtkWidget* window = gtk::createMainWindow(context, webView);
    window_ = GTK_WINDOW(window);

    // The transport and the scheme live on this stack frame for the whole event loop. The handler
    // below captures the transport by reference, which is only valid while this frame lives.
    gtk::BridgeTransport transport(bridge, WEBKIT_WEB_VIEW(webView), std::string(context.window.label));
    transport.listenForScriptMessages(contentManager);
    scheme.setBridgeCallHandler([&transport](WebKitURISchemeRequest* request) {
      transport.answerSchemeCall(request);
    });

#ifdef KORVANE_TEST_BUILD
    gtk::allowAutomation(webContext, WEBKIT_WEB_VIEW(webView), window, context.identity);
    gtk::reportFirstFrame(contentManager);
#endif

    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(webView), context.origin.urlOf(context.window.page).c_str());
    gtk_widget_show_all(window);
    gtk_main();
    // Once the loop has ended the window is gone, so later dialogs and boxes are opened without a
    // parent.
    window_ = nullptr;
    // Clearing the handler keeps the scheme from calling into the transport after this frame
    // returns; a bridge call then gets the bridge-unavailable error.
    scheme.setBridgeCallHandler(nullptr);
  }

  void showSaveDialog(const std::string& suggestedName,
                      std::function<void(std::optional<std::string>)> chosen) override {
#ifdef KORVANE_TEST_BUILD
    // Test builds can skip the dialog. The answer is still delivered from the event loop rather
    // than inside this call, as the real dialog's would be.
    if (auto answer = gtk::testSaveDialogAnswer(suggestedName)) {
      gtk::answerLater(std::move(chosen), std::move(*answer));
      return;
    }
#endif
    gtk::showSaveDialog(window_, suggestedName, std::move(chosen));
  }

  std::optional<bridge::WriteFailure> writeFile(const std::string& path,
                                                const std::vector<std::uint8_t>& bytes,
                                                const bridge::WriteOptions& options) override {
    return bridge::writeBytesToDisk(path, bytes, options);
  }

  std::optional<std::string> openUri(const std::string& uri) override {
    g_autoptr(GError) error = nullptr;
    // Gives no value on success and the launch error's text otherwise, with a fixed text when GIO
    // supplies none.
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return std::nullopt;
    return std::string(error != nullptr ? error->message : "no handler for the address");
  }

  void showMessage(const std::string& text) override {
    gtk::showMessageBox(window_, messageTitle_, text);
  }

 private:
  GtkWindow* window_ = nullptr;
  std::string messageTitle_;
};

}  // namespace

std::unique_ptr<Desktop> createDesktop() { return std::make_unique<GtkDesktop>(); }

}  // namespace korvane::platform
