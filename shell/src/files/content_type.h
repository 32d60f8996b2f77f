#pragma once

#include <string_view>

namespace korvane::files {

// The content type served for a client file, chosen by its extension. Module
// scripts are refused by the web view unless they carry a script type.
std::string_view contentTypeForPath(std::string_view path);

}  // namespace korvane::files
