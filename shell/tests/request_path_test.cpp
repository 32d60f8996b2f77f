/*
 * Checks how request targets become served files: resolveRequest against the fixture table for
 * roots, dropped query and fragment, page fall-backs, escapes and unknown paths; percentDecode on
 * its own; and the built client table, where every output file must come back byte for byte with
 * the type its extension gives.
 */
#include "files/request_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/percent_decode.h"
#include "files/content_type.h"

namespace korvane::files {
extern const ClientFileTable kFixtureFiles;
}

namespace {

namespace fs = std::filesystem;
using korvane::files::contentTypeForPath;
using korvane::files::decodeEntry;
using korvane::files::kClientFiles;
using korvane::files::kFixtureFiles;
using korvane::percentDecode;
using korvane::files::requestKey;
using korvane::files::resolveRequest;

// The fixed eight-byte signature every PNG file starts with, used to check that served images
// decode to real PNG data.
constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ResolutionCase {
  const char* name;
  const char* target;
  const char* servedPath;
  const char* contentType;
};

class Resolution : public testing::TestWithParam<ResolutionCase> {};

// Each case names the served path and the type that path implies, then compares the decoded bytes
// with the fixture file itself.
TEST_P(Resolution, ServesTheExpectedFile) {
  const auto& c = GetParam();
  const auto resolved = resolveRequest(kFixtureFiles, c.target);
  ASSERT_NE(resolved.entry, nullptr);
  EXPECT_STREQ(resolved.entry->path, c.servedPath);
  // The type follows the served path, so "/icons/missing.png" falls back to the entry document and
  // is served as text/html.
  EXPECT_EQ(contentTypeForPath(resolved.entry->path), c.contentType);
  // Skipping the leading "/" keeps the path relative; an absolute right operand would replace the
  // fixture folder in operator/.
  EXPECT_EQ(decodeEntry(*resolved.entry), readFile(fs::path(KORVANE_FIXTURE_DIR) / (resolved.entry->path + 1)));
}

// "/about#x?y" is cut at the first '?' or '#', here '#', leaving "/about" and so "/about.html";
// "/guide//" loses one slash to "/guide/", whose candidates "/guide/", "/guide/.html" and
// "/guide//index.html" all miss, so the entry document answers.
INSTANTIATE_TEST_SUITE_P(
    FixtureTable, Resolution,
    testing::Values(
        ResolutionCase{"Root", "/", "/index.html", "text/html"},
        ResolutionCase{"EmptyTarget", "", "/index.html", "text/html"},
        ResolutionCase{"EntryDocument", "/index.html", "/index.html", "text/html"},
        ResolutionCase{"QueryDropped", "/index.html?lang=zh", "/index.html", "text/html"},
        ResolutionCase{"FragmentDropped", "/index.html#top", "/index.html", "text/html"},
        ResolutionCase{"QueryAndFragment", "/index.html?a=1#frag", "/index.html", "text/html"},
        ResolutionCase{"FragmentBeforeQuestionMark", "/about#x?y", "/about.html", "text/html"},
        ResolutionCase{"QueryOnRoot", "/?a=/b", "/index.html", "text/html"},
        ResolutionCase{"HtmlFallBack", "/about", "/about.html", "text/html"},
        ResolutionCase{"HtmlFallBackTrailingSlash", "/about/", "/about.html", "text/html"},
        ResolutionCase{"IndexFallBack", "/guide", "/guide/index.html", "text/html"},
        ResolutionCase{"IndexFallBackTrailingSlash", "/guide/", "/guide/index.html", "text/html"},
        ResolutionCase{"OnlyOneTrailingSlashDropped", "/guide//", "/index.html", "text/html"},
        ResolutionCase{"Script", "/assets/main-abc123.js", "/assets/main-abc123.js", "text/javascript"},
        ResolutionCase{"StyleSheet", "/assets/style.css", "/assets/style.css", "text/css"},
        ResolutionCase{"Svg", "/logo.svg", "/logo.svg", "image/svg+xml"},
        ResolutionCase{"Png", "/icons/pixel.png", "/icons/pixel.png", "image/png"},
        ResolutionCase{"Manifest", "/manifest.webmanifest", "/manifest.webmanifest",
                       "application/manifest+json"},
        ResolutionCase{"UnknownPngGivesEntryDocument", "/icons/missing.png", "/index.html", "text/html"},
        ResolutionCase{"UnknownPathGivesEntryDocument", "/library/projects/12", "/index.html", "text/html"},
        ResolutionCase{"EncodedChinese", "/docs/%E4%B8%AD%E6%96%87.txt", "/docs/中文.txt", "text/plain"},
        ResolutionCase{"EncodedLowerCaseHex", "/docs/%e4%b8%ad%e6%96%87.txt", "/docs/中文.txt", "text/plain"},
        ResolutionCase{"EncodedSpace", "/docs/read%20me.txt", "/docs/read me.txt", "text/plain"},
        ResolutionCase{"EncodedSlashJoinsPath", "/docs%2Fread%20me.txt", "/docs/read me.txt", "text/plain"},
        ResolutionCase{"MalformedEscapeKeptLiterally", "/100%.txt", "/100%.txt", "text/plain"},
        ResolutionCase{"WithoutLeadingSlash", "about.html", "/about.html", "text/html"}),
    [](const testing::TestParamInfo<ResolutionCase>& info) { return info.param.name; });

struct DecodeCase {
  const char* name;
  std::string input;
  std::string decoded;
};

class PercentDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecoding, DecodesWellFormedEscapesAndKeepsTheRest) {
  EXPECT_EQ(percentDecode(GetParam().input), GetParam().decoded);
}

// Escapes decode in one left-to-right pass: in "%%41" the first '%' sees "%4", not two hex digits,
// and stays, then "%41" gives "A"; "%2541" gives "%41" and is not decoded again; '+' is not
// form-decoded.
INSTANTIATE_TEST_SUITE_P(
    Escapes, PercentDecoding,
    testing::Values(
        DecodeCase{"Plain", "/a/b.js", "/a/b.js"},
        DecodeCase{"Upper", "%41%42", "AB"},
        DecodeCase{"Lower", "%6a%6B", "jk"},
        DecodeCase{"Utf8", "%E4%B8%AD", "中"},
        DecodeCase{"LonePercentAtEnd", "/a%", "/a%"},
        DecodeCase{"LonePercent", "%", "%"},
        DecodeCase{"OneDigitAtEnd", "/a%4", "/a%4"},
        DecodeCase{"NotHex", "/a%zz", "/a%zz"},
        DecodeCase{"SecondDigitNotHex", "/a%4g", "/a%4g"},
        DecodeCase{"TruncatedUtf8AtEnd", "/a%E7%94", "/a\xE7\x94"},
        DecodeCase{"TruncatedUtf8ThenLoneDigit", "/a%E7%9", "/a\xE7%9"},
        DecodeCase{"PercentOfPercent", "%%41", "%A"},
        DecodeCase{"EncodedPercentNotDecodedTwice", "%2541", "%41"},
        DecodeCase{"Nul", "a%00b", std::string("a\0b", 3)},
        DecodeCase{"PlusStaysPlus", "a+b", "a+b"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

class MalformedTarget : public testing::TestWithParam<const char*> {};

TEST_P(MalformedTarget, IsAnsweredWithTheEntryDocument) {
  // None of these keys is in the table, so each falls through to the entry document: "/a%?b"
  // becomes "/a%", "/%E7%94/" loses its slash and decodes to two raw bytes, and "/%00" becomes a
  // slash and a NUL.
  const auto resolved = resolveRequest(kFixtureFiles, GetParam());
  ASSERT_NE(resolved.entry, nullptr);
  EXPECT_STREQ(resolved.entry->path, "/index.html");
}

INSTANTIATE_TEST_SUITE_P(Targets, MalformedTarget,
                         testing::Values("%", "/%", "/%4", "/%zz", "/docs/%E7%94", "/%E7%94/",
                                         "/a%?b", "/a%#", "%%%", "/%00"));

TEST(RequestKey, DropsOnlyOneTrailingSlashAndMapsEmptyToTheEntryDocument) {
  EXPECT_EQ(requestKey("/"), "/index.html");
  // "?x" has an empty path, which stands for the entry document.
  EXPECT_EQ(requestKey("?x"), "/index.html");
  EXPECT_EQ(requestKey("/a/"), "/a");
  EXPECT_EQ(requestKey("/a//"), "/a/");
  // The trailing slash is tested before decoding, so an escaped one survives as a real slash.
  EXPECT_EQ(requestKey("/a%2F"), "/a/");
}

TEST(ResolveRequest, TableWithoutEntryDocumentNamesTheMissingPath) {
  const korvane::files::ClientFileTable empty{nullptr, nullptr, 0};
  // With no entry document to fall back on, the entry is null, but the key still names the path
  // with its query dropped.
  const auto resolved = resolveRequest(empty, "/missing/page?x=1");
  EXPECT_EQ(resolved.entry, nullptr);
  EXPECT_EQ(resolved.key, "/missing/page");
}

// The built client: every file in the output folder is served as it is there.
TEST(ClientFiles, EveryFileIsServedWithItsOwnBytes) {
  std::size_t checked = 0;
  for (const auto& item : fs::recursive_directory_iterator(KORVANE_DIST_DIR)) {
    if (!item.is_regular_file()) continue;
    const std::string key = "/" + fs::relative(item.path(), KORVANE_DIST_DIR).generic_string();
    const auto resolved = resolveRequest(kClientFiles, key);
    ASSERT_NE(resolved.entry, nullptr) << key;
    // The served entry must be the file itself, not a fall-back.
    EXPECT_EQ(resolved.entry->path, key);
    const std::string served = decodeEntry(*resolved.entry);
    EXPECT_EQ(served, readFile(item.path())) << key;
    // PNG files must also begin with the signature once decoded.
    if (contentTypeForPath(key) == "image/png") {
      EXPECT_EQ(std::string_view(served).substr(0, kPngSignature.size()), kPngSignature) << key;
    }
    ++checked;
  }
  // An equal count shows the table holds nothing beyond the folder's files.
  EXPECT_EQ(checked, kClientFiles.size);
}

TEST(ClientFiles, RootAndEntryDocumentGiveTheEntryDocumentAsHtml) {
  // "/icons/not-there.png" reaches the entry document through the final fall-back.
  for (const char* target : {"/", "/index.html", "/index.html?x=1#y", "/icons/not-there.png"}) {
    const auto resolved = resolveRequest(kClientFiles, target);
    ASSERT_NE(resolved.entry, nullptr) << target;
    EXPECT_STREQ(resolved.entry->path, "/index.html") << target;
    EXPECT_EQ(contentTypeForPath(resolved.entry->path), "text/html");
    EXPECT_EQ(decodeEntry(*resolved.entry), readFile(fs::path(KORVANE_DIST_DIR) / "index.html"));
  }
}

TEST(ClientFiles, ManifestHasTheFileSize) {
  const fs::path manifest = fs::path(KORVANE_DIST_DIR) / "manifest.webmanifest";
  // Skipped, not failed, while the client build has no manifest.
  if (!fs::exists(manifest)) GTEST_SKIP() << "the client build has no manifest yet";
  const auto resolved = resolveRequest(kClientFiles, "/manifest.webmanifest");
  ASSERT_NE(resolved.entry, nullptr);
  EXPECT_EQ(decodeEntry(*resolved.entry).size(), fs::file_size(manifest));
}

}  // namespace
