/*
 * Builds the addresses of the local origin and assembles the compiled-in application context. The
 * context is refused unless the window icon is a 16 by 16 image with pixel data.
 */
#include "app/app_context.h"

#include <stdexcept>

namespace korvane::app {

std::string LocalOrigin::urlOf(std::string_view page) const {
  std::string url;
  url.append(scheme).append("://").append(host).append("/").append(page);
  return url;
}

AppContext buildAppContext() {
  if (kWindowIcon.width != 16 || kWindowIcon.height != 16 || kWindowIcon.pixels == nullptr) {
    throw std::runtime_error("the compiled-in window icon is not a 16 x 16 image");
  }
  return AppContext{kIdentity, kMainWindow, kWindowIcon, kLocalOrigin, &files::kClientFiles};
}

}  // namespace korvane::app
