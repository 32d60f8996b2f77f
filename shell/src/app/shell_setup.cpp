/*
 * Fills a ShellSetup in an order the code depends on: prepareBridge stores the bridge's three
 * scripts, registerExtensions then copies two of them into the extension list, and pageScripts
 * reads everything back in injection order.
 */
#include "app/shell_setup.h"

#include <stdexcept>

#include "bridge/bridge.h"

namespace korvane::app {

std::vector<std::string> ShellSetup::pageScripts() const {
  std::vector<std::string> scripts;
  if (!bridgeScript.empty()) scripts.push_back(bridgeScript);
  for (const Extension& extension : extensions) {
    // Empty scripts are skipped, so the script-less file-system extension adds nothing to the
    // list.
    if (!extension.pageScript.empty()) scripts.push_back(extension.pageScript);
  }
  return scripts;
}

void prepareBridge(ShellSetup& setup) {
  setup.bridgeKey = bridge::generateBridgeKey();
  std::vector<std::string> scripts = bridge::pageScripts(setup.bridgeKey);
  if (scripts.size() != 3) throw std::runtime_error("the bridge did not supply its three page scripts");
  setup.bridgeScript = std::move(scripts[0]);
  setup.linkScript = std::move(scripts[1]);
  setup.dialogsScript = std::move(scripts[2]);
}

void registerExtensions(ShellSetup& setup) {
  setup.extensions = {
      {"url-opener", setup.linkScript}, {"dialogs", setup.dialogsScript}, {"file-system", {}}};
}

}  // namespace korvane::app
