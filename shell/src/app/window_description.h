#pragma once

#include <string_view>

namespace korvane::app {

// The description of the one window the shell creates at start-up. Sizes are
// logical pixels of the window's inner area. Every other setting keeps the
// platform's default.
struct WindowDescription {
  std::string_view label;
  std::string_view page;
  std::string_view title;
  int width;
  int height;
  int minWidth;
  int minHeight;
  bool centered;
  bool resizable;
};

inline constexpr WindowDescription kMainWindow{
    "main", "index.html", "Korvane", 1100, 850, 900, 700, true, true};

}  // namespace korvane::app
