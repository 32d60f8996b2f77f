// Encoding and comparison of the bridge key. Drawing a key is
// `generateBridgeKey` in bridge.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::bridge {

inline constexpr std::size_t kKeyBytes = 16;
inline constexpr std::size_t kKeyChars = 20;

// Z85 (ZeroMQ's base 85): every 4 bytes become 5 printable characters, none of
// them a quote or a backslash, so the key sits safely in script text and in
// HTTP headers.
std::string z85Encode(const std::array<std::uint8_t, kKeyBytes>& bytes);

// Compares a sent key with the real one in time that does not depend on
// where they differ, so the key cannot be guessed character by character.
bool keysEqual(std::string_view sent, std::string_view expected);

// Fills `bytes` from the system's secure random source; throws
// std::runtime_error when none answers.
void fillSecureRandom(std::uint8_t* bytes, std::size_t count);

}  // namespace korvane::bridge
