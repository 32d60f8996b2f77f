// Pure helpers: code point counting, trimming, colours, image sniffing, time stamps.
#include <gtest/gtest.h>

#include "util/image_type.h"
#include "util/text.h"
#include "util/time_format.h"

namespace korvane {
namespace {

// utf8_length counts code points rather than bytes: the last case is 1 + 3 + 4 = 8 bytes but 3
// code points.
TEST(Utf8Length, CountsCodePointsNotBytes) {
  struct Case {
    std::string text;
    std::size_t length;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"机器人", 3},            // three bytes each
      {"é", 1},                 // two bytes
      {"\xF0\x9F\xA4\x96", 1},  // an emoji, four bytes
      {"a机\xF0\x9F\xA4\x96", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_length(c.text), c.length) << c.text;
}

// trim strips ASCII blanks and the three-byte ideographic space at both ends, keeps blanks inside
// as in "a b", and turns all-blank input into an empty string.
TEST(Trim, RemovesBlanksAtBothEndsOnly) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"  Korvane \t\n", "Korvane"},
      {"a b", "a b"},
      {"\xE3\x80\x80社团\xE3\x80\x80", "社团"},  // ideographic spaces
      {" \xE3\x80\x80 x \xE3\x80\x80 ", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.input), c.expected) << '"' << c.input << '"';
}

// Only a hash followed by exactly six hex digits of either case is accepted; a missing hash, five
// or seven digits, a non-hex letter or a leading space are all refused.
TEST(IsHexColor, AcceptsHashAndSixHexDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"#0B57D0", true}, {"#0b57d0", true}, {"#FFFFFF", true}, {"#000000", true},
      {"0B57D0", false}, {"#0B57D", false}, {"#0B57D00", false}, {"#0B57G0", false},
      {"", false},       {"#", false},      {" #0B57D0", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(is_hex_color(text), valid) << text;
}

// Only PNG, JPEG, GIF and WebP are recognised. A RIFF container counts only with the WEBP form
// type, and SVG text, BMP, empty input and a truncated signature give nothing.
TEST(SniffImageType, RecognisesImagesByTheirFirstBytes) {
  using namespace std::string_literals;
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"\x89PNG\r\n\x1A\n rest"s, "image/png"},
      {"\xFF\xD8\xFF\xE0 jfif"s, "image/jpeg"},
      {"GIF89a..."s, "image/gif"},
      {"GIF87a..."s, "image/gif"},
      {"RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
      {"RIFF\x10\0\0\0WAVEfmt "s, std::nullopt},
      {"hello, this is text"s, std::nullopt},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>"s, std::nullopt},
      {"BM\x36\0\0\0"s, std::nullopt},  // BMP is not offered for logos
      {""s, std::nullopt},
      {"\x89PN"s, std::nullopt},
  };
  for (const auto& [bytes, type] : cases) EXPECT_EQ(sniff_image_type(bytes), type) << bytes;
}

// Seconds since the Unix epoch are written in UTC with a trailing Z; zero gives the epoch itself.
TEST(FormatUtcTimestamp, WritesIsoUtcWithZ) {
  EXPECT_EQ(format_utc_timestamp(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(format_utc_timestamp(1800000000), "2027-01-15T08:00:00Z");
  EXPECT_EQ(format_utc_timestamp(1797402600), "2026-12-16T06:30:00Z");
}

}  // namespace
}  // namespace korvane
