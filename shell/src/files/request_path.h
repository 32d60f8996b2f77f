#pragma once

#include <string>
#include <string_view>

#include "files/client_file_table.h"

namespace korvane::files {

// The table key a request target names before any fall-back: query and fragment
// dropped, one trailing "/" dropped, escapes decoded, the empty path meaning the
// entry document.
std::string requestKey(std::string_view target);

// The outcome of resolving a request target against the table.
struct ResolvedRequest {
  std::string key;                       // the key the request named
  const ClientFileEntry* entry{nullptr};  // the file to serve; nullptr if none
};

// Resolves a request target ("/path?query#fragment") to the file that answers it:
// the key, then key + ".html", then key + "/index.html", then the entry document.
ResolvedRequest resolveRequest(const ClientFileTable& table, std::string_view target);

}  // namespace korvane::files
