#include "app/shell_setup.h"

namespace korvane::app {

std::vector<std::string> ShellSetup::pageScripts() const {
  std::vector<std::string> scripts;
  if (!bridgeScript.empty()) scripts.push_back(bridgeScript);
  for (const Extension& extension : extensions) {
    if (!extension.pageScript.empty()) scripts.push_back(extension.pageScript);
  }
  return scripts;
}

void prepareBridge(ShellSetup& setup) {
  // The bridge library supplies the key and the bridge script; until it is
  // linked in, the page gets no bridge object.
  setup.bridgeScript.clear();
}

void registerExtensions(ShellSetup& setup) {
  setup.extensions = {{"url-opener", {}}, {"dialogs", {}}, {"file-system", {}}};
}

void installCommandHandler(ShellSetup& setup) { setup.commands = AppCommands{}; }

}  // namespace korvane::app
