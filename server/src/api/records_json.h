// The wire form of the records the service answers with.
#pragma once

#include <nlohmann/json.hpp>

#include "storage/store.h"

namespace korvane {

nlohmann::json user_json(const UserRecord& user);
nlohmann::json recipient_json(const UserRecord& user);
nlohmann::json message_json(const MessageRecord& message);

}  // namespace korvane
