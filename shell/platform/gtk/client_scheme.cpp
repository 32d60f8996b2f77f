#include "platform/gtk/client_scheme.h"

#include <libsoup/soup.h>

#include <exception>
#include <string>
#include <string_view>

#include "bridge/bridge.h"
#include "files/content_type.h"
#include "files/request_path.h"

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
  const std::string contentType(files::contentTypeForPath(resolved.entry->path));
  const gsize size = bytes.size();
  auto* owned = new std::string(std::move(bytes));
  g_autoptr(GBytes) body = g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);

  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, SOUP_STATUS_OK, nullptr);
  webkit_uri_scheme_response_set_content_type(response, contentType.c_str());
  // The content type must also be a header, or fetch() sees none.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", contentType.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace korvane::platform::gtk
