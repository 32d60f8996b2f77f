/*
 * Serves the local origin's scheme. A request whose path the bridge recognises goes to the
 * installed bridge call handler, and fails when none is set. Any other request is resolved against
 * the client file table from its request target, decoded, and finished with its bytes and a
 * content type taken from the resolved entry's path. Every failure finishes the request with a GIO
 * not-found error that carries a readable message.
 */
#include "platform/gtk/client_scheme.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/bridge.h"
#include "files/content_type.h"
#include "files/request_path.h"
#include "platform/gtk/scheme_response.h"

namespace korvane::platform::gtk {

namespace {

// The request target of an address: everything after the authority.
std::string_view requestTarget(std::string_view uri) {
  const std::size_t schemeEnd = uri.find("://");
  if (schemeEnd == std::string_view::npos) return "/";
  const std::size_t pathStart = uri.find_first_of("/?#", schemeEnd + 3);
  return pathStart == std::string_view::npos ? std::string_view("/") : uri.substr(pathStart);
}

void finishWithError(WebKitURISchemeRequest* request, const std::string& message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
}

}  // namespace

void ClientScheme::registerWith(WebKitWebContext* webContext, const std::string& scheme) {
  webkit_web_context_register_uri_scheme(webContext, scheme.c_str(), &ClientScheme::answer, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(webContext);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void ClientScheme::answer(WebKitURISchemeRequest* request, gpointer self) {
  auto* scheme = static_cast<ClientScheme*>(self);
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path != nullptr && bridge::isBridgePath(path)) {
    // The handler is set after construction and cleared when the desktop's run ends, so a bridge
    // call can arrive with none installed.
    if (scheme->bridgeCalls_) {
      scheme->bridgeCalls_(request);
    } else {
      finishWithError(request, "the bridge is not available");
    }
    return;
  }
  scheme->answerFileRequest(request);
}

void ClientScheme::answerFileRequest(WebKitURISchemeRequest* request) const {
  const files::ResolvedRequest resolved =
      files::resolveRequest(table_, requestTarget(webkit_uri_scheme_request_get_uri(request)));
  if (resolved.entry == nullptr) {
    finishWithError(request, "no client file for " + resolved.key + " and no entry document " +
                                 std::string(files::kEntryDocumentPath));
    return;
  }

  std::string bytes;
  try {
    bytes = files::decodeEntry(*resolved.entry);
  } catch (const std::exception& error) {
    finishWithError(request, error.what());
    return;
  }
  finishWithBytes(request, std::move(bytes), std::string(files::contentTypeForPath(resolved.entry->path)));
}

}  // namespace korvane::platform::gtk
