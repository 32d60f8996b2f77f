/*
 * Recognises PNG, JPEG, GIF and WebP content by comparing the leading bytes with each format's
 * fixed signature. The checks run in order, and the first match decides the type.
 */
#include "util/image_type.h"

namespace korvane {

namespace {

bool starts_with(std::string_view bytes, std::string_view prefix) {
  // substr clamps to the input length, so input shorter than the prefix compares unequal instead
  // of throwing.
  return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::string> sniff_image_type(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
  if (starts_with(bytes, "\xFF\xD8\xFF"sv)) return "image/jpeg";
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return "image/gif";
  // WebP needs RIFF at bytes 0 to 3 and WEBP at bytes 8 to 11. The size check keeps substr(8, 4)
  // from throwing on input of 8 bytes or fewer.
  if (bytes.size() >= 12 && starts_with(bytes, "RIFF"sv) && bytes.substr(8, 4) == "WEBP"sv) {
    return "image/webp";
  }
  return std::nullopt;
}

}  // namespace korvane
