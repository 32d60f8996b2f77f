// Korvane desktop shell: one window whose web view shows the compiled-in client.

#include <cstdio>
#include <exception>

#include "app/app_context.h"
#include "app/context_thread.h"
#include "app/shell_setup.h"
#include "bridge/bridge.h"
#include "platform/platform.h"

int main() {
  using namespace korvane;

  app::ShellSetup setup;
  try {
    app::prepareBridge(setup);
    app::registerExtensions(setup);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "korvane: %s\n", error.what());
    return 1;
  }
  // The command handler: every page call goes through the bridge.
  const std::unique_ptr<platform::Desktop> desktop = platform::createDesktop();
  bridge::Bridge commands(setup.bridgeKey, *desktop);

  const app::AppContext context = app::buildContextOnThread(app::buildAppContext);

  try {
    desktop->run(context, setup, commands);
  } catch (const platform::PlatformError& error) {
    std::fprintf(stderr, "korvane: %s\n", error.what());
    return 1;
  }
  return 0;
}
