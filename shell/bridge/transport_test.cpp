/*
 * Exercises the bridge transport parsers with gtest, mostly as parameter tables whose cases carry
 * a name used for both PrintTo output and the test suffix. Script-message tests check what a JSON
 * message carries and that the window label and own-content flag keep their defaults whatever the
 * page writes. Scheme-request tests feed a path, header pairs and body bytes to parseSchemeRequest
 * and inspect the Request, body-part headers included. The remaining tables check isBridgePath,
 * isOwnContent and the envelope from schemeReplyBody, compared after parsing so member order and
 * spacing do not matter.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge.h"

namespace korvane::bridge {
namespace {

TEST(ScriptMessage, CarriesKeyCommandArgsAndFields) {
  // "Path" is lowered to "path" but its value "%2Fa" stays encoded, unlike scheme fields, which
  // are decoded.
  auto request = parseScriptMessage(
      R"({"key":"k","command":"openExternalUrl","args":{"url":"mailto:a@b.example"},"headers":{"Path":"%2Fa"}})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->key, "k");
  EXPECT_EQ(request->command, "openExternalUrl");
  // argsJson is re-serialized, so it is compared as parsed JSON rather than as text.
  EXPECT_EQ(nlohmann::json::parse(request->argsJson), nlohmann::json({{"url", "mailto:a@b.example"}}));
  EXPECT_FALSE(request->rawBody);
  EXPECT_EQ(request->fields, (std::map<std::string, std::string>{{"path", "%2Fa"}}));
  EXPECT_EQ(request->windowLabel, "");
  EXPECT_FALSE(request->fromOwnContent) << "the page cannot claim its origin";
}

TEST(ScriptMessage, WithoutArgsOrKeyStillParses) {
  auto request = parseScriptMessage(R"({"command":"greet"})");
  ASSERT_TRUE(request);
  // A missing args member leaves argsJson empty, not the text "null".
  EXPECT_EQ(request->key, "");
  EXPECT_EQ(request->argsJson, "");
}

TEST(ScriptMessage, IgnoresOriginClaimsInTheMessage) {
  // Unknown members are ignored, so these claims change nothing.
  auto request = parseScriptMessage(R"({"key":"k","command":"greet","windowLabel":"main","fromOwnContent":true})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->windowLabel, "");
  EXPECT_FALSE(request->fromOwnContent);
}

class MalformedScriptMessage : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedScriptMessage, IsRejected) { EXPECT_FALSE(parseScriptMessage(GetParam())); }

// Each value breaks one rule: no JSON, an array, no command, a numeric command, a numeric key,
// headers as an array.
INSTANTIATE_TEST_SUITE_P(Messages, MalformedScriptMessage,
                         ::testing::Values("", "not json", "[1,2]", R"({"key":"k"})", R"({"command":5})",
                                           R"({"command":"greet","key":7})",
                                           R"({"command":"greet","headers":["path"]})"));

TEST(SchemeRequest, CarriesCommandKeyFieldsAndBody) {
  // Header names mix cases to show matching ignores case; Content-Type and Origin become neither
  // key nor field, and Origin does not set fromOwnContent here.
  Request request = parseSchemeRequest("/__bridge__/writeFileBytes",
                                       {{"x-korvane-key", "k"},
                                        {"X-Korvane-Field-path", "%252Ftmp%252F%25E6%259C%25BA.bin"},
                                        {"X-KORVANE-FIELD-OPTIONS", "%7B%22append%22%3Atrue%7D"},
                                        {"Content-Type", "application/octet-stream"},
                                        {"Origin", "korvane://localhost"}},
                                       {1, 2, 3});
  EXPECT_EQ(request.command, "writeFileBytes");
  EXPECT_EQ(request.key, "k");
  // Header values are decoded once; `path` stays encoded as the client sent it.
  EXPECT_EQ(request.fields, (std::map<std::string, std::string>{{"path", "%2Ftmp%2F%E6%9C%BA.bin"},
                                                                {"options", R"({"append":true})"}}));
  EXPECT_EQ(request.rawBody, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(request.fromOwnContent);
}

TEST(SchemeRequest, WithoutKeyHeaderHasEmptyKey) {
  // No headers and no bytes still give a present, empty rawBody and an empty key.
  Request request = parseSchemeRequest("/__bridge__/writeFileBytes", {}, {});
  EXPECT_EQ(request.key, "");
  ASSERT_TRUE(request.rawBody);
  EXPECT_TRUE(request.rawBody->empty());
}

// An expected value of nothing means no bodyPart should be set.
struct BodyPartHeadersCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<BodyPart> expected;
};

// Printing only the name keeps parameter listings in failure output short.
void PrintTo(const BodyPartHeadersCase& c, std::ostream* out) { *out << c.name; }

class SchemeRequestBodyPart : public ::testing::TestWithParam<BodyPartHeadersCase> {};

TEST_P(SchemeRequestBodyPart, ReadsThePartHeaders) {
  // The one-byte body is irrelevant; only the headers decide the part.
  Request request = parseSchemeRequest("/__bridge__/writeFileBytes", GetParam().headers, {1});
  ASSERT_EQ(request.bodyPart.has_value(), GetParam().expected.has_value());
  if (!request.bodyPart) return;
  EXPECT_EQ(request.bodyPart->transfer, GetParam().expected->transfer);
  EXPECT_EQ(request.bodyPart->offset, GetParam().expected->offset);
  EXPECT_EQ(request.bodyPart->total, GetParam().expected->total);
  // X-Korvane-Body-* headers are consumed into bodyPart and must not leak into fields.
  EXPECT_TRUE(request.fields.empty()) << "part headers are not fields";
}

// whole_body has no transfer header, so no part. "-4", "8 MiB" and a 20-digit length fail
// parseDecimal. Because total is kept only when the offset was read, negative_offset and
// missing_offset also get total 0 despite a readable "8".
INSTANTIATE_TEST_SUITE_P(
    Headers, SchemeRequestBodyPart,
    ::testing::Values(
        BodyPartHeadersCase{"whole_body", {{"X-Korvane-Key", "k"}}, std::nullopt},
        BodyPartHeadersCase{"part",
                            {{"X-Korvane-Body-Transfer", "5e1c"},
                             {"x-korvane-body-offset", "4194304"},
                             {"X-KORVANE-BODY-LENGTH", "52428800"}},
                            BodyPart{"5e1c", 4194304, 52428800}},
        // An unreadable number leaves a length of 0, which no part fits.
        BodyPartHeadersCase{"negative_offset",
                            {{"X-Korvane-Body-Transfer", "t"}, {"X-Korvane-Body-Offset", "-4"},
                             {"X-Korvane-Body-Length", "8"}},
                            BodyPart{"t", 0, 0}},
        BodyPartHeadersCase{"length_not_a_number",
                            {{"X-Korvane-Body-Transfer", "t"}, {"X-Korvane-Body-Offset", "0"},
                             {"X-Korvane-Body-Length", "8 MiB"}},
                            BodyPart{"t", 0, 0}},
        BodyPartHeadersCase{"length_too_long_for_a_number",
                            {{"X-Korvane-Body-Transfer", "t"}, {"X-Korvane-Body-Offset", "0"},
                             {"X-Korvane-Body-Length", "99999999999999999999"}},
                            BodyPart{"t", 0, 0}},
        BodyPartHeadersCase{"missing_offset", {{"X-Korvane-Body-Transfer", "t"}, {"X-Korvane-Body-Length", "8"}},
                            BodyPart{"t", 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchemeRequest, DecodesTheCommandAndDropsAQuery) {
  // The query is dropped before decoding, then "%46" decodes to 'F'.
  EXPECT_EQ(parseSchemeRequest("/__bridge__/write%46ileBytes?x=1", {}, {}).command, "writeFileBytes");
}

struct PathCase {
  const char* path;
  bool bridge;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.path; }

class BridgePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(BridgePath, TellsBridgeCallsFromFiles) { EXPECT_EQ(isBridgePath(GetParam().path), GetParam().bridge); }

// The prefix must start the path and be followed by a command; "/assets/__bridge__/x" and the bare
// prefix fail.
INSTANTIATE_TEST_SUITE_P(Paths, BridgePath,
                         ::testing::Values(PathCase{"/__bridge__/writeFileBytes", true},
                                           PathCase{"/__bridge__/", false}, PathCase{"/index.html", false},
                                           PathCase{"/", false}, PathCase{"/assets/__bridge__/x", false}));

struct OriginCase {
  const char* origin;
  bool own;
};

void PrintTo(const OriginCase& c, std::ostream* out) { *out << c.origin; }

class OwnContent : public ::testing::TestWithParam<OriginCase> {};

TEST_P(OwnContent, AcceptsOnlyTheShellsOrigin) { EXPECT_EQ(isOwnContent(GetParam().origin), GetParam().own); }

// The first three end at the origin or at '/', '?' or '#'. The others differ in host, port or
// scheme, or are the literal "null" origin or empty.
INSTANTIATE_TEST_SUITE_P(
    Origins, OwnContent,
    ::testing::Values(OriginCase{"korvane://localhost", true}, OriginCase{"korvane://localhost/", true},
                      OriginCase{"korvane://localhost/index.html?x#y", true},
                      OriginCase{"korvane://localhost.evil.example/", false},
                      OriginCase{"korvane://localhost:8080/", false}, OriginCase{"korvane://other/", false},
                      OriginCase{"http://localhost/", false}, OriginCase{"http://127.0.0.1:8000", false},
                      OriginCase{"null", false}, OriginCase{"", false}));

struct ReplyBodyCase {
  const char* name;
  Reply reply;
  nlohmann::json body;
};

void PrintTo(const ReplyBodyCase& c, std::ostream* out) { *out << c.name; }

class SchemeReply : public ::testing::TestWithParam<ReplyBodyCase> {};

TEST_P(SchemeReply, IsTheOkEnvelope) {
  EXPECT_EQ(nlohmann::json::parse(schemeReplyBody(GetParam().reply)), GetParam().body);
}

// nothing omits result, while null_result keeps result as null. The bad byte 0xFF in an error
// comes back as U+FFFD (EF BF BD) instead of failing the dump.
INSTANTIATE_TEST_SUITE_P(
    Replies, SchemeReply,
    ::testing::Values(
        ReplyBodyCase{"nothing", Reply::withNothing(), {{"ok", true}}},
        ReplyBodyCase{"result", Reply::withResult(R"("/tmp/a")"), {{"ok", true}, {"result", "/tmp/a"}}},
        ReplyBodyCase{"null_result", Reply::withResult("null"), {{"ok", true}, {"result", nullptr}}},
        ReplyBodyCase{"failure", Reply::failure("missing file path"), {{"ok", false}, {"error", "missing file path"}}},
        ReplyBodyCase{"failure_with_bad_utf8",
                      Reply::failure("Command \xFF not allowed by ACL"),
                      {{"ok", false}, {"error", "Command \xEF\xBF\xBD not allowed by ACL"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::bridge
