#pragma once

#include <memory>
#include <stdexcept>

#include "app/app_context.h"
#include "app/shell_setup.h"
#include "bridge/bridge.h"

// The boundary between the shell and a windowing back end. A back end offers the
// bridge's native operations for its window, and builds and runs the application:
// it creates the window described by the context, serves the client files under
// the local origin, injects the page scripts, carries the page's bridge calls to
// the bridge, and runs the event loop until the window is closed. One back end is
// linked into each executable.
namespace korvane::platform {

// The toolkit or the web view could not start; the text is the platform's own.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Desktop : public bridge::Platform {
 public:
  // Builds the application from the context and runs it; returns when the
  // window has been closed. Throws PlatformError when it cannot start, before
  // any window is shown.
  virtual void run(const app::AppContext& context, const app::ShellSetup& setup,
                   bridge::Bridge& bridge) = 0;
};

// The back end of this build. Touches no toolkit until `run`.
std::unique_ptr<Desktop> createDesktop();

}  // namespace korvane::platform
