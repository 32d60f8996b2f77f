#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "files/client_file_table.h"

namespace korvane::platform::gtk {

// The handler of the local origin's scheme: every request is answered from the
// client file table, except the bridge's raw-body calls, which go to the bridge
// call handler. Must outlive the web context it is registered with.
class ClientScheme {
 public:
  using BridgeCallHandler = std::function<void(WebKitURISchemeRequest*)>;

  explicit ClientScheme(const files::ClientFileTable& table) : table_(table) {}
  ClientScheme(const ClientScheme&) = delete;
  ClientScheme& operator=(const ClientScheme&) = delete;

  // Registers the scheme as secure and CORS-enabled (not local, which would
  // refuse crossorigin module scripts).
  void registerWith(WebKitWebContext* webContext, const std::string& scheme);

  void setBridgeCallHandler(BridgeCallHandler handler) { bridgeCalls_ = std::move(handler); }

 private:
  static void answer(WebKitURISchemeRequest* request, gpointer self);
  void answerFileRequest(WebKitURISchemeRequest* request) const;

  const files::ClientFileTable& table_;
  BridgeCallHandler bridgeCalls_;
};

}  // namespace korvane::platform::gtk
