/*
 * Turns a request target into a table key with requestKey, then resolveRequest tries that key and
 * two page-style variants before falling back to the entry document.
 */
#include "files/request_path.h"

#include "common/percent_decode.h"

namespace korvane::files {

std::string requestKey(std::string_view target) {
  std::string_view path = target.substr(0, target.find_first_of("?#"));
  // The slash is dropped before decoding, so "/a%2F" keeps its decoded slash and "/guide//"
  // becomes "/guide/", which no candidate matches.
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string key = percentDecode(path);
  if (key.empty()) return std::string(kEntryDocumentPath);
  if (key.front() != '/') key.insert(key.begin(), '/');
  return key;
}

ResolvedRequest resolveRequest(const ClientFileTable& table, std::string_view target) {
  // The key is kept even when the entry document answers, so a caller can name what was asked for.
  ResolvedRequest resolved{requestKey(target)};
  for (const std::string& candidate :
       {resolved.key, resolved.key + ".html", resolved.key + "/index.html"}) {
    if ((resolved.entry = table.find(candidate))) return resolved;
  }
  resolved.entry = table.find(kEntryDocumentPath);
  return resolved;
}

}  // namespace korvane::files
