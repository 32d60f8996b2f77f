/*
 * Table tests for the grant checks. They cover the URL scope against accepted and refused schemes,
 * the glob matcher itself, the grant decision for each listed command plus one case per failed
 * condition, and the refusal text. Named tables use their name field as the test suffix and in
 * failure output.
 */
#include "grants.h"

#include <gtest/gtest.h>

namespace korvane::bridge {
namespace {

struct UrlCase {
  const char* name;
  const char* url;
  bool allowed;
};

// Prints only the name, so a failing case is reported by its label.
void PrintTo(const UrlCase& c, std::ostream* out) { *out << c.name; }

class UrlScope : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlScope, OpensOnlyMailTelAndWebAddresses) { EXPECT_EQ(isUrlInScope(GetParam().url), GetParam().allowed); }

// Scope patterns have no leading star, so a match must start at the scheme. leading_space and
// scheme_later_in_text fail for that reason, and http_without_slashes fails on the missing "//".
INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlScope,
    ::testing::Values(UrlCase{"mailto", "mailto:feedback@korvane.example", true},
                      UrlCase{"mailto_upper_case", "MAILTO:feedback@korvane.example", true},
                      UrlCase{"tel", "tel:+86-10-1234-5678", true},
                      UrlCase{"http", "http://127.0.0.1:8000/privacy", true},
                      UrlCase{"https", "https://korvane.example/", true},
                      UrlCase{"https_mixed_case", "HtTpS://korvane.example/", true},
                      UrlCase{"no_scheme", "korvane.example/privacy", false},
                      UrlCase{"empty", "", false},
                      UrlCase{"file", "file:///etc/passwd", false},
                      UrlCase{"javascript", "javascript:alert(1)", false},
                      UrlCase{"ftp", "ftp://korvane.example/", false},
                      UrlCase{"http_without_slashes", "http:korvane.example", false},
                      UrlCase{"leading_space", " https://korvane.example/", false},
                      UrlCase{"scheme_later_in_text", "x-https://korvane.example/", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct GlobCase {
  const char* pattern;
  const char* text;
  bool matches;
};

// Glob cases have no name field, so the pattern and the text are printed instead.
void PrintTo(const GlobCase& c, std::ostream* out) { *out << c.pattern << " ~ " << c.text; }

class Glob : public ::testing::TestWithParam<GlobCase> {};

TEST_P(Glob, MatchesStarsAnywhere) {
  EXPECT_EQ(globMatchIgnoringCase(GetParam().pattern, GetParam().text), GetParam().matches)
      << GetParam().pattern << " vs " << GetParam().text;
}

// The empty pattern matches only empty text, and a lone star matches even empty text. "abc"
// against "abcd" fails because the pattern runs out before the text does.
INSTANTIATE_TEST_SUITE_P(Patterns, Glob,
                         ::testing::Values(GlobCase{"*", "", true}, GlobCase{"*", "anything", true},
                                           GlobCase{"a*c", "abbbc", true}, GlobCase{"a*c", "abbbd", false},
                                           GlobCase{"*b*", "aaabaaa", true}, GlobCase{"a*b*c", "aXbYbZc", true},
                                           GlobCase{"abc", "ABC", true}, GlobCase{"abc", "abcd", false},
                                           GlobCase{"", "", true}, GlobCase{"", "a", false}));

struct GrantCase {
  const char* name;
  const char* window;
  bool ownContent;
  const char* command;
  bool granted;
};

void PrintTo(const GrantCase& c, std::ostream* out) { *out << c.name; }

class MainWindowGrantsCheck : public ::testing::TestWithParam<GrantCase> {};

// Only the three fields that isGranted reads are set; the rest of Request keeps its defaults.
TEST_P(MainWindowGrantsCheck, GrantsOnlyListedCommandsToOwnContentInMain) {
  Request request;
  request.windowLabel = GetParam().window;
  request.fromOwnContent = GetParam().ownContent;
  request.command = GetParam().command;
  EXPECT_EQ(isGranted(request), GetParam().granted);
}

// Each refused case changes one thing from a granted one: an unlisted command, a case change in
// the name, another window label, or content not from the shell.
INSTANTIATE_TEST_SUITE_P(
    Requests, MainWindowGrantsCheck,
    ::testing::Values(GrantCase{"save_dialog", "main", true, "showSaveDialog", true},
                      GrantCase{"write", "main", true, "writeFileBytes", true},
                      GrantCase{"open_url", "main", true, "openExternalUrl", true},
                      GrantCase{"message_box", "main", true, "message", true},
                      GrantCase{"greet", "main", true, "greet", true},
                      GrantCase{"unlisted_command", "main", true, "readTextFile", false},
                      GrantCase{"command_in_other_case", "main", true, "WriteFileBytes", false},
                      GrantCase{"other_window", "settings", true, "writeFileBytes", false},
                      GrantCase{"foreign_content", "main", false, "writeFileBytes", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the exact wording, including the command name set in the middle.
TEST(MainWindowGrantsCheck, RefusalNamesTheCommand) {
  EXPECT_EQ(notAllowedByAcl("readTextFile"), "Command readTextFile not allowed by ACL");
}

}  // namespace
}  // namespace korvane::bridge
