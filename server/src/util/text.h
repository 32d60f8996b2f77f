// Small text helpers for user input. Input strings are valid UTF-8 (the JSON
// parser refuses anything else).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// Number of Unicode code points, which is how every length limit is counted.
std::size_t utf8_length(std::string_view text);

// The text without ASCII white space and ideographic spaces at either end.
std::string trim(std::string_view text);

// True for "#" followed by exactly six hexadecimal digits of either case.
bool is_hex_color(std::string_view text);

}  // namespace korvane
