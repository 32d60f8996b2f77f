#pragma once

#include <string_view>

namespace korvane::app {

// The application's identity, fixed at build time. The identifier also names
// the per-user folders where the web view keeps its profile.
struct AppIdentity {
  std::string_view productName;
  std::string_view version;
  int versionMajor;
  int versionMinor;
  int versionPatch;
  std::string_view identifier;
};

inline constexpr AppIdentity kIdentity{"Korvane", "0.4.0", 0, 4, 0, "com.korvane.windows"};

}  // namespace korvane::app
