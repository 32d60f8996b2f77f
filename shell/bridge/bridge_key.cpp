/*
 * Turns 16 random bytes into the 20-character bridge key and compares a sent key with the real
 * one: `generateBridgeKey` fills the bytes through `fillSecureRandom` and passes them to
 * `z85Encode`, and `keysEqual` checks what a request carries.
 */
#include "bridge_key.h"

#include "bridge.h"

namespace korvane::bridge {

namespace {
constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}  // namespace

std::string z85Encode(const std::array<std::uint8_t, kKeyBytes>& bytes) {
  std::string text;
  text.reserve(kKeyChars);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char group[5];
    // Base-85 digits are filled from the last position back; for 0xFFFFFFFF the first remainder is
    // 0 and the next is 12, giving a group ending "c0", as in the test's all_ones case.
    for (int j = 4; j >= 0; --j) {
      group[j] = kZ85Alphabet[value % 85];
      value /= 85;
    }
    text.append(group, 5);
  }
  return text;
}

bool keysEqual(std::string_view sent, std::string_view expected) {
  // The length of the key is no secret; only the characters are.
  if (sent.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Every difference is OR-ed in and the loop never stops early, so its running time does not
    // show where a mismatch lies.
    difference |= static_cast<unsigned char>(sent[i] ^ expected[i]);
  }
  return difference == 0;
}

std::string generateBridgeKey() {
  std::array<std::uint8_t, kKeyBytes> bytes{};
  fillSecureRandom(bytes.data(), bytes.size());
  return z85Encode(bytes);
}

}  // namespace korvane::bridge
