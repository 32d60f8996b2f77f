#pragma once

#include <stdexcept>

#include "app/app_context.h"
#include "app/shell_setup.h"

// The boundary between the shell and a windowing back end. A back end creates
// the window described by the context, serves the client files under the local
// origin, injects the page scripts, and runs the event loop until the window is
// closed. One back end is linked into each executable.
namespace korvane::platform {

// The toolkit or the web view could not start; the text is the platform's own.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the application from the context and runs it; returns when the window
// has been closed. Throws PlatformError when it cannot start, before any window
// is shown.
void runApplication(const app::AppContext& context, const app::ShellSetup& setup);

}  // namespace korvane::platform
