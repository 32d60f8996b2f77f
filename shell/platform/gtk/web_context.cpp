#include "platform/gtk/web_context.h"

#include <string>

#include "platform/gtk/client_scheme.h"

namespace korvane::platform::gtk {

WebKitWebContext* createWebContext(const app::AppContext& context) {
  const std::string identifier(context.identity.identifier);
  g_autofree char* dataDirectory = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
  g_autofree char* cacheDirectory = g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr);
  g_autoptr(WebKitWebsiteDataManager) dataManager = WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataDirectory,
                   "base-cache-directory", cacheDirectory, nullptr));
  WebKitWebContext* webContext = webkit_web_context_new_with_website_data_manager(dataManager);
  registerClientScheme(webContext, context);
  return webContext;
}

}  // namespace korvane::platform::gtk
