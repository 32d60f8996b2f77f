/* What the shell end-to-end tests need of X11 beyond xdotool, which cannot read
 * size hints or ask a window to close the way a window manager does.
 *
 *   x11_window_tool min-size <window id>  prints "<width> <height>" from WM_NORMAL_HINTS
 *   x11_window_tool close <window id>     sends WM_DELETE_WINDOW (the title bar's close)
 *   x11_window_tool icon-sizes <window id> prints "<width>x<height>" per image in _NET_WM_ICON */

#include <X11/Xlib.h>
#include <X11/Xatom.h>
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

static int print_icon_sizes(Display *display, Window window) {
  Atom type;
  int format;
  unsigned long count = 0, remaining = 0;
  unsigned char *data = NULL;
  Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  if (XGetWindowProperty(display, window, icon, 0, 1 << 24, False, XA_CARDINAL, &type, &format, &count,
                         &remaining, &data) != Success || data == NULL || format != 32) {
    fprintf(stderr, "window has no icon\n");
    return 1;
  }
  /* 32-bit properties come back as longs: width, height, then width * height pixels. */
  const unsigned long *values = (const unsigned long *)data;
  for (unsigned long i = 0; i + 2 <= count;) {
    unsigned long width = values[i], height = values[i + 1];
    printf("%lux%lu\n", width, height);
    i += 2 + width * height;
  }
  XFree(data);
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
    fprintf(stderr, "usage: x11_window_tool min-size|close|icon-sizes <window id>\n");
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
  if (strcmp(argv[1], "icon-sizes") == 0) status = print_icon_sizes(display, window);
  XCloseDisplay(display);
  return status;
}
