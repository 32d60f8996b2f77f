/*
 * Lists every route as a method, a whole-path regular expression and a handler. The list is built
 * once on first call and returned by reference after that. Order matters: the specific /api paths
 * come before the "/.*" entries, which catch the rest. So a GET on an unknown path reaches
 * handle_web_file, and other methods reach handle_unknown_path.
 */
#include "api/routes.h"

#include "api/handlers.h"

namespace korvane {

const std::vector<Route>& service_routes() {
  // The (\d+) group in the mark-read pattern is what handle_mark_read reads as its first path
  // parameter.
  static const std::vector<Route> routes = {
      {Method::Post, "/api/auth/login", handle_login},
      {Method::Post, "/api/auth/register", handle_register},
      {Method::Get, "/api/me", handle_me},

      {Method::Get, "/api/settings", handle_get_settings},
      {Method::Put, "/api/settings", handle_put_settings},
      {Method::Get, "/api/settings/logo", handle_get_logo},
      {Method::Post, "/api/settings/logo", handle_upload_logo},
      {Method::Delete, "/api/settings/logo", handle_delete_logo},

      {Method::Get, "/api/messages", handle_list_messages},
      {Method::Post, "/api/messages", handle_send_message},
      {Method::Get, "/api/messages/recipients", handle_list_recipients},
      {Method::Get, "/api/messages/sent", handle_list_sent},
      {Method::Post, R"(/api/messages/(\d+)/read)", handle_mark_read},

      {Method::Get, "/privacy", handle_privacy_page},
      {Method::Get, "/.*", handle_web_file},
      // Any other method on any other path: 404 with a detail.
      {Method::Post, "/.*", handle_unknown_path},
      {Method::Put, "/.*", handle_unknown_path},
      {Method::Delete, "/.*", handle_unknown_path},
      {Method::Patch, "/.*", handle_unknown_path},
  };
  return routes;
}

}  // namespace korvane
