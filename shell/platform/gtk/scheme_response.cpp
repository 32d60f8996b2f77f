/*
 * Finishes a scheme request with a 200 response whose body is served from memory without copying
 * the bytes.
 */
#include "platform/gtk/scheme_response.h"

#include <libsoup/soup.h>

#include <utility>

namespace korvane::platform::gtk {

void finishWithBytes(WebKitURISchemeRequest* request, std::string bytes, const std::string& contentType) {
  const gsize size = bytes.size();
  // The string is moved to the heap so its buffer outlives this call. The GBytes free function
  // deletes it once the last reference to the body is dropped.
  auto* owned = new std::string(std::move(bytes));
  g_autoptr(GBytes) body = g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);

  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, SOUP_STATUS_OK, nullptr);
  webkit_uri_scheme_response_set_content_type(response, contentType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", contentType.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace korvane::platform::gtk
