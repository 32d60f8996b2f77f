// The page scripts under scripts/, compiled in at build time by
// embed_scripts.cmake. Still carrying their placeholders; see page_scripts.cpp.
#pragma once

#include <string_view>

namespace korvane::bridge::embedded {

extern const std::string_view bridgeScript;
extern const std::string_view linksScript;
extern const std::string_view dialogsScript;

}  // namespace korvane::bridge::embedded
