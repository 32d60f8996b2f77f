// Sign-in, registration, tokens and their expiry.
#include <iterator>

#include "service_fixture.h"

namespace korvane::testing {
namespace {

using AuthTest = ServiceTest;

// Defaults give a valid student number and the fixture's invite code, so each case overrides only
// the field it tests.
nlohmann::json registration(const std::string& username, const std::string& password,
                            const nlohmann::json& student_id = "20230001",
                            const std::string& code = kInviteCode) {
  return {{"username", username},
          {"password", password},
          {"student_id", student_id},
          {"invite_code", code}};
}

TEST_F(AuthTest, LoginGivesATokenForTheSignedInUser) {
  auto result = post_json("/api/auth/login", {{"username", "admin"}, {"password", admin_password_}});
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200) << result->body;
  auto body = json_of(result);
  auto token = body["token"].get<std::string>();
  // Only a lower bound is checked, since the token is random.
  EXPECT_GE(token.size(), 32u);
  // The admin is the first user, id 1, and has no student number, so null is expected.
  EXPECT_EQ(body["user"], (nlohmann::json{{"id", 1},
                                          {"username", "admin"},
                                          {"student_id", nullptr},
                                          {"is_admin", true},
                                          {"is_counselor", false}}));
  auto me = get("/api/me", token);
  ASSERT_TRUE(me);
  EXPECT_EQ(me->status, 200);
  EXPECT_EQ(json_of(me), body["user"]);
}

TEST_F(AuthTest, TokensAreRandomAndStoredOnlyAsDigests) {
  auto first = admin_token();
  auto second = admin_token();
  EXPECT_NE(first, second);
  // The database runs in WAL mode, so recent writes may sit only in the -wal file and both files
  // are searched.
  const std::string bytes = read_file(data_dir_ / "korvane.db") + read_file(data_dir_ / "korvane.db-wal");
  EXPECT_EQ(bytes.find(first), std::string::npos);
  EXPECT_EQ(bytes.find(admin_password_), std::string::npos);
}

TEST_F(AuthTest, WrongPasswordAndUnknownUserGiveTheSameAnswer) {
  for (const auto& [username, password] : {std::pair{"admin", "wrong-password"},
                                           std::pair{"nobody", "wrong-password"},
                                           std::pair{"Admin", admin_password_.c_str()}}) {
    auto result = post_json("/api/auth/login", {{"username", username}, {"password", password}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 401) << username;
    // The whole body is compared, so the answer cannot tell a wrong password from an unknown name.
    EXPECT_EQ(result->body, R"({"detail":"用户名或密码错误"})") << username;
  }
}

TEST_F(AuthTest, LoginWithMissingFieldsIsRefused) {
  // A name of only spaces counts as missing, after trimming. An empty or null password counts as
  // missing as well.
  const nlohmann::json cases[] = {
      nlohmann::json::object(),
      {{"username", "admin"}},
      {{"password", "x"}},
      {{"username", "  "}, {"password", "x"}},
      {{"username", "admin"}, {"password", ""}},
      {{"username", "admin"}, {"password", nullptr}},
  };
  for (const auto& body : cases) {
    auto result = post_json("/api/auth/login", body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << body.dump();
    EXPECT_EQ(detail_of(result), "请填写用户名和密码") << body.dump();
  }
}

TEST_F(AuthTest, RepeatedFailuresLockTheNameForTenMinutes) {
  auto attempt = [&](const std::string& password) {
    return post_json("/api/auth/login", {{"username", "admin"}, {"password", password}})->status;
  };
  // Five failures lock the name; the sixth try is refused with 429.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(attempt("wrong"), 401) << "failure " << i + 1;
  auto locked = post_json("/api/auth/login", {{"username", "admin"}, {"password", admin_password_}});
  EXPECT_EQ(locked->status, 429) << "even the right password waits";
  EXPECT_EQ(detail_of(locked), "登录失败次数过多，请 10 分钟后再试");

  // After 599 s the lock holds, and at exactly 600 s, the ten minutes, the right password works
  // again.
  advance_clock(599);
  EXPECT_EQ(attempt(admin_password_), 429);
  advance_clock(1);
  EXPECT_EQ(attempt(admin_password_), 200);
}

TEST_F(AuthTest, ASuccessfulLoginResetsTheFailureCount) {
  auto attempt = [&](const std::string& password) {
    return post_json("/api/auth/login", {{"username", "admin"}, {"password", password}})->status;
  };
  // Four failures stay under the limit of five. The success then resets the count, so four more
  // failures still do not lock.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(attempt("wrong"), 401);
  EXPECT_EQ(attempt(admin_password_), 200);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(attempt("wrong"), 401);
  EXPECT_EQ(attempt(admin_password_), 200);
}

TEST_F(AuthTest, RegisterCreatesAMember) {
  // The surrounding spaces of the name and the student number are trimmed before storing.
  auto result = post_json("/api/auth/register", registration("  小明  ", "secret1", " 2023001 "));
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 201) << result->body;
  auto user = json_of(result);
  EXPECT_EQ(user["username"], "小明");
  EXPECT_EQ(user["student_id"], "2023001");
  EXPECT_EQ(user["is_admin"], false);
  EXPECT_EQ(user["is_counselor"], false);
  EXPECT_EQ(json_of(get("/api/me", login("小明", "secret1"))), user);

  auto without_number = post_json("/api/auth/register", registration("xiaohong", "secret1", nullptr));
  ASSERT_EQ(without_number->status, 201);
  EXPECT_TRUE(json_of(without_number)["student_id"].is_null());
  // A student number of only spaces becomes null, like an explicit null.
  auto blank_number = post_json("/api/auth/register", registration("xiaogang", "secret1", "  "));
  ASSERT_EQ(blank_number->status, 201);
  EXPECT_TRUE(json_of(blank_number)["student_id"].is_null());
}

TEST_F(AuthTest, RegisterRefusesBadInput) {
  ASSERT_EQ(post_json("/api/auth/register", registration("taken", "secret1"))->status, 201);
  // Each 名 takes three UTF-8 bytes, so 32 of them make 96 bytes but only 32 characters.
  std::string chinese_32, chinese_33;
  for (int i = 0; i < 32; ++i) chinese_32 += "名";
  chinese_33 = chinese_32 + "名";
  struct Case {
    nlohmann::json body;
    int status;
    const char* detail;
  };
  const Case cases[] = {
      {{{"password", "secret1"}, {"invite_code", kInviteCode}}, 400, "请填写用户名和密码"},
      {{{"username", "a"}, {"invite_code", kInviteCode}}, 400, "请填写用户名和密码"},
      {registration("", "secret1"), 400, "请填写用户名和密码"},
      {registration("new", "12345"), 400, "密码至少需要 6 位"},
      {registration("new", "密码五个字"), 400, "密码至少需要 6 位"},
      {registration(chinese_33, "secret1"), 400, "用户名不能超过 32 个字符"},
      {registration("new", "secret1", "1", "WRONG"), 400, "邀请码无效"},
      {registration("new", "secret1", "1", ""), 400, "邀请码无效"},
      {{{"username", "new"}, {"password", "secret1"}}, 400, "邀请码无效"},
      {registration("taken", "secret1"), 409, "用户名已被占用"},
      {registration("new", "secret1", 2023), 400, "参数 student_id 的类型不正确"},
  };
  for (const auto& c : cases) {
    auto result = post_json("/api/auth/register", c.body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << c.body.dump();
    EXPECT_EQ(detail_of(result), c.detail) << c.body.dump();
  }
  // Two users means the admin plus "taken"; each refused case, the duplicate included, left no
  // row.
  EXPECT_EQ(store_->list_users().size(), 2u) << "nothing refused was created";

  auto longest = post_json("/api/auth/register", registration(chinese_32, "secret1"));
  EXPECT_EQ(longest->status, 201) << "32 characters are allowed, counted as characters";
}

class ClosedRegistrationTest : public ServiceTest {
 protected:
  ServiceOptions make_options() override {
    auto options = ServiceTest::make_options();
    // With no invite codes configured, registration refuses with 403 whatever code is sent.
    options.invite_codes.clear();
    return options;
  }
};

TEST_F(ClosedRegistrationTest, RegistrationIsClosedWithoutInviteCodes) {
  for (const auto& code : {std::string(kInviteCode), std::string()}) {
    auto result = post_json("/api/auth/register", registration("new", "secret1", "1", code));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);
    EXPECT_EQ(detail_of(result), "当前未开放注册");
  }
  EXPECT_EQ(store_->count_users(), 1);
}

TEST_F(AuthTest, TokensExpireAfterTheirLifetime) {
  auto token = admin_token();  // lifetime 3600 s in these tests
  // The lifetime is 3600 s: at 3599 s the token works, and at 3600 s it has expired.
  advance_clock(3599);
  EXPECT_EQ(get("/api/me", token)->status, 200);
  advance_clock(1);
  auto expired = get("/api/me", token);
  EXPECT_EQ(expired->status, 401);
  EXPECT_EQ(detail_of(expired), "登录已过期，请重新登录");
  // Moving the clock back does not revive the token, because the expired session row was deleted
  // on the failed check.
  advance_clock(-10);
  EXPECT_EQ(get("/api/me", token)->status, 401) << "an expired token is gone for good";
}

TEST_F(AuthTest, MissingOrForgedTokensAreRefused) {
  auto token = admin_token();
  // The cases cover no header, a scheme without a token, a blank token, an unknown token, the
  // wrong scheme, a token with one extra character, and a token without a scheme. All of them get
  // the same expiry answer.
  const httplib::Headers cases[] = {
      {},
      {{"Authorization", "Bearer"}},
      {{"Authorization", "Bearer "}},
      {{"Authorization", "Bearer not-a-token"}},
      {{"Authorization", "Basic " + token}},
      {{"Authorization", "Bearer " + token + "0"}},
      {{"Authorization", token}},
  };
  for (const auto& headers : cases) {
    auto result = send("GET", "/api/me", headers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 401) << (headers.empty() ? "" : headers.begin()->second);
    EXPECT_EQ(detail_of(result), "登录已过期，请重新登录");
  }
  // Lowercase "bearer" is accepted, so the scheme is matched case-insensitively.
  EXPECT_EQ(send("GET", "/api/me", {{"Authorization", "bearer " + token}})->status, 200)
      << "the scheme name is case-insensitive";
}

}  // namespace
}  // namespace korvane::testing
