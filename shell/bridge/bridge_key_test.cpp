/*
 * Checks the key helpers against fixed data: `z85Encode` against known texts, `generateBridgeKey`
 * for length, character set and a fresh value on each draw, and `keysEqual` for accepting only the
 * exact key. The parameterised suites name each case through `PrintTo` and the name lambda, so a
 * failure reports the case name instead of raw bytes.
 */
#include "bridge_key.h"

#include <gtest/gtest.h>

#include "bridge.h"

namespace korvane::bridge {
namespace {

struct Z85Case {
  const char* name;
  std::array<std::uint8_t, kKeyBytes> bytes;
  const char* text;
};

void PrintTo(const Z85Case& c, std::ostream* out) { *out << c.name; }

class Z85Encoding : public ::testing::TestWithParam<Z85Case> {};

TEST_P(Z85Encoding, WritesTheKnownText) { EXPECT_EQ(z85Encode(GetParam().bytes), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    KnownValues, Z85Encoding,
    ::testing::Values(
        Z85Case{"zeros", {}, "00000000000000000000"},
        Z85Case{"all_ones",
                {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                "%nSc0%nSc0%nSc0%nSc0"},
        // The reference vector of the Z85 definition, twice.
        Z85Case{"hello_world",
                {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B, 0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B},
                "HelloWorldHelloWorld"}),
    [](const auto& info) { return std::string(info.param.name); });

// A quote or backslash would end or escape the script string the key is injected into; this checks
// a real draw rather than a fixed vector.
TEST(BridgeKey, IsTwentyPrintableCharactersSafeInScriptsAndHeaders) {
  std::string key = generateBridgeKey();
  ASSERT_EQ(key.size(), kKeyChars);
  for (char c : key) {
    EXPECT_TRUE(c > ' ' && c < 0x7F) << "not printable: " << static_cast<int>(c);
    EXPECT_NE(c, '"');
    EXPECT_NE(c, '\'');
    EXPECT_NE(c, '\\');
  }
}

TEST(BridgeKey, IsDrawnAfreshEachTime) {
  std::string first = generateBridgeKey();
  std::string second = generateBridgeKey();
  // Two draws of 128 random bits match with odds of 2^-128, so equal keys here point at a source
  // that is not random.
  EXPECT_NE(first, second);
}

struct KeyComparison {
  const char* name;
  const char* sent;
  bool accepted;
};

void PrintTo(const KeyComparison& c, std::ostream* out) { *out << c.name; }

class KeyCheck : public ::testing::TestWithParam<KeyComparison> {};

TEST_P(KeyCheck, AcceptsOnlyTheExactKey) {
  // The cases of other lengths hit the early length return; the same-length ones differ only at
  // the first or last character and so reach the comparison loop.
  EXPECT_EQ(keysEqual(GetParam().sent, "HelloWorldHelloWorld"), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCheck,
    ::testing::Values(KeyComparison{"right", "HelloWorldHelloWorld", true},
                      KeyComparison{"last_character_differs", "HelloWorldHelloWorlD", false},
                      KeyComparison{"first_character_differs", "helloWorldHelloWorld", false},
                      KeyComparison{"empty", "", false},
                      KeyComparison{"prefix", "HelloWorldHelloWorl", false},
                      KeyComparison{"longer", "HelloWorldHelloWorld!", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::bridge
