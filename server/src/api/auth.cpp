// Sign-in, registration and the signed-in user.
#include <algorithm>

#include "api/access.h"
#include "api/handlers.h"
#include "api/records_json.h"
#include "http/json_body.h"
#include "security/secrets.h"
#include "util/text.h"

namespace korvane {

namespace {

// Lengths are counted with utf8_length, in characters rather than bytes; the username limit also
// decides which failed names the throttle keeps.
constexpr std::size_t kMaxUsernameLength = 32;
constexpr std::size_t kMinPasswordLength = 6;
constexpr std::size_t kMaxStudentIdLength = 32;

const char* const kMissingCredentials = "请填写用户名和密码";
const char* const kWrongCredentials = "用户名或密码错误";
const char* const kTooManyFailures = "登录失败次数过多，请 10 分钟后再试";

struct NameAndPassword {
  std::string username;  // trimmed
  std::string password;  // as sent
};

// Reads username and password; 400 when either is missing or empty.
Result<NameAndPassword> read_name_and_password(const nlohmann::json& body) {
  auto username = optional_string_field(body, "username");
  if (!username.ok()) return username.error();
  auto password = optional_string_field(body, "password");
  if (!password.ok()) return password.error();
  // Absent fields become empty strings, so missing and empty both give the same 400. Only the
  // username is trimmed, so a password keeps its spaces exactly.
  NameAndPassword fields{trim(username.value().value_or("")), password.value().value_or("")};
  if (fields.username.empty() || fields.password.empty()) {
    return ApiError{400, kMissingCredentials};
  }
  return fields;
}

}  // namespace

// Checks run in order: body shape, throttle lock, then credentials. A locked name gets 429 before
// its password is looked at, so even a correct password is refused during the lock.
ApiResponse handle_login(ServiceContext& context, const ApiRequest& request) {
  auto body = parse_json_object(request.body);
  if (!body.ok()) return error_response(body.error());
  auto fields = read_name_and_password(body.value());
  if (!fields.ok()) return error_response(fields.error());
  const auto& [username, password] = fields.value();

  auto now = context.now();
  if (context.throttle().is_locked(username, now)) {
    return error_response({429, kTooManyFailures});
  }
  auto credentials = context.store().find_credentials(username);
  bool accepted = false;
  if (credentials) {
    accepted = security::verify_password(credentials->password_hash, password);
  } else {
    // An unknown name still costs one password verification; the result is ignored and accepted
    // stays false.
    security::verify_against_dummy(password);
  }
  if (!accepted) {
    // A name longer than any account's cannot be guessed at; keeping it would
    // only let a flood of huge names fill the throttle's memory.
    if (utf8_length(username) <= kMaxUsernameLength) {
      context.throttle().record_failure(username, now);
    }
    return error_response({401, kWrongCredentials});
  }
  // Only a successful sign-in reaches record_success for this name.
  context.throttle().record_success(username);

  // Expired sessions are purged on each successful sign-in, before the new session is saved.
  context.store().delete_expired_sessions(now);
  auto token = security::new_token();
  // Only the digest is stored; the raw token leaves only in the response. Expiry is now plus
  // token_ttl_seconds, e.g. 604800 by default, seven days.
  context.store().save_session(security::token_digest(token), credentials->user.id,
                               now + context.options().token_ttl_seconds);
  return json_response(200, {{"token", token}, {"user", user_json(credentials->user)}});
}

ApiResponse handle_register(ServiceContext& context, const ApiRequest& request) {
  const auto& codes = context.options().invite_codes;
  // This is checked before the body is read, so while no invite codes are set every request gets
  // 403.
  if (codes.empty()) return error_response({403, "当前未开放注册"});

  auto body = parse_json_object(request.body);
  if (!body.ok()) return error_response(body.error());
  auto fields = read_name_and_password(body.value());
  if (!fields.ok()) return error_response(fields.error());
  auto student_id = optional_string_field(body.value(), "student_id");
  if (!student_id.ok()) return error_response(student_id.error());
  auto invite_code = optional_string_field(body.value(), "invite_code");
  if (!invite_code.ok()) return error_response(invite_code.error());

  const auto& [username, password] = fields.value();
  // Registration enforces limits that sign-in does not; e.g. a 5-character password passes
  // read_name_and_password but is refused here.
  if (utf8_length(username) > kMaxUsernameLength) {
    return error_response({400, "用户名不能超过 32 个字符"});
  }
  if (utf8_length(password) < kMinPasswordLength) {
    return error_response({400, "密码至少需要 6 位"});
  }
  std::optional<std::string> student_number;
  // student_id is optional. Whitespace only is stored as absent, and more than 32 characters after
  // trimming is 400.
  if (student_id.value()) {
    auto trimmed = trim(*student_id.value());
    if (utf8_length(trimmed) > kMaxStudentIdLength) {
      return error_response({400, "学号不能超过 32 个字符"});
    }
    if (!trimmed.empty()) student_number = trimmed;
  }
  auto code = trim(invite_code.value().value_or(""));
  // The trimmed code must equal a configured code exactly, case included.
  if (code.empty() || std::find(codes.begin(), codes.end(), code) == codes.end()) {
    return error_response({400, "邀请码无效"});
  }

  // Registered users are never created as administrators.
  NewUser user{username, security::hash_password(password), student_number, false};
  auto created = context.store().create_user(user);
  // An empty result from create_user is answered as a taken username.
  if (!created) return error_response({409, "用户名已被占用"});
  return json_response(201, user_json(*created));
}

ApiResponse handle_me(ServiceContext& context, const ApiRequest& request) {
  auto user = authenticate(context, request);
  if (!user.ok()) return error_response(user.error());
  return json_response(200, user_json(user.value()));
}

}  // namespace korvane
