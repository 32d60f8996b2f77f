/*
 * Builds the top-level window from the window description: its title, its default size, a
 * minimum-size geometry hint, optional centring, resizability and the compiled-in icon. It then
 * adds the content and makes the window's destruction quit the GTK main loop.
 */
#include "platform/gtk/main_window.h"

#include <string>

namespace korvane::platform::gtk {

namespace {

void setWindowIcon(GtkWindow* window, const app::RgbaImage& icon) {
  g_autoptr(GdkPixbuf) pixbuf =
      gdk_pixbuf_new_from_data(icon.pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                               icon.width * 4, nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
}

}  // namespace

GtkWidget* createMainWindow(const app::AppContext& context, GtkWidget* content) {
  const app::WindowDescription& description = context.window;
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);

  const std::string title(description.title);
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_default_size(window, description.width, description.height);
  GdkGeometry limits{};
  limits.min_width = description.minWidth;
  limits.min_height = description.minHeight;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  if (description.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, description.resizable);
  setWindowIcon(window, context.windowIcon);

  gtk_container_add(GTK_CONTAINER(window), content);
  g_signal_connect(widget, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  return widget;
}

}  // namespace korvane::platform::gtk
