/*
 * Table tests for percentDecode, isValidUtf8, parseWriteOptions and bytesFromJsonArray. Each case
 * carries a name that PrintTo and the name lambda use to label it. The expected values pin both
 * the accepted inputs and the exact rejections.
 */
#include "write_arguments.h"

#include <gtest/gtest.h>

namespace korvane::bridge {
namespace {

struct DecodeCase {
  const char* name;
  std::string encoded;
  std::string decoded;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class PercentDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecoding, DecodesEscapesOnly) { EXPECT_EQ(percentDecode(GetParam().encoded), GetParam().decoded); }

// Malformed escapes stay literal, '+' stays '+', hex digits may be lower case, and "%2541" decodes
// only once to "%41".
INSTANTIATE_TEST_SUITE_P(
    Paths, PercentDecoding,
    ::testing::Values(
        DecodeCase{"plain", "/tmp/a.txt", "/tmp/a.txt"},
        DecodeCase{"encoded_slashes", "%2Ftmp%2Fa.txt", "/tmp/a.txt"},
        // encodeURIComponent('/home/u/机器人.zip')
        DecodeCase{"chinese", "%2Fhome%2Fu%2F%E6%9C%BA%E5%99%A8%E4%BA%BA.zip", "/home/u/机器人.zip"},
        DecodeCase{"lower_case_hex", "%e6%9c%ba", "机"},
        DecodeCase{"plus_is_not_space", "a+b", "a+b"},
        DecodeCase{"space", "a%20b", "a b"},
        DecodeCase{"lone_percent", "100%", "100%"},
        DecodeCase{"percent_with_one_digit", "%4", "%4"},
        DecodeCase{"percent_with_non_hex", "%zz1", "%zz1"},
        DecodeCase{"escaped_percent", "%2541", "%41"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf8Case {
  const char* name;
  std::string text;
  bool valid;
};

void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8Check : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Check, AcceptsOnlyWellFormedText) { EXPECT_EQ(isValidUtf8(GetParam().text), GetParam().valid); }

// "caf\xE9" fails as a truncated three-byte sequence; the overlong, surrogate and above-Unicode
// cases each reach one range check.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Check,
    ::testing::Values(Utf8Case{"ascii", "/tmp/a.txt", true}, Utf8Case{"chinese", "/tmp/机器人.zip", true},
                      Utf8Case{"four_bytes", "\xF0\x9F\xA4\x96", true}, Utf8Case{"empty", "", true},
                      Utf8Case{"lone_continuation", "\x80", false}, Utf8Case{"latin1_byte", "caf\xE9", false},
                      Utf8Case{"truncated_sequence", "\xE6\x9C", false},
                      Utf8Case{"overlong_slash", "\xC0\xAF", false},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"above_unicode", "\xF4\x90\x80\x80", false},
                      Utf8Case{"invalid_lead", "\xFF", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Unreadable cases set only name, json and readable; the other members default to false and
// nothing and are never checked.
struct OptionsCase {
  const char* name;
  const char* json;
  bool readable;
  bool append;
  bool create;
  bool createNew;
  bool truncate;
  std::optional<std::uint32_t> mode;
};

void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }

class WriteOptionsParsing : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(WriteOptionsParsing, ReadsFlagsAndTruncatesUnlessAppending) {
  const OptionsCase& c = GetParam();
  std::optional<WriteOptions> options = parseWriteOptions(c.json);
  ASSERT_EQ(options.has_value(), c.readable);
  if (!options) return;
  EXPECT_EQ(options->append, c.append);
  EXPECT_EQ(options->create, c.create);
  EXPECT_EQ(options->createNew, c.createNew);
  EXPECT_EQ(options->truncate, c.truncate);
  EXPECT_EQ(options->mode, c.mode);
}

// empty_object shows the defaults: create and truncate on, append and createNew off, no mode. Only
// append turns truncate off. 384 is 0600, nulls count as left out, unknown members are ignored,
// and one bad flag or mode rejects everything.
INSTANTIATE_TEST_SUITE_P(
    Options, WriteOptionsParsing,
    ::testing::Values(
        OptionsCase{"empty_object", "{}", true, false, true, false, true, std::nullopt},
        OptionsCase{"append", R"({"append":true})", true, true, true, false, false, std::nullopt},
        OptionsCase{"no_append", R"({"append":false})", true, false, true, false, true, std::nullopt},
        OptionsCase{"no_create", R"({"create":false})", true, false, false, false, true, std::nullopt},
        OptionsCase{"create_new", R"({"createNew":true})", true, false, true, true, true, std::nullopt},
        OptionsCase{"mode", R"({"mode":384})", true, false, true, false, true, 0600u},
        OptionsCase{"nulls_are_left_out", R"({"append":null,"mode":null})", true, false, true, false, true,
                    std::nullopt},
        OptionsCase{"unknown_fields_ignored", R"({"append":true,"other":1})", true, true, true, false, false,
                    std::nullopt},
        OptionsCase{"not_json", "{append: true", false},
        OptionsCase{"array", "[true]", false},
        OptionsCase{"json_null", "null", false},
        OptionsCase{"flag_as_text", R"({"append":"yes"})", false},
        OptionsCase{"negative_mode", R"({"mode":-1})", false},
        OptionsCase{"mode_too_large", R"({"mode":70000})", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BodyCase {
  const char* name;
  const char* json;
  std::optional<std::vector<std::uint8_t>> bytes;
};

void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }

class JsonBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(JsonBody, AcceptsOnlyArraysOfByteValues) { EXPECT_EQ(bytesFromJsonArray(GetParam().json), GetParam().bytes); }

// An empty array gives an empty byte list rather than nothing; fractions, strings, objects,
// unfinished JSON and empty text give nothing.
INSTANTIATE_TEST_SUITE_P(
    Bodies, JsonBody,
    ::testing::Values(BodyCase{"bytes", "[0,1,127,255]", std::vector<std::uint8_t>{0, 1, 127, 255}},
                      BodyCase{"empty_array", "[]", std::vector<std::uint8_t>{}},
                      BodyCase{"too_large", "[256]", std::nullopt},
                      BodyCase{"negative", "[-1]", std::nullopt},
                      BodyCase{"fraction", "[1.5]", std::nullopt},
                      BodyCase{"text_element", R"(["1"])", std::nullopt},
                      BodyCase{"object", R"({"0":1})", std::nullopt},
                      BodyCase{"text", R"("bytes")", std::nullopt},
                      BodyCase{"not_json", "[1,2", std::nullopt},
                      BodyCase{"nothing", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::bridge
