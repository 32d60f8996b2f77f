/*
 * Creates the web context with a website data manager rooted in the user's data and cache folders,
 * each joined with the application identifier. With the default XDG folders, an identifier of
 * "com.example.notes" gives "~/.local/share/com.example.notes" and "~/.cache/com.example.notes".
 */
#include "platform/gtk/web_context.h"

#include <string>

namespace korvane::platform::gtk {

WebKitWebContext* createWebContext(const app::AppContext& context) {
  const std::string identifier(context.identity.identifier);
  g_autofree char* dataDirectory = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
  g_autofree char* cacheDirectory = g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr);
  g_autoptr(WebKitWebsiteDataManager) dataManager = WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataDirectory,
                   "base-cache-directory", cacheDirectory, nullptr));
  return webkit_web_context_new_with_website_data_manager(dataManager);
}

}  // namespace korvane::platform::gtk
