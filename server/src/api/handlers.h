// Every request handler of the service, one small function each, grouped by
// resource area. routes.cpp binds them to methods and paths.
#pragma once

#include "api/service_context.h"
#include "http/exchange.h"

namespace korvane {

// auth.cpp
ApiResponse handle_login(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_register(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_me(ServiceContext& context, const ApiRequest& request);

// settings.cpp
ApiResponse handle_get_settings(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_put_settings(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_upload_logo(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_delete_logo(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_get_logo(ServiceContext& context, const ApiRequest& request);

// messages.cpp
ApiResponse handle_list_messages(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_send_message(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_mark_read(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_list_recipients(ServiceContext& context, const ApiRequest& request);
ApiResponse handle_list_sent(ServiceContext& context, const ApiRequest& request);

// web.cpp
ApiResponse handle_privacy_page(ServiceContext& context, const ApiRequest& request);
// Files of the web app; unknown paths get index.html, unknown /api paths 404.
ApiResponse handle_web_file(ServiceContext& context, const ApiRequest& request);
// Any path that no route takes with the request's method.
ApiResponse handle_unknown_path(ServiceContext& context, const ApiRequest& request);

}  // namespace korvane
