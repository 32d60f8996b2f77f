// Club settings and the logo.
#include "service_fixture.h"

namespace korvane::testing {
namespace {

using SettingsTest = ServiceTest;

// Each image starts with leading bytes from which the service picks the content type, followed by
// an arbitrary tail. The explicit lengths keep kWebp's zero bytes, which a plain C string would
// cut off.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "png body";
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body";
const std::string kWebp = std::string("RIFF\x20\0\0\0WEBPVP8 ", 16) + "webp body";
const std::string kGif = "GIF89a gif body";

nlohmann::json settings_body(const std::string& name, const std::string& color,
                             const std::string& welcome) {
  return {{"club_name", name}, {"theme_color", color}, {"welcome_text", welcome}};
}

std::string repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_F(SettingsTest, DefaultsAreAnsweredWithoutAToken) {
  auto result = get("/api/settings");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  // Readable without a token; both logo fields are null before any upload.
  EXPECT_EQ(json_of(result), (nlohmann::json{{"club_name", "Korvane"},
                                             {"theme_color", "#0B57D0"},
                                             {"welcome_text", "机器人竞赛项目知识传承平台"},
                                             {"logo_url", nullptr},
                                             {"logo_updated_at", nullptr}}));
}

TEST_F(SettingsTest, ValidUpdatesAreStoredTrimmed) {
  auto token = admin_token();
  struct Case {
    nlohmann::json body;
    const char* name;
    const char* color;
    const char* welcome;
  };
  // The cases are: plain values; spaces around each value trimmed, with the lowercase colour kept
  // as given; a one-character name and an empty welcome; and exactly 32 and 64 characters, where
  // nullptr means the stored text equals the input.
  const Case cases[] = {
      {settings_body("Robo Club", "#FF0000", "Hello"), "Robo Club", "#FF0000", "Hello"},
      {settings_body("  机器人社  ", " #0b57d0 ", "  欢迎  "), "机器人社", "#0b57d0", "欢迎"},
      {settings_body("K", "#000000", ""), "K", "#000000", ""},
      {settings_body(repeat("社", 32), "#abcdef", repeat("欢", 64)), nullptr, "#abcdef", nullptr},
  };
  for (const auto& c : cases) {
    auto result = put_json("/api/settings", c.body, token);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << c.body.dump() << result->body;
    auto expected_name = c.name ? std::string(c.name) : c.body["club_name"].get<std::string>();
    auto expected_welcome =
        c.welcome ? std::string(c.welcome) : c.body["welcome_text"].get<std::string>();
    // Both the PUT answer and a fresh GET must show the stored values.
    for (const auto& answer : {json_of(result), json_of(get("/api/settings"))}) {
      EXPECT_EQ(answer["club_name"], expected_name);
      EXPECT_EQ(answer["theme_color"], c.color);
      EXPECT_EQ(answer["welcome_text"], expected_welcome);
    }
  }
}

TEST_F(SettingsTest, InvalidUpdatesAreRefusedAndChangeNothing) {
  auto token = admin_token();
  struct Case {
    nlohmann::json body;
    const char* detail;
  };
  // The blank name is paired with a bad colour, yet the name message comes back, so the name is
  // checked first. The other cases are: 33 characters, a colour without '#', five hex digits, a
  // non-hex digit, a 65-character welcome, a missing welcome (empty is allowed, missing is not)
  // and a numeric name.
  const Case cases[] = {
      {settings_body("", "#0B57D0", "x"), "社团名称不能为空"},
      {settings_body("   ", "nonsense", "x"), "社团名称不能为空"},
      {settings_body(repeat("社", 33), "#0B57D0", "x"), "社团名称不能超过 32 个字符"},
      {settings_body("K", "0B57D0", "x"), "主题色请填 #RRGGBB 格式的十六进制颜色"},
      {settings_body("K", "#0B57D", "x"), "主题色请填 #RRGGBB 格式的十六进制颜色"},
      {settings_body("K", "#0B57G0", "x"), "主题色请填 #RRGGBB 格式的十六进制颜色"},
      {settings_body("K", "#0B57D0", repeat("欢", 65)), "欢迎语不能超过 64 个字符"},
      {{{"club_name", "K"}, {"theme_color", "#0B57D0"}}, "请填写欢迎语"},
      {{{"club_name", 7}, {"theme_color", "#0B57D0"}, {"welcome_text", ""}},
       "参数 club_name 的类型不正确"},
  };
  for (const auto& c : cases) {
    auto result = put_json("/api/settings", c.body, token);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << c.body.dump();
    EXPECT_EQ(detail_of(result), c.detail) << c.body.dump();
  }
  // The name is still the default, so no refused update was partly stored.
  EXPECT_EQ(json_of(get("/api/settings"))["club_name"], "Korvane");
}

TEST_F(SettingsTest, WritesNeedAnAdministrator) {
  add_member("member");
  auto member = login("member", "secret123");
  auto body = settings_body("Taken over", "#123456", "");
  struct Case {
    std::function<httplib::Result(const std::string&)> call;
    const char* what;
  };
  const Case cases[] = {
      {[&](const std::string& token) { return put_json("/api/settings", body, token); }, "PUT"},
      {[&](const std::string& token) { return upload_logo(kPng, "logo.png", token); }, "POST logo"},
      {[&](const std::string& token) { return del("/api/settings/logo", token); }, "DELETE logo"},
  };
  for (const auto& c : cases) {
    auto anonymous = c.call("");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 401) << c.what;
    EXPECT_EQ(detail_of(anonymous), "登录已过期，请重新登录") << c.what;
    auto as_member = c.call(member);
    ASSERT_TRUE(as_member);
    EXPECT_EQ(as_member->status, 403) << c.what;
    EXPECT_EQ(detail_of(as_member), "需要管理员权限") << c.what;
  }
  EXPECT_EQ(json_of(get("/api/settings"))["club_name"], "Korvane");
  // 404 on the logo shows the member's upload was not stored.
  EXPECT_EQ(get("/api/settings/logo")->status, 404);
}

TEST_F(SettingsTest, LogosAreAcceptedByTheirContent) {
  auto token = admin_token();
  struct Case {
    std::string bytes;
    const char* filename;  // the name does not decide anything
    const char* content_type;
  };
  const Case cases[] = {
      {kPng, "logo.png", "image/png"},
      {kJpeg, "photo.JPG", "image/jpeg"},
      {kWebp, "logo.webp", "image/webp"},
      {kGif, "no-extension", "image/gif"},
  };
  for (const auto& c : cases) {
    // Each upload replaces the one before it.
    auto uploaded = upload_logo(c.bytes, c.filename, token);
    ASSERT_TRUE(uploaded);
    ASSERT_EQ(uploaded->status, 200) << c.filename << uploaded->body;
    EXPECT_EQ(json_of(uploaded)["logo_url"], "/api/settings/logo");
    EXPECT_TRUE(json_of(uploaded)["logo_updated_at"].is_string());

    // The image is served without a token, and its type comes from the bytes, as "photo.JPG" and
    // "no-extension" show.
    auto image = get("/api/settings/logo");  // no token
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->get_header_value("Content-Type"), c.content_type);
    EXPECT_EQ(image->body, c.bytes);
    // Each upload happens a second later than the one before.
    advance_clock(1);
  }
}

TEST_F(SettingsTest, EachUploadGetsANewVersionMark) {
  auto token = admin_token();
  auto first = json_of(upload_logo(kPng, "a.png", token))["logo_updated_at"];
  // Uploaded in the same clock second as the first, yet it gets a different mark.
  auto second = json_of(upload_logo(kGif, "b.gif", token))["logo_updated_at"];  // same second
  advance_clock(60);
  auto third = json_of(upload_logo(kPng, "c.png", token))["logo_updated_at"];
  EXPECT_EQ(first, "2027-01-15T08:00:00Z");
  EXPECT_NE(second, first);
  // The third upload comes 60 seconds after the start, so its mark is the start time plus one
  // minute.
  EXPECT_EQ(third, "2027-01-15T08:01:00Z");
}

TEST_F(SettingsTest, RefusedLogosKeepTheOldOne) {
  auto token = admin_token();
  ASSERT_EQ(upload_logo(kPng, "logo.png", token)->status, 200);
  auto before = json_of(get("/api/settings"));

  // 2 × 1024 × 1024 = 2097152; too_large is one byte over, largest is exactly at the limit.
  std::string too_large = kPng + std::string(2097153 - kPng.size(), 'x');
  std::string largest = kJpeg + std::string(2097152 - kJpeg.size(), 'x');
  struct Case {
    std::string bytes;
    const char* filename;
    const char* detail;
  };
  // Text and SVG are refused by their content whatever the file name says, and the third case is
  // too large.
  const Case cases[] = {
      {"just some text\n", "logo.png", "图标仅支持 png/jpg/jpeg/webp/gif"},
      {"<svg xmlns='http://www.w3.org/2000/svg'/>", "logo.svg", "图标仅支持 png/jpg/jpeg/webp/gif"},
      {too_large, "big.png", "图标不能超过 2MB"},
  };
  for (const auto& c : cases) {
    auto result = upload_logo(c.bytes, c.filename, token);
    ASSERT_TRUE(result) << c.filename;
    EXPECT_EQ(result->status, 400) << c.filename;
    EXPECT_EQ(detail_of(result), c.detail) << c.filename;
    // After each refusal, the settings, the image bytes and the image type are all unchanged.
    EXPECT_EQ(json_of(get("/api/settings")), before) << c.filename;
    auto image = get("/api/settings/logo");
    EXPECT_EQ(image->body, kPng) << c.filename;
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png") << c.filename;
  }

  auto at_limit = upload_logo(largest, "largest.jpg", token);
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(at_limit->status, 200) << "exactly 2097152 bytes is allowed";
  EXPECT_EQ(get("/api/settings/logo")->body.size(), 2097152u);
}

TEST_F(SettingsTest, AFailedLogoWriteAnswers500AndKeepsServing) {
  auto token = admin_token();
  ASSERT_EQ(upload_logo(kPng, "logo.png", token)->status, 200);
  // A folder where the temporary file should go makes the write fail.
  std::filesystem::create_directories(data_dir_ / "logo.bin.tmp" / "blocker");
  auto result = upload_logo(kGif, "logo.gif", token);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 500);
  EXPECT_EQ(detail_of(result), "服务器内部错误");
  // The failed write left the earlier logo in place.
  EXPECT_EQ(get("/api/settings/logo")->body, kPng) << "the old logo stays";
  EXPECT_EQ(get("/api/settings")->status, 200) << "the service keeps answering";
}

TEST_F(SettingsTest, UploadWithoutAFileIsRefused) {
  auto token = admin_token();
  // A JSON body has no multipart file part, which gives its own 400.
  auto result = post_json("/api/settings/logo", {{"file", "nope"}}, token);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
  EXPECT_EQ(detail_of(result), "请选择图标文件");
}

TEST_F(SettingsTest, DeletingTheLogoRestoresTheDefault) {
  auto token = admin_token();
  ASSERT_EQ(upload_logo(kPng, "logo.png", token)->status, 200);
  auto deleted = del("/api/settings/logo", token);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->status, 200);
  EXPECT_TRUE(json_of(deleted)["logo_url"].is_null());
  EXPECT_TRUE(json_of(deleted)["logo_updated_at"].is_null());
  auto image = get("/api/settings/logo");
  EXPECT_EQ(image->status, 404);
  EXPECT_EQ(detail_of(image), "尚未设置社团图标");
  // Deleting also removes logo.bin from the data folder.
  EXPECT_FALSE(std::filesystem::exists(data_dir_ / "logo.bin"));

  // A later upload is a newer version than the deleted one.
  auto again = json_of(upload_logo(kGif, "logo.gif", token));
  EXPECT_EQ(again["logo_url"], "/api/settings/logo");
  // The clock still reads the start time, yet the mark is one second later than the first
  // upload's, so it stays newer than the deleted logo's mark.
  EXPECT_EQ(again["logo_updated_at"], "2027-01-15T08:00:01Z");
}

}  // namespace
}  // namespace korvane::testing
