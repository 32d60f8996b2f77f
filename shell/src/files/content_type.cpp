/*
 * Maps a file path to the content type served with it by testing a fixed table of extensions as
 * suffixes, in table order, first match wins, with a generic binary type when none matches.
 */
#include "files/content_type.h"

#include <array>
#include <utility>

namespace korvane::files {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTypesByExtension{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".webmanifest", "application/manifest+json"},
    {".json", "application/json"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".txt", "text/plain"},
}};

// The size check keeps the subtraction from wrapping below zero; the comparison is case-sensitive.
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string_view contentTypeForPath(std::string_view path) {
  for (const auto& [extension, type] : kTypesByExtension) {
    // Only the end of the path counts, so "/archive.html.gz" finds no match and "/js" fails ".js"
    // for lack of a dot.
    if (endsWith(path, extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace korvane::files
