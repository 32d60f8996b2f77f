#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The content type of a PNG, JPEG, WebP or GIF image recognised by its first
// bytes, or nothing for any other content whatever its name says.
std::optional<std::string> sniff_image_type(std::string_view bytes);

}  // namespace korvane
