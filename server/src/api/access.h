// Who is asking: the bearer token checks shared by every authenticated handler.
#pragma once

#include "api/service_context.h"
#include "http/exchange.h"
#include "storage/store.h"
#include "util/result.h"

namespace korvane {

// The signed-in user, or 401 when the token is missing, unknown or expired.
Result<UserRecord> authenticate(ServiceContext& context, const ApiRequest& request);
// As authenticate, then 403 when the user is not an administrator.
Result<UserRecord> authenticate_admin(ServiceContext& context, const ApiRequest& request);

}  // namespace korvane
