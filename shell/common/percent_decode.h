// Percent-decoding shared by the file server (request paths) and the bridge
// (header fields).
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Replaces each %XX escape by its byte. A malformed escape ("%", "%4", "%zz")
// is kept literally, so no input can make the decoder read past its end. '+'
// is not a space here: the client encodes with encodeURIComponent.
std::string percentDecode(std::string_view text);

}  // namespace korvane
