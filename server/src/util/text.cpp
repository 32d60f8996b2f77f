/*
 * Holds UTF-8 input helpers. utf8_length counts code points by skipping continuation bytes. trim
 * peels ASCII white space and the three-byte ideographic space off both ends. is_hex_color checks
 * the #rrggbb form.
 */
#include "util/text.h"

namespace korvane {

std::size_t utf8_length(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char byte : text) {
    // Continuation bytes (10xxxxxx) do not start a code point.
    if ((byte & 0xC0) != 0x80) ++count;
  }
  return count;
}

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string trim(std::string_view text) {
  bool changed = true;
  // Each pass removes at most one space from each end and repeats while something changed. For
  // example, a tab plus an ideographic space in front takes two passes.
  while (changed && !text.empty()) {
    changed = false;
    if (is_ascii_space(text.front())) {
      text.remove_prefix(1);
      changed = true;
    } else if (text.substr(0, kIdeographicSpace.size()) == kIdeographicSpace) {
      text.remove_prefix(kIdeographicSpace.size());
      changed = true;
    }
    // Stripping the front can empty the text, as with a lone space, and back() on an empty view is
    // undefined.
    if (text.empty()) break;
    if (is_ascii_space(text.back())) {
      text.remove_suffix(1);
      changed = true;
    } else if (text.size() >= kIdeographicSpace.size() &&
               text.substr(text.size() - kIdeographicSpace.size()) == kIdeographicSpace) {
      text.remove_suffix(kIdeographicSpace.size());
      changed = true;
    }
  }
  return std::string(text);
}

bool is_hex_color(std::string_view text) {
  // "#1a2B3c" passes, while "#abc" and "1a2B3c" fail the length or # test.
  if (text.size() != 7 || text[0] != '#') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

}  // namespace korvane
