#pragma once

namespace korvane::app {

// An image as straight (non-premultiplied) RGBA rows, 4 bytes per pixel.
struct RgbaImage {
  int width;
  int height;
  const unsigned char* pixels;
};

// The window's own icon: the 16 x 16 application icon, generated at build time.
extern const RgbaImage kWindowIcon;

}  // namespace korvane::app
