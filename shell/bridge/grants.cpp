/*
 * Checks bridge requests against the fixed grant list of the window `main`, and matches URLs
 * against the opener scope with a case-insensitive glob that isUrlInScope builds on.
 */
#include "grants.h"

#include <algorithm>

namespace korvane::bridge {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool isGranted(const Request& request) {
  // Both conditions must hold before the list is searched, and the command name itself is compared
  // exactly, case included.
  if (request.windowLabel != kMainWindowLabel || !request.fromOwnContent) return false;
  return std::find(kMainWindowGrants.begin(), kMainWindowGrants.end(), request.command) !=
         kMainWindowGrants.end();
}

std::string notAllowedByAcl(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

bool isUrlInScope(std::string_view url) {
  return std::any_of(kOpenUrlScope.begin(), kOpenUrlScope.end(),
                     [url](std::string_view pattern) { return globMatchIgnoringCase(pattern, url); });
}

bool globMatchIgnoringCase(std::string_view pattern, std::string_view text) {
  // Greedy matching with backtracking to the last star: linear in practice.
  std::size_t p = 0, t = 0;
  std::size_t starAt = std::string_view::npos, resumeText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeText = t;
    } else if (p < pattern.size() && lowerAscii(pattern[p]) == lowerAscii(text[t])) {
      ++p;
      ++t;
    } else if (starAt != std::string_view::npos) {
      // On a mismatch after a star, the star takes one more character. For "a*c" against "abd", c
      // is retried at t = 2 and then at t = 3; the text runs out with p = 2, so the match is
      // false.
      p = starAt + 1;
      t = ++resumeText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace korvane::bridge
