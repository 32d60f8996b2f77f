/*
 * Turns a request's Authorization header into the signed-in user. bearer_token strips a
 * case-insensitive "Bearer " prefix. authenticate then looks up the token's digest among the
 * stored sessions at the current time. authenticate_admin runs the same check and then also
 * requires the administrator flag.
 */
#include "api/access.h"

#include <cctype>

#include "security/secrets.h"

namespace korvane {

namespace {

std::string bearer_token(const std::string& authorization) {
  static const std::string kScheme = "Bearer ";
  // A header no longer than the 7-character prefix has no token, so a bare "Bearer " also yields
  // empty and ends as 401.
  if (authorization.size() <= kScheme.size()) return {};
  // The scheme name is case-insensitive.
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(authorization[i])) !=
        std::tolower(static_cast<unsigned char>(kScheme[i]))) {
      return {};
    }
  }
  // Everything after the prefix is the token as sent, extra spaces included.
  return authorization.substr(kScheme.size());
}

}  // namespace

Result<UserRecord> authenticate(ServiceContext& context, const ApiRequest& request) {
  auto token = bearer_token(request.authorization);
  if (token.empty()) return ApiError{401, detail_text::kUnauthorized};
  // Sessions are keyed by the token's digest, not the raw token, and the current time is passed so
  // the store can judge expiry.
  auto user = context.store().find_session_user(security::token_digest(token), context.now());
  if (!user) return ApiError{401, detail_text::kUnauthorized};
  return *user;
}

Result<UserRecord> authenticate_admin(ServiceContext& context, const ApiRequest& request) {
  auto user = authenticate(context, request);
  if (!user.ok()) return user;
  if (!user.value().is_admin) return ApiError{403, detail_text::kAdminOnly};
  return user;
}

}  // namespace korvane
