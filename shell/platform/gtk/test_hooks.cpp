/*
 * Test-only hooks. One lets a WebDriver automation session attach to the window's existing web
 * view and learn the application's name and version. Another prints a first-frame timestamp on
 * standard output, triggered through a script message. The last two answer the save dialog from a
 * folder named in the environment, on a later turn of the event loop.
 */
#include "platform/gtk/test_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace korvane::platform::gtk {

namespace {

struct AutomationTarget {
  WebKitWebView* webView;
  std::string name;
  const app::AppIdentity* identity;
};

// Every create-web-view request of a session gets this same view, so the session drives the one
// window instead of opening new ones.
WebKitWebView* handOverWebView(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomationTarget*>(data)->webView;
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* target = static_cast<AutomationTarget*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, target->name.c_str());
  webkit_application_info_set_version(info, target->identity->versionMajor,
                                      target->identity->versionMinor, target->identity->versionPatch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(handOverWebView), target);
}

void onFirstFrame(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  // The timestamp from g_get_real_time is in microseconds since the epoch. Standard output is
  // flushed so that a process reading the pipe sees the line at once.
  std::printf("first-frame %lld\n", static_cast<long long>(g_get_real_time()));
  std::fflush(stdout);
}

}  // namespace

void allowAutomation(WebKitWebContext* webContext, WebKitWebView* webView, GtkWidget* window,
                     const app::AppIdentity& identity) {
  webkit_web_context_set_automation_allowed(webContext, TRUE);
  // Lives as long as the process: the session may ask for the view at any time.
  auto* target = new AutomationTarget{webView, std::string(identity.productName), &identity};
  g_signal_connect(webContext, "automation-started", G_CALLBACK(onAutomationStarted), target);
  // A close request on the view destroys the window, and the window's destroy handler then quits
  // the main loop.
  g_signal_connect_swapped(webView, "close", G_CALLBACK(gtk_widget_destroy), window);
}

void reportFirstFrame(WebKitUserContentManager* contentManager) {
  if (std::getenv("KORVANE_REPORT_FIRST_FRAME") == nullptr) return;
  webkit_user_content_manager_register_script_message_handler(contentManager, "korvaneFirstFrame");
  g_signal_connect(contentManager, "script-message-received::korvaneFirstFrame",
                   G_CALLBACK(onFirstFrame), nullptr);
  g_autoptr(WebKitUserScript) script = webkit_user_script_new(
      "requestAnimationFrame(() => window.webkit.messageHandlers.korvaneFirstFrame.postMessage(''));",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
      nullptr);
  webkit_user_content_manager_add_script(contentManager, script);
}

std::optional<std::string> testSaveDialogAnswer(const std::string& suggestedName) {
  const char* folder = std::getenv("KORVANE_TEST_SAVE_DIR");
  if (folder == nullptr || *folder == '\0') return std::nullopt;
  // Only the name: a suggested name cannot lead out of the folder.
  g_autofree char* name = g_path_get_basename(suggestedName.c_str());
  g_autofree char* path = g_build_filename(folder, name, nullptr);
  return std::string(path);
}

void answerLater(std::function<void(std::optional<std::string>)> chosen, std::string path) {
  struct Answer {
    std::function<void(std::optional<std::string>)> chosen;
    std::string path;
  };
  // g_idle_add_once runs the callback once, on the main loop. The heap record holding the callback
  // and the path is adopted and freed inside it.
  g_idle_add_once(
      [](gpointer data) {
        std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
        answer->chosen(std::move(answer->path));
      },
      new Answer{std::move(chosen), std::move(path)});
}

}  // namespace korvane::platform::gtk
