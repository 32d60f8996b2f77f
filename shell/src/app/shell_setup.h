#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::app {

// A native extension offered to the page, with the script it injects (if any).
struct Extension {
  std::string_view name;
  std::string pageScript;
};

// What start-up prepares before the application context exists: the bridge key
// with the bridge's page scripts, and the native extensions in their order.
struct ShellSetup {
  std::string bridgeKey;  // drawn afresh at every start; never logged
  std::string bridgeScript;
  std::string linkScript;
  std::string dialogsScript;
  std::vector<Extension> extensions;

  // The scripts injected into every frame before the page's own: the bridge
  // script, then each extension's script in registration order.
  std::vector<std::string> pageScripts() const;
};

// Draws the bridge key and prepares the bridge's page scripts. Throws
// std::runtime_error when the system's secure random source does not answer.
void prepareBridge(ShellSetup& setup);
// Registers the URL opener (with the link script), the dialogs (with the
// dialogs' script) and the file system, in that order.
void registerExtensions(ShellSetup& setup);

}  // namespace korvane::app
