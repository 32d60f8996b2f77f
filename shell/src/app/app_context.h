#pragma once

#include <string>
#include <string_view>

#include "app/identity.h"
#include "app/window_description.h"
#include "app/window_icon.h"
#include "files/client_file_table.h"

namespace korvane::app {

// The local origin from which the shell serves the client files to its web view.
struct LocalOrigin {
  std::string_view scheme;
  std::string_view host;

  // The address of a page of the origin, e.g. "korvane://localhost/index.html".
  std::string urlOf(std::string_view page) const;
};

inline constexpr LocalOrigin kLocalOrigin{"korvane", "localhost"};

// Everything the application is built from, fixed at build time and assembled
// once at start-up.
struct AppContext {
  AppIdentity identity;
  WindowDescription window;
  RgbaImage windowIcon;
  LocalOrigin origin;
  const files::ClientFileTable* files;
};

// Assembles the context from the compiled-in parts. Throws std::runtime_error
// when a part is unusable.
AppContext buildAppContext();

}  // namespace korvane::app
