// Korvane desktop shell: one window whose web view shows the compiled-in client.

#include <cstdio>

#include "app/app_context.h"
#include "app/context_thread.h"
#include "app/shell_setup.h"
#include "platform/platform.h"

int main() {
  using namespace korvane;

  app::ShellSetup setup;
  app::prepareBridge(setup);
  app::registerExtensions(setup);
  app::installCommandHandler(setup);

  const app::AppContext context = app::buildContextOnThread(app::buildAppContext);

  try {
    platform::runApplication(context, setup);
  } catch (const platform::PlatformError& error) {
    std::fprintf(stderr, "korvane: %s\n", error.what());
    return 1;
  }
  return 0;
}
