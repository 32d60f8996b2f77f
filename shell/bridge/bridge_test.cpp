/*
 * Drives `Bridge::handle` against a recording platform and a scratch folder: each test builds
 * requests that by default pass the key and ACL checks, changes one thing, and checks the reply
 * together with what the platform recorded and what landed on disk. Writes follow the client's
 * order, a save-dialog call first to grant the path, then `writeFileBytes` with a percent-encoded
 * path field. The groups cover the key check, the ACL, the URL scope of `openExternalUrl`, dialog
 * grants, write arguments and options, bodies sent in parts, and the `message` and `greet`
 * commands.
 */
#include "bridge.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>

#include "grants.h"
#include "test_support.h"

namespace korvane::bridge {
namespace {

using testing::bytesOf;
using testing::readFile;
using testing::RecordingPlatform;
using testing::ScratchFolder;
using testing::writeTextFile;

// The fixture's bridge is built with this key and every helper request carries it, so only tests
// that change `request.key` meet the key check.
const std::string kKey = "HelloWorldHelloWorld";

// What the page's encodeURIComponent makes of a path.
std::string encodeUriComponent(const std::string& text) {
  // Keeps letters, digits and the unreserved marks and writes every other byte as %XX in upper
  // case; a multibyte UTF-8 character becomes one escape per byte, so a three-byte Chinese
  // character turns into three escapes.
  static const char* hex = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      encoded.push_back(static_cast<char>(c));
    } else {
      // High nibble then low nibble: the byte 0xE9 becomes "%E9", the text the latin1_path case
      // sends by hand.
      encoded += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return encoded;
}

Request jsonRequest(std::string command, std::string argsJson) {
  // A request that passes the key and ACL checks: the right key, window "main" and own content, so
  // each test changes only what it is about.
  Request request;
  request.command = std::move(command);
  request.key = kKey;
  request.windowLabel = "main";
  request.fromOwnContent = true;
  request.argsJson = std::move(argsJson);
  return request;
}

Request writeRequest(const std::string& path, const std::string& content) {
  // Empty `argsJson` with a raw body, and no `options` field, so the bridge opens the file with
  // the defaults (create, truncate).
  Request request = jsonRequest("writeFileBytes", "");
  request.rawBody = bytesOf(content);
  request.fields["path"] = encodeUriComponent(path);
  return request;
}

// Each test gets a fresh platform, bridge and folder, so paths granted by one test's save dialog
// are never writable in another.
class BridgeTest : public ::testing::Test {
 protected:
  // Runs one request and returns its reply; the reply must come exactly once.
  Reply call(const Request& request) {
    // Replies are collected rather than returned so that a missing or second call of `done` shows
    // up as a count other than one; the placeholder failure keeps the caller from reading an empty
    // vector.
    std::vector<Reply> replies;
    bridge.handle(request, [&replies](Reply reply) { replies.push_back(std::move(reply)); });
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? Reply::failure("no reply") : replies.front();
  }

  // Lets the user pick `path` in the save dialog, as the client does before writing.
  void chooseInSaveDialog(const std::string& path) {
    // Only the dialog's answer is granted; the suggested "report.pdf" plays no part in which path
    // may be written.
    platform.nextDialogAnswer = path;
    Reply reply = call(jsonRequest("showSaveDialog", R"({"options":{"defaultPath":"report.pdf"}})"));
    ASSERT_TRUE(reply.ok) << reply.error;
  }

  // Declared before `bridge`, which keeps a reference to it: members are built in declaration
  // order, so the platform exists first and outlives the bridge.
  RecordingPlatform platform;
  Bridge bridge{kKey, platform};
  ScratchFolder folder;
};

// ---- Key ----

struct KeyCase {
  // `key` is a std::string rather than a C string so the empty case is a real empty key.
  const char* name;
  std::string key;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class BridgeKeyCheck : public BridgeTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BridgeKeyCheck, RefusesEveryRequestWithoutTheRightKeyBeforeAnythingElse) {
  // `message` is used because its effect is visible: an empty `platform.messages` proves the
  // command never ran.
  Request request = jsonRequest("message", R"({"message":"hi"})");
  request.key = GetParam().key;
  Reply reply = call(request);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error.find(kKey), std::string::npos) << "the refusal must not reveal the key";
  EXPECT_EQ(reply.error.find("not allowed by ACL"), std::string::npos) << "the key is checked first";
  EXPECT_TRUE(platform.messages.empty());
}

// One same-length key differing in its last character, plus empty, shorter and longer keys that
// fail on length alone.
INSTANTIATE_TEST_SUITE_P(WrongKeys, BridgeKeyCheck,
                         ::testing::Values(KeyCase{"wrong", "HelloWorldHelloWorlD"}, KeyCase{"empty", ""},
                                           KeyCase{"shorter", "HelloWorld"},
                                           KeyCase{"longer", "HelloWorldHelloWorld0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, RightKeyIsAccepted) {
  // The counterpart of the refusals above: the same request with the fixture's key shows the
  // message.
  Reply reply = call(jsonRequest("message", R"({"message":"hi"})"));
  EXPECT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(platform.messages, std::vector<std::string>{"hi"});
}

// ---- Permission set ----

struct AclCase {
  // `window` and `ownContent` are the two facts the GTK layer fills in; either one off must give
  // the ACL refusal.
  const char* name;
  const char* window;
  bool ownContent;
  const char* command;
  const char* argsJson;
};

void PrintTo(const AclCase& c, std::ostream* out) { *out << c.name; }

class BridgeAcl : public BridgeTest, public ::testing::WithParamInterface<AclCase> {};

TEST_P(BridgeAcl, RefusesWithTheAclText) {
  // Arguments are valid for the command where it has any, so the refusal can only come from the
  // ACL and no platform call may follow.
  Request request = jsonRequest(GetParam().command, GetParam().argsJson);
  request.windowLabel = GetParam().window;
  request.fromOwnContent = GetParam().ownContent;
  Reply reply = call(request);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Command " + std::string(GetParam().command) + " not allowed by ACL");
  EXPECT_TRUE(platform.openedUris.empty());
  EXPECT_TRUE(platform.dialogSuggestions.empty());
  EXPECT_TRUE(platform.messages.empty());
}

// The first two send commands outside the grants from an allowed window; the others send granted
// commands from another window or from foreign content.
INSTANTIATE_TEST_SUITE_P(
    Refused, BridgeAcl,
    ::testing::Values(AclCase{"ungranted_command_from_main", "main", true, "readTextFile", "{}"},
                      AclCase{"default_grant_never_offered", "main", true, "plugin:window|title", "{}"},
                      AclCase{"other_window", "about", true, "openExternalUrl", R"({"url":"https://a.example"})"},
                      AclCase{"foreign_content", "main", false, "openExternalUrl", R"({"url":"https://a.example"})"},
                      AclCase{"foreign_content_save_dialog", "main", false, "showSaveDialog", "{}"},
                      AclCase{"foreign_content_message", "main", false, "message", R"({"message":"x"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, EveryGrantedCommandHasAnOperation) {
  // With no dialog answer `showSaveDialog` cancels; the other commands may fail on their "{}"
  // arguments, and only the ACL text would show a granted command with no operation.
  platform.nextDialogAnswer = std::nullopt;
  for (std::string_view command : kMainWindowGrants) {
    Reply reply = call(jsonRequest(std::string(command), "{}"));
    EXPECT_NE(reply.error, notAllowedByAcl(command)) << command;
  }
}

// ---- openExternalUrl ----

struct OpenCase {
  const char* name;
  std::string argsJson;
  std::optional<std::string> refusal;  // nothing = handed to the default handler
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class BridgeOpenUrl : public BridgeTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(BridgeOpenUrl, HandsOnlyScopedAddressesToTheDefaultHandler) {
  // A passing address gives a success with no result and exactly one URI handed to the platform; a
  // refusal hands none.
  Reply reply = call(jsonRequest("openExternalUrl", GetParam().argsJson));
  if (!GetParam().refusal) {
    EXPECT_TRUE(reply.ok) << reply.error;
    EXPECT_FALSE(reply.resultJson);
    EXPECT_EQ(platform.openedUris.size(), 1u);
  } else {
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, *GetParam().refusal);
    EXPECT_TRUE(platform.openedUris.empty());
  }
}

// Only mailto, tel, http and https pass; a `with` naming a program is refused while an empty or
// null `with` counts as none, and the refusal text repeats the address as sent.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BridgeOpenUrl,
    ::testing::Values(
        OpenCase{"mailto", R"({"url":"mailto:feedback@korvane.example"})", std::nullopt},
        OpenCase{"tel", R"({"url":"tel:10086"})", std::nullopt},
        OpenCase{"http", R"({"url":"http://127.0.0.1:8000/privacy"})", std::nullopt},
        OpenCase{"https_with_empty_with", R"({"url":"https://korvane.example","with":""})", std::nullopt},
        OpenCase{"https_with_null_with", R"({"url":"https://korvane.example","with":null})", std::nullopt},
        OpenCase{"no_scheme", R"({"url":"korvane.example/privacy"})", "Not allowed to open url korvane.example/privacy"},
        OpenCase{"file", R"({"url":"file:///etc/passwd"})", "Not allowed to open url file:///etc/passwd"},
        OpenCase{"javascript", R"j({"url":"javascript:alert(1)"})j", "Not allowed to open url javascript:alert(1)"},
        OpenCase{"ftp", R"({"url":"ftp://korvane.example/"})", "Not allowed to open url ftp://korvane.example/"},
        OpenCase{"chosen_program", R"({"url":"https://korvane.example","with":"firefox"})",
                 "Not allowed to open url https://korvane.example with firefox"},
        OpenCase{"missing_url", R"({})", "missing url"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, OpenUrlPassesOnTheHandlersFailure) {
  // The platform's error text becomes the reply's error unchanged, with nothing added.
  platform.openUriError = "Operation not supported";
  Reply reply = call(jsonRequest("openExternalUrl", R"({"url":"mailto:a@b.example"})"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Operation not supported");
}

// ---- showSaveDialog and writeFileBytes ----

TEST_F(BridgeTest, SaveDialogAnswersThePathAndItCanThenBeWritten) {
  // A name with Chinese characters and a space checks that the suggestion reaches the dialog as
  // sent and that the encoded path field decodes back to the chosen path.
  std::string path = folder.file("机器人 设计图.zip");
  platform.nextDialogAnswer = path;

  Reply chosen = call(jsonRequest("showSaveDialog", R"({"options":{"defaultPath":"机器人 设计图.zip"}})"));
  ASSERT_TRUE(chosen.ok) << chosen.error;
  EXPECT_EQ(platform.dialogSuggestions, std::vector<std::string>{"机器人 设计图.zip"});
  // The result is JSON text, so it is parsed before comparing with the plain path.
  EXPECT_EQ(nlohmann::json::parse(*chosen.resultJson), path);

  Reply written = call(writeRequest(path, "PK\x03\x04 bytes"));
  ASSERT_TRUE(written.ok) << written.error;
  EXPECT_FALSE(written.resultJson);
  EXPECT_EQ(readFile(path), "PK\x03\x04 bytes");
}

TEST_F(BridgeTest, CancelledSaveDialogAnswersNullAndGrantsNothing) {
  // A cancelled dialog answers the JSON text "null", not a reply with nothing, and adds no path to
  // the granted ones.
  platform.nextDialogAnswer = std::nullopt;
  Reply reply = call(jsonRequest("showSaveDialog", R"({"options":{"defaultPath":"a.txt"}})"));
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.resultJson, "null");
  EXPECT_TRUE(platform.writes.empty());

  std::string path = folder.file("a.txt");
  Reply write = call(writeRequest(path, "x"));
  EXPECT_FALSE(write.ok);
  EXPECT_TRUE(platform.writes.empty());
  // `readFile` gives nothing for a missing file, so this proves the refused write did not create
  // it.
  EXPECT_FALSE(readFile(path));
}

TEST_F(BridgeTest, WriteRefusesAPathTheDialogDidNotReturn) {
  // A path is granted, so the refusal below comes from the path check and not from having no grant
  // at all.
  chooseInSaveDialog(folder.file("chosen.txt"));
  std::string other = folder.file("other.txt");

  Reply reply = call(writeRequest(other, "x"));

  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "path not allowed: " + other + ", choose it in the save dialog first");
  EXPECT_TRUE(platform.writes.empty());
  EXPECT_FALSE(readFile(other));
}

struct WriteArgumentsCase {
  const char* name;
  std::optional<std::string> pathField;  // nothing = no field; "{chosen}" = the chosen path, encoded
  std::optional<std::string> rawBody;     // nothing = JSON args below
  std::string argsJson;
  std::string error;                     // empty = the write succeeds with `written`
  std::string written;
};

void PrintTo(const WriteArgumentsCase& c, std::ostream* out) { *out << c.name; }

class BridgeWriteArguments : public BridgeTest, public ::testing::WithParamInterface<WriteArgumentsCase> {};

TEST_P(BridgeWriteArguments, DecodesBodyAndPathField) {
  const WriteArgumentsCase& c = GetParam();
  // The chosen path lies in a subfolder created first, so the successful cases can open it.
  std::string chosen = folder.file("下载/项目.zip");
  std::filesystem::create_directories(std::filesystem::u8path(folder.file("下载")));
  chooseInSaveDialog(chosen);

  Request request = jsonRequest("writeFileBytes", c.argsJson);
  if (c.rawBody) request.rawBody = bytesOf(*c.rawBody);
  // "{chosen}" stands for the granted path encoded as the page would; any other value is sent as
  // written.
  if (c.pathField) request.fields["path"] = *c.pathField == "{chosen}" ? encodeUriComponent(chosen) : *c.pathField;
  Reply reply = call(request);

  if (c.error.empty()) {
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(readFile(chosen), c.written);
  } else {
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.error);
    EXPECT_TRUE(platform.writes.empty());
  }
}

// The numbers 104,105,0,255 are "h", "i", a zero byte and 0xFF, built with an explicit length
// because of the embedded zero. An object, an array of text or no body give "unexpected invoke
// body"; %E9 decodes to a lone byte that is not UTF-8, and %E6%9C is only the first two bytes of a
// three-byte character.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BridgeWriteArguments,
    ::testing::Values(
        WriteArgumentsCase{"chinese_path_survives_encoding", "{chosen}", "bytes", "", "", "bytes"},
        WriteArgumentsCase{"array_of_numbers_body", "{chosen}", std::nullopt, "[104,105,0,255]", "",
                           std::string("hi\0\xFF", 4)},
        WriteArgumentsCase{"object_body", "{chosen}", std::nullopt, R"({"data":[1,2]})", "unexpected invoke body"},
        WriteArgumentsCase{"array_of_text_body", "{chosen}", std::nullopt, R"(["a"])", "unexpected invoke body"},
        WriteArgumentsCase{"no_body", "{chosen}", std::nullopt, "", "unexpected invoke body"},
        WriteArgumentsCase{"missing_path", std::nullopt, "bytes", "", "missing file path"},
        WriteArgumentsCase{"latin1_path", "%2Ftmp%2Fcaf%E9.txt", "bytes", "", "path is not a valid UTF-8"},
        WriteArgumentsCase{"truncated_utf8_path", "%E6%9C", "bytes", "", "path is not a valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteOptionsCase {
  const char* name;
  std::optional<std::string> optionsField;
  std::string expected;
};

void PrintTo(const WriteOptionsCase& c, std::ostream* out) { *out << c.name; }

class BridgeWriteOptions : public BridgeTest, public ::testing::WithParamInterface<WriteOptionsCase> {};

TEST_P(BridgeWriteOptions, OpensTheFileAsTheOptionsFieldSays) {
  // The old content is longer than the new bytes, so a write without truncation would leave its
  // tail visible after "new bytes".
  std::string path = folder.file("notes.txt");
  writeTextFile(path, "an existing file that is longer than the new bytes");
  chooseInSaveDialog(path);

  Request request = writeRequest(path, "new bytes");
  if (GetParam().optionsField) request.fields["options"] = *GetParam().optionsField;
  Reply reply = call(request);

  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(readFile(path), GetParam().expected);
}

// Unreadable JSON in `options` is not an error: the defaults apply and the file is truncated as
// with no field.
INSTANTIATE_TEST_SUITE_P(
    Options, BridgeWriteOptions,
    ::testing::Values(
        WriteOptionsCase{"none_truncates", std::nullopt, "new bytes"},
        WriteOptionsCase{"unreadable_json_uses_defaults", "{append:", "new bytes"},
        WriteOptionsCase{"append_true_appends", R"({"append":true})",
                         "an existing file that is longer than the new bytesnew bytes"},
        WriteOptionsCase{"append_false_truncates", R"({"append":false})", "new bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, WriteReportsOpenFailureNamingThePath) {
  // The missing folder makes the open fail; the error text names the path and carries the system's
  // message.
  std::string path = folder.file("missing-folder/a.txt");
  chooseInSaveDialog(path);
  Reply reply = call(writeRequest(path, "x"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "failed to open file at path: " + path + " with error: No such file or directory");
}

TEST_F(BridgeTest, WriteReportsWriteFailureNamingThePath) {
  // /dev/full opens but every write fails with "No space left on device", which exercises the
  // write-stage failure; it must still be chosen in the dialog first.
  chooseInSaveDialog("/dev/full");
  Reply reply = call(writeRequest("/dev/full", "x"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "failed to write bytes to file at path: /dev/full with error: No space left on device");
}

// ---- writeFileBytes with a body in parts ----

// The requests the bridge script makes of `content` in parts of `partSize`.
std::vector<Request> partRequests(const std::string& path, const std::string& content, std::size_t partSize,
                                  const std::string& transfer = "7d3f") {
  // Each part carries the same transfer name, its offset and the whole length; the last part holds
  // the rest, so "aaaabbbbcc" in parts of 4 gives "aaaa", "bbbb", "cc" at offsets 0, 4 and 8.
  std::vector<Request> parts;
  for (std::size_t offset = 0; offset < content.size(); offset += partSize) {
    Request part = writeRequest(path, content.substr(offset, partSize));
    part.bodyPart = BodyPart{transfer, offset, content.size()};
    parts.push_back(std::move(part));
  }
  return parts;
}

TEST_F(BridgeTest, PartsOfABodyAreWrittenOneAfterTheOther) {
  // "first-second-third" is 18 bytes, split into "first-", "second" and "-third"; the longer old
  // file shows that the first part truncates and the later ones do not.
  std::string path = folder.file("设计图.bin");
  writeTextFile(path, "an existing file that is longer than the new body, to be truncated");
  chooseInSaveDialog(path);

  for (const Request& part : partRequests(path, "first-second-third", 6)) {
    Reply reply = call(part);
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_FALSE(reply.resultJson);
  }
  EXPECT_EQ(readFile(path), "first-second-third");
  ASSERT_EQ(platform.writes.size(), 3u);
  // The recorded options show how the parts differ: the first opens with truncation, the later
  // ones append after the bytes already written.
  EXPECT_TRUE(platform.writes[0].options.truncate);
  EXPECT_TRUE(platform.writes[2].options.append);
}

TEST_F(BridgeTest, PartsOfAnAppendingBodyAllAppend) {
  // "new body" in parts of 3 is "new", " bo" and "dy"; with append asked for, the first part
  // appends too and the old "old|" stays in front.
  std::string path = folder.file("log.txt");
  writeTextFile(path, "old|");
  chooseInSaveDialog(path);
  for (Request part : partRequests(path, "new body", 3)) {
    part.fields["options"] = R"({"append":true})";
    ASSERT_TRUE(call(part).ok);
  }
  EXPECT_EQ(readFile(path), "old|new body");
}

struct PartRefusalCase {
  const char* name;
  // Changes the second of three parts.
  void (*change)(Request& part, const std::string& otherPath);
  std::string error;  // "{other}" stands for the other path
};

void PrintTo(const PartRefusalCase& c, std::ostream* out) { *out << c.name; }

class BridgePartRefusal : public BridgeTest, public ::testing::WithParamInterface<PartRefusalCase> {};

TEST_P(BridgePartRefusal, RefusesThePartAndEndsTheBody) {
  // The first part is written, the second changed and refused, and the third sent unchanged, to
  // show that a refusal ends the whole body.
  std::string path = folder.file("a.bin");
  std::string other = folder.file("other.bin");
  chooseInSaveDialog(path);
  std::vector<Request> parts = partRequests(path, "aaaabbbbcc", 4);
  ASSERT_TRUE(call(parts[0]).ok);

  GetParam().change(parts[1], other);
  Reply refused = call(parts[1]);
  EXPECT_FALSE(refused.ok);
  std::string error = GetParam().error;
  // Seven is the length of "{other}", the placeholder replaced by the real path.
  if (auto at = error.find("{other}"); at != std::string::npos) error.replace(at, 7, other);
  EXPECT_EQ(refused.error, error);
  EXPECT_EQ(readFile(path), "aaaa") << "nothing of a refused part is written";

  Reply next = call(parts[2]);
  EXPECT_FALSE(next.ok) << "a body does not go on after a refused part";
  EXPECT_EQ(readFile(path), "aaaa");
}

// Key, ACL and path refusals keep their usual texts; an offset of 6 where 4 follows and an unknown
// transfer name both give "unexpected invoke body".
INSTANTIATE_TEST_SUITE_P(
    Refused, BridgePartRefusal,
    ::testing::Values(
        PartRefusalCase{"wrong_key", [](Request& part, const std::string&) { part.key = "HelloWorldHelloWorlD"; },
                        "bridge request refused: missing or wrong bridge key"},
        PartRefusalCase{"foreign_content", [](Request& part, const std::string&) { part.fromOwnContent = false; },
                        "Command writeFileBytes not allowed by ACL"},
        PartRefusalCase{"path_not_chosen",
                        [](Request& part, const std::string& other) {
                          part.fields["path"] = encodeUriComponent(other);
                        },
                        "path not allowed: {other}, choose it in the save dialog first"},
        PartRefusalCase{"out_of_order", [](Request& part, const std::string&) { part.bodyPart->offset = 6; },
                        "unexpected invoke body"},
        PartRefusalCase{"unknown_transfer", [](Request& part, const std::string&) { part.bodyPart->transfer = "x"; },
                        "unexpected invoke body"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, PartWriteFailureNamesThePathAndEndsTheBody) {
  // The first part fails to write, so the transfer is gone and the second part, at offset 4,
  // matches nothing the bridge is waiting for.
  chooseInSaveDialog("/dev/full");
  std::vector<Request> parts = partRequests("/dev/full", "aaaabbbb", 4);
  Reply reply = call(parts[0]);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "failed to write bytes to file at path: /dev/full with error: No space left on device");
  EXPECT_EQ(call(parts[1]).error, "unexpected invoke body");
}

TEST_F(BridgeTest, LaterPartDoesNotCreateADeletedFile) {
  // After the first part the file is deleted; the second part's open then fails instead of
  // creating the file again.
  std::string path = folder.file("gone.bin");
  chooseInSaveDialog(path);
  std::vector<Request> parts = partRequests(path, "aaaabbbb", 4);
  ASSERT_TRUE(call(parts[0]).ok);
  std::filesystem::remove(std::filesystem::u8path(path));
  Reply reply = call(parts[1]);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "failed to open file at path: " + path + " with error: No such file or directory");
  EXPECT_FALSE(readFile(path));
}

// ---- message and greet ----

TEST_F(BridgeTest, MessageShowsTheTextAndAnswersNothing) {
  // The text reaches the platform unchanged, Chinese characters and full-width punctuation
  // included, and the reply carries nothing.
  Reply reply = call(jsonRequest("message", R"({"message":"作品已提交，等待审核"})"));
  ASSERT_TRUE(reply.ok);
  EXPECT_FALSE(reply.resultJson);
  EXPECT_EQ(platform.messages, std::vector<std::string>{"作品已提交，等待审核"});
}

TEST_F(BridgeTest, GreetAnswersOneSentenceWithTheName) {
  // The greeting is checked loosely: it must contain the name and be a single line, not a fixed
  // text.
  Reply reply = call(jsonRequest("greet", R"({"name":"Ada"})"));
  ASSERT_TRUE(reply.ok) << reply.error;
  std::string greeting = nlohmann::json::parse(*reply.resultJson).get<std::string>();
  EXPECT_NE(greeting.find("Ada"), std::string::npos);
  EXPECT_EQ(greeting.find('\n'), std::string::npos);
}

TEST_F(BridgeTest, GreetWithoutNameFails) {
  // A missing `name` gives the "missing name" failure rather than a greeting without one.
  Reply reply = call(jsonRequest("greet", "{}"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "missing name");
}

}  // namespace
}  // namespace korvane::bridge
