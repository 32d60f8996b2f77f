#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/app_commands.h"

namespace korvane::app {

// A native extension offered to the page, with the script it injects (if any).
struct Extension {
  std::string_view name;
  std::string pageScript;
};

// What start-up prepares before the application context exists: the bridge,
// the native extensions in their order, and the command handler.
struct ShellSetup {
  std::string bridgeScript;
  std::vector<Extension> extensions;
  AppCommands commands;

  // The scripts injected into every page before its own: the bridge script,
  // then each extension's script in registration order.
  std::vector<std::string> pageScripts() const;
};

// Draws the bridge key and prepares the bridge script.
void prepareBridge(ShellSetup& setup);
// Registers the URL opener, the dialogs and the file system, in that order.
void registerExtensions(ShellSetup& setup);
// Installs the handler of the application's own commands.
void installCommandHandler(ShellSetup& setup);

}  // namespace korvane::app
