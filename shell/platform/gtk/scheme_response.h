// Answers to requests on the shell's own scheme.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace korvane::platform::gtk {

// Finishes `request` with status 200, `bytes` as the body and `contentType`
// both as the response's content type and as a header: fetch() sees no
// content type without the header.
void finishWithBytes(WebKitURISchemeRequest* request, std::string bytes, const std::string& contentType);

}  // namespace korvane::platform::gtk
