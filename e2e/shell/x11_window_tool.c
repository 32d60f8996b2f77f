/* What the shell end-to-end tests need of X11 beyond xdotool, which cannot read
 * size hints or ask a window to close the way a window manager does.
 *
 *   x11_window_tool min-size <window id>  prints "<width> <height>" from WM_NORMAL_HINTS
 *   x11_window_tool close <window id>     sends WM_DELETE_WINDOW (the title bar's close) */

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int print_min_size(Display *display, Window window) {
  XSizeHints hints;
  long supplied = 0;
  if (!XGetWMNormalHints(display, window, &hints, &supplied) || !(hints.flags & PMinSize)) {
    fprintf(stderr, "window has no minimum size hint\n");
    return 1;
  }
  printf("%d %d\n", hints.min_width, hints.min_height);
  return 0;
}

static int request_close(Display *display, Window window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: x11_window_tool min-size|close <window id>\n");
    return 2;
  }
  Display *display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  Window window = (Window)strtoul(argv[2], NULL, 0);
  int status = 2;
  if (strcmp(argv[1], "min-size") == 0) status = print_min_size(display, window);
  if (strcmp(argv[1], "close") == 0) status = request_close(display, window);
  XCloseDisplay(display);
  return status;
}
