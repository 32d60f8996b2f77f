// CORS, the error shape, the web app's files and the privacy page.
#include "service_fixture.h"

namespace korvane::testing {
namespace {

using WebTest = ServiceTest;

// Every answer, whatever its status, must carry these four fixed CORS headers; `what` labels which
// answer failed.
void expect_cors_headers(const httplib::Result& result, const std::string& what) {
  ASSERT_TRUE(result) << what;
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "*") << what;
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Headers"), "Authorization, Content-Type")
      << what;
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Methods"),
            "GET, POST, PUT, DELETE, OPTIONS")
      << what;
  EXPECT_EQ(result->get_header_value("Access-Control-Expose-Headers"), "Content-Disposition")
      << what;
}

// OPTIONS is answered with 204 on any path under /api, including an unknown one, so preflight does
// not depend on routing.
TEST_F(WebTest, PreflightIsAnsweredWith204AndTheCorsHeaders) {
  const httplib::Headers preflight = {{"Origin", "korvane://localhost"},
                                      {"Access-Control-Request-Method", "PUT"},
                                      {"Access-Control-Request-Headers", "authorization,content-type"}};
  for (const char* path : {"/api/me", "/api/settings", "/api/messages/3/read", "/api/unknown"}) {
    auto result = send("OPTIONS", path, preflight);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 204) << path;
    expect_cors_headers(result, path);
  }
}

// The four requests cover a success, a 401 without a token, a 404 and a 400 for a truncated body,
// so the headers cannot depend on which handler answered.
TEST_F(WebTest, EveryAnswerCarriesTheCorsHeaders) {
  expect_cors_headers(get("/api/settings"), "success");
  expect_cors_headers(get("/api/me"), "401");
  expect_cors_headers(get("/api/nothing-here"), "404");
  expect_cors_headers(post_raw("/api/auth/login", "{"), "400");
}

// A known path with an unmatched method also counts as unknown, as with PUT /api/me, GET
// /api/auth/login or a non-numeric message id. Each gets a 404 JSON answer with one fixed detail.
TEST_F(WebTest, UnknownApiPathsGive404WithADetail) {
  struct Case {
    const char* method;
    const char* path;
  };
  const Case cases[] = {
      {"GET", "/api/nothing-here"}, {"GET", "/api/"},           {"GET", "/api"},
      {"POST", "/api/nothing"},     {"PUT", "/api/me"},         {"DELETE", "/api/settings"},
      {"PATCH", "/api/settings"},   {"GET", "/api/auth/login"}, {"POST", "/api/messages/x/read"},
  };
  for (const auto& c : cases) {
    auto result = send(c.method, c.path);
    ASSERT_TRUE(result) << c.method << ' ' << c.path;
    EXPECT_EQ(result->status, 404) << c.method << ' ' << c.path;
    EXPECT_EQ(detail_of(result), "接口不存在") << c.method << ' ' << c.path;
    EXPECT_NE(result->get_header_value("Content-Type").find("application/json"), std::string::npos);
  }
}

// Page routes answer only GET; other methods get 404 with a page detail that differs from the API
// one.
TEST_F(WebTest, OtherMethodsOnPagesGive404WithADetail) {
  for (const char* method : {"POST", "PUT", "DELETE"}) {
    auto result = send(method, "/lobby");
    ASSERT_TRUE(result) << method;
    EXPECT_EQ(result->status, 404) << method;
    EXPECT_EQ(detail_of(result), "页面不存在") << method;
  }
}

// A token is sent so that authorisation never answers first. Unparsable text, including an empty
// body and single-quoted keys, gets one detail; valid JSON that is not an object, such as an array
// or a string, gets another.
TEST_F(WebTest, BodiesThatAreNotJsonObjectsGive400) {
  auto token = admin_token();
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    const char* detail;
  };
  const Case cases[] = {
      {"POST", "/api/auth/login", "{\"username\": ", "请求体不是有效的 JSON"},
      {"POST", "/api/auth/login", "", "请求体不是有效的 JSON"},
      {"POST", "/api/auth/register", "not json", "请求体不是有效的 JSON"},
      {"PUT", "/api/settings", "{'single': 'quotes'}", "请求体不是有效的 JSON"},
      {"POST", "/api/messages", "[1, 2", "请求体不是有效的 JSON"},
      {"POST", "/api/auth/login", "[]", "请求体必须是 JSON 对象"},
      {"PUT", "/api/settings", "\"text\"", "请求体必须是 JSON 对象"},
  };
  for (const auto& c : cases) {
    httplib::Headers headers = {{"Authorization", "Bearer " + token},
                                {"Content-Type", "application/json"}};
    auto result = send(c.method, c.path, headers, c.body);
    ASSERT_TRUE(result) << c.path << ' ' << c.body;
    EXPECT_EQ(result->status, 400) << c.path << ' ' << c.body;
    EXPECT_EQ(detail_of(result), c.detail) << c.path << ' ' << c.body;
  }
}

TEST_F(WebTest, OversizedBodiesGive413WithADetail) {
  // 9 MiB of spaces would be invalid JSON, so getting 413 rather than 400 shows that the size
  // limit is checked before the body is parsed.
  auto result = post_raw("/api/auth/login", std::string(9 * 1024 * 1024, ' '));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 413);
  EXPECT_EQ(detail_of(result), "请求内容过大");
}

TEST_F(WebTest, FieldsOfTheWrongTypeGive400) {
  // A number where username must be a string gives 400 with a detail naming the field.
  auto result = post_json("/api/auth/login", {{"username", 42}, {"password", "x"}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
  EXPECT_EQ(detail_of(result), "参数 username 的类型不正确");
}

TEST_F(WebTest, ServesWebFilesWithTheirContentTypes) {
  struct Case {
    const char* path;
    const char* content_type;
    const char* body;
  };
  // "/" serves the same entry document as /index.html; each extension maps to its own content
  // type, and the text types carry charset=utf-8.
  const Case cases[] = {
      {"/", "text/html; charset=utf-8", "<!doctype html><title>entry</title>"},
      {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>entry</title>"},
      {"/assets/app.js", "text/javascript; charset=utf-8", "console.log(1)"},
      {"/assets/app.css", "text/css; charset=utf-8", "body{}"},
      {"/manifest.webmanifest", "application/manifest+json; charset=utf-8", "{}"},
      {"/icons/icon-192.png", "image/png", "\x89PNG\r\n\x1A\n"},
  };
  for (const auto& c : cases) {
    auto result = get(c.path);
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, 200) << c.path;
    EXPECT_EQ(result->get_header_value("Content-Type"), c.content_type) << c.path;
    EXPECT_EQ(result->body, c.body) << c.path;
  }
}

TEST_F(WebTest, UnknownPagesFallBackToTheEntryDocument) {
  // Any GET that matches no file gets the entry document with 200, including a missing asset and a
  // bare folder path.
  for (const char* path : {"/lobby", "/some/deep/route", "/assets/missing.js", "/icons/"}) {
    auto result = get(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 200) << path;
    EXPECT_EQ(result->body, "<!doctype html><title>entry</title>") << path;
  }
}

TEST_F(WebTest, PathsThatLeaveTheWebFolderAreRefused) {
  // Plain, percent-encoded and backslash traversals are all refused with 400 and the fixed detail;
  // the body must not contain the phrase "outside the web folder".
  for (const char* path : {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt",
                           "/assets/..%2f..%2fsecret.txt", "/..\\secret.txt"}) {
    auto result = get(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 400) << path;
    EXPECT_EQ(result->body.find("outside the web folder"), std::string::npos) << path;
    EXPECT_EQ(detail_of(result), "路径无效") << path;
  }
}

TEST_F(WebTest, PrivacyPageIsChineseHtml) {
  auto result = get("/privacy");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
  // The privacy page must contain each listed term.
  for (const char* words : {"隐私说明", "学号", "消息", "下载记录", "令牌", "社团管理员"}) {
    EXPECT_NE(result->body.find(words), std::string::npos) << words;
  }
}

TEST_F(WebTest, APortInUseCannotBeBound) {
  ServiceContext context(make_options(), *store_);
  HttpServer first(context);
  std::string error;
  ASSERT_TRUE(first.bind("127.0.0.1", 0, &error)) << error;
  HttpServer second(context);
  // Binding a port that another HttpServer already holds fails, with an error naming that address
  // and port; this is the text the start-up test looks for on stderr.
  EXPECT_FALSE(second.bind("127.0.0.1", first.port(), &error));
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(first.port())),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace korvane::testing
