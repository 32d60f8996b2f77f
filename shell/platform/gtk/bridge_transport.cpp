#include "platform/gtk/bridge_transport.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/scheme_response.h"

namespace korvane::platform::gtk {

namespace {

// Turns a reply into the value a script message's promise resolves with.
// WebKit crashes on a NULL reply value, so "nothing" is `undefined`.
void sendScriptReply(WebKitScriptMessageReply* reply, JSCContext* js, const bridge::Reply& answer) {
  if (!answer.ok) {
    webkit_script_message_reply_return_error_message(reply, answer.error.c_str());
    return;
  }
  JSCValue* value = answer.resultJson ? jsc_value_new_from_json(js, answer.resultJson->c_str()) : nullptr;
  if (value == nullptr) value = jsc_value_new_undefined(js);
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

void finishSchemeCall(WebKitURISchemeRequest* request, const bridge::Reply& reply) {
  finishWithBytes(request, bridge::schemeReplyBody(reply), std::string(bridge::kSchemeReplyContentType));
}

std::vector<std::pair<std::string, std::string>> headersOf(WebKitURISchemeRequest* request) {
  std::vector<std::pair<std::string, std::string>> headers;
  SoupMessageHeaders* soupHeaders = webkit_uri_scheme_request_get_http_headers(request);
  if (soupHeaders == nullptr) return headers;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soupHeaders);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) headers.emplace_back(name, value);
  return headers;
}

// A raw-body call while its body is being read.
struct PendingSchemeCall {
  bridge::Bridge* bridge = nullptr;
  WebKitURISchemeRequest* request = nullptr;  // owned reference
  std::string windowLabel;
  bool fromOwnContent = false;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  GInputStream* body = nullptr;  // owned reference
  std::vector<std::uint8_t> bytes;
  std::size_t filled = 0;

  ~PendingSchemeCall() {
    if (body != nullptr) g_object_unref(body);
    if (request != nullptr) g_object_unref(request);
  }
};

// Room for a whole body part in the first read, plus a little so that the
// read that finds the end needs no larger buffer. Longer bodies (sent whole by
// a caller other than the bridge script) double the buffer as they come.
constexpr std::size_t kFirstReadSize = bridge::kBodyPartSize + 64 * 1024;

void dispatchSchemeCall(std::unique_ptr<PendingSchemeCall> call) {
  call->bytes.resize(call->filled);
  bridge::Request request = bridge::parseSchemeRequest(call->path, call->headers, std::move(call->bytes));
  request.windowLabel = call->windowLabel;
  request.fromOwnContent = call->fromOwnContent;
  bridge::Bridge* bridge = call->bridge;
  auto* schemeRequest = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(call->request));
  call.reset();
  bridge->handle(request, [schemeRequest](bridge::Reply reply) {
    finishSchemeCall(schemeRequest, reply);
    g_object_unref(schemeRequest);
  });
}

void readMoreBody(std::unique_ptr<PendingSchemeCall> call);

void onBodyChunk(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingSchemeCall> call(static_cast<PendingSchemeCall*>(data));
  g_autoptr(GError) error = nullptr;
  const gssize read = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  if (read < 0) {
    finishSchemeCall(call->request, bridge::Reply::failure(std::string("cannot read the request body: ") +
                                                           error->message));
    return;
  }
  if (read == 0) {
    dispatchSchemeCall(std::move(call));
    return;
  }
  call->filled += static_cast<std::size_t>(read);
  readMoreBody(std::move(call));
}

void readMoreBody(std::unique_ptr<PendingSchemeCall> call) {
  if (call->filled == call->bytes.size()) call->bytes.resize(std::max(kFirstReadSize, 2 * call->bytes.size()));
  std::uint8_t* target = call->bytes.data() + call->filled;
  const std::size_t room = call->bytes.size() - call->filled;
  PendingSchemeCall* pending = call.release();
  g_input_stream_read_async(pending->body, target, room, G_PRIORITY_DEFAULT, nullptr, onBodyChunk, pending);
}

}  // namespace

void BridgeTransport::listenForScriptMessages(WebKitUserContentManager* contentManager) {
  const std::string name(bridge::kMessageHandlerName);
  webkit_user_content_manager_register_script_message_handler_with_reply(contentManager, name.c_str(),
                                                                         nullptr);
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect(contentManager, signal.c_str(), G_CALLBACK(&BridgeTransport::onScriptMessage), this);
}

gboolean BridgeTransport::onScriptMessage(WebKitUserContentManager*, JSCValue* value,
                                          WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<BridgeTransport*>(self)->handleScriptMessage(value, reply);
  return TRUE;
}

void BridgeTransport::handleScriptMessage(JSCValue* value, WebKitScriptMessageReply* reply) {
  std::optional<bridge::Request> request;
  if (jsc_value_is_string(value)) {
    g_autofree char* text = jsc_value_to_string(value);
    request = bridge::parseScriptMessage(text);
  }
  if (!request) {
    webkit_script_message_reply_return_error_message(reply, std::string(bridge::kMalformedMessageText).c_str());
    return;
  }
  // Script messages do not say which frame sent them; the bridge script only
  // exists in frames of the own origin, and the view must show that origin.
  const char* pageUri = webkit_web_view_get_uri(webView_);
  request->windowLabel = windowLabel_;
  request->fromOwnContent = pageUri != nullptr && bridge::isOwnContent(pageUri);

  JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  webkit_script_message_reply_ref(reply);
  bridge_.handle(*request, [reply, js](bridge::Reply answer) {
    sendScriptReply(reply, js, answer);
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  });
}

void BridgeTransport::answerSchemeCall(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method == nullptr || g_strcmp0(method, "POST") != 0) {
    finishSchemeCall(request, bridge::Reply::failure("bridge calls are POST requests"));
    return;
  }
  auto call = std::make_unique<PendingSchemeCall>();
  call->bridge = &bridge_;
  call->request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
  call->path = webkit_uri_scheme_request_get_path(request);
  call->headers = headersOf(request);
  // Only this view's requests come from the window. A request from another
  // origin carries an Origin header naming it; WebKit sends none with a
  // same-origin request to a custom scheme, and then the page is the one the
  // view shows.
  if (webkit_uri_scheme_request_get_web_view(request) == webView_) call->windowLabel = windowLabel_;
  const std::string* origin = nullptr;
  for (const auto& [name, value] : call->headers) {
    if (g_ascii_strcasecmp(name.c_str(), "Origin") == 0) origin = &value;
  }
  const char* pageUri = webkit_web_view_get_uri(webView_);
  call->fromOwnContent = origin != nullptr ? bridge::isOwnContent(*origin)
                                           : pageUri != nullptr && bridge::isOwnContent(pageUri);

  call->body = webkit_uri_scheme_request_get_http_body(request);
  if (call->body == nullptr) {
    dispatchSchemeCall(std::move(call));
    return;
  }
  readMoreBody(std::move(call));
}

}  // namespace korvane::platform::gtk
