/*
 * Checks and decodes what a file write receives: a strict UTF-8 test, JSON write options and a
 * body given as a JSON array of byte values. The JSON readers use the non-throwing parser and give
 * nothing at the first value that breaks their rules, so a caller never sees a partly filled
 * result.
 */
#include "write_arguments.h"

#include <nlohmann/json.hpp>

namespace korvane::bridge {

namespace {

// Continuation bytes carry 10 in their top two bits.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Reads an optional boolean field; false when present with another type.
bool readFlag(const nlohmann::json& object, const char* name, bool& flag) {
  auto field = object.find(name);
  if (field == object.end() || field->is_null()) return true;
  if (!field->is_boolean()) return false;
  flag = field->get<bool>();
  return true;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    std::uint32_t codePoint;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      codePoint = lead & 0x07;
    } else {
      // Continuation bytes (0x80..0xBF) and 0xF8..0xFF cannot start a sequence.
      return false;
    }
    // A sequence cut off by the end, e.g. "caf\xE9", fails here.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if (!isContinuation(next)) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Indexed by length; 0 and 1 are unused. C0 AF decodes to 0x2F, below 0x80, so it is overlong.
    static constexpr std::uint32_t kSmallestForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallestForLength[length]) return false;           // overlong
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;       // surrogate
    // F4 90 80 80 decodes to 0x110000, one past the last code point.
    if (codePoint > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

std::optional<WriteOptions> parseWriteOptions(std::string_view json) {
  auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  WriteOptions options;
  if (!readFlag(parsed, "append", options.append) || !readFlag(parsed, "create", options.create) ||
      !readFlag(parsed, "createNew", options.createNew)) {
    return std::nullopt;
  }
  auto mode = parsed.find("mode");
  if (mode != parsed.end() && !mode->is_null()) {
    // Only unsigned integers count: -1 and 1.5 fail, as does 70000, above 07777 (4095).
    if (!mode->is_number_unsigned() || mode->get<std::uint64_t>() > 07777) return std::nullopt;
    options.mode = static_cast<std::uint32_t>(mode->get<std::uint64_t>());
  }
  // truncate is always derived here; the caller cannot set it directly.
  options.truncate = !options.append;
  return options;
}

std::optional<std::vector<std::uint8_t>> bytesFromJsonArray(std::string_view json) {
  auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(parsed.size());
  for (const auto& element : parsed) {
    // is_number_integer refuses fractions and strings; the range test then refuses -1 and 256.
    if (!element.is_number_integer() || element.get<std::int64_t>() < 0 ||
        element.get<std::int64_t>() > 255) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
  }
  return bytes;
}

}  // namespace korvane::bridge
