// Decoding of what `writeFileBytes` receives: the `path` field, the `options`
// field and a body sent as JSON numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge.h"
#include "common/percent_decode.h"

namespace korvane::bridge {


// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// Reads the `options` field as JSON write options. Nothing when the field is
// not a JSON object whose known fields (`append`, `create`, `createNew`: true
// or false; `mode`: permission bits 0..07777) have those types; the caller
// then uses the defaults. Fields left out keep their defaults, and the file
// is truncated exactly when `append` is false.
std::optional<WriteOptions> parseWriteOptions(std::string_view json);

// Reads a body sent as a JSON array of numbers 0..255. Nothing for any other
// JSON or text.
std::optional<std::vector<std::uint8_t>> bytesFromJsonArray(std::string_view json);

}  // namespace korvane::bridge
