/* A bare WebKitGTK window of the same size loading a blank page: the baseline
 * for the shell's start-up time and memory. Prints "first-frame <microseconds
 * since the epoch>" at the page's first animation frame, like korvane-test does
 * when KORVANE_REPORT_FIRST_FRAME is set. Closes itself when the page asks. */

#include <gtk/gtk.h>
#include <stdio.h>
#include <webkit2/webkit2.h>

static void on_first_frame(WebKitUserContentManager *manager, WebKitJavascriptResult *result,
                           gpointer data) {
  (void)manager;
  (void)result;
  (void)data;
  printf("first-frame %lld\n", (long long)g_get_real_time());
  fflush(stdout);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "korvaneFirstFrame");
  g_signal_connect(content, "script-message-received::korvaneFirstFrame",
                   G_CALLBACK(on_first_frame), NULL);
  WebKitUserScript *script = webkit_user_script_new(
      "requestAnimationFrame(() => window.webkit.messageHandlers.korvaneFirstFrame.postMessage(''));",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 850);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget *view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title>blank</title>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
