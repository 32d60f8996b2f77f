#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "bridge/bridge.h"

namespace korvane::platform::gtk {

// Carries the page's bridge calls from one web view to the bridge and the
// replies back: JSON calls as script messages with reply, raw-body calls as
// POST requests to the local origin's scheme. The window label and whether the
// caller is the shell's own content are decided here, never by the page.
class BridgeTransport {
 public:
  BridgeTransport(bridge::Bridge& bridge, WebKitWebView* webView, std::string windowLabel)
      : bridge_(bridge), webView_(webView), windowLabel_(std::move(windowLabel)) {}
  BridgeTransport(const BridgeTransport&) = delete;
  BridgeTransport& operator=(const BridgeTransport&) = delete;

  // Registers the script message handler (with reply) of the JSON calls.
  void listenForScriptMessages(WebKitUserContentManager* contentManager);

  // Answers one raw-body call made to the local origin's scheme.
  void answerSchemeCall(WebKitURISchemeRequest* request);

 private:
  static gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer self);
  void handleScriptMessage(JSCValue* value, WebKitScriptMessageReply* reply);

  bridge::Bridge& bridge_;
  WebKitWebView* webView_;
  std::string windowLabel_;
};

}  // namespace korvane::platform::gtk
