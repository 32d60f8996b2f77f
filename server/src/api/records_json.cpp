/*
 * Builds the JSON objects that handlers send back for users, recipients and messages. Optional
 * fields are always present, as null when empty, and message times are formatted by
 * format_utc_timestamp.
 */
#include "api/records_json.h"

#include "util/time_format.h"

namespace korvane {

namespace {

// An empty optional becomes JSON null; otherwise the contained value is converted.
template <class T>
nlohmann::json or_null(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json user_json(const UserRecord& user) {
  return {{"id", user.id},
          {"username", user.username},
          {"student_id", or_null(user.student_id)},
          {"is_admin", user.is_admin},
          {"is_counselor", user.is_counselor}};
}

// The narrower form for choosing a recipient: it omits is_admin and is_counselor.
nlohmann::json recipient_json(const UserRecord& user) {
  return {{"id", user.id}, {"username", user.username}, {"student_id", or_null(user.student_id)}};
}

nlohmann::json message_json(const MessageRecord& message) {
  return {{"id", message.id},
          {"title", message.title},
          {"body", message.body},
          {"recipient_id", or_null(message.recipient_id)},
          {"sender_username", or_null(message.sender_username)},
          {"is_read", message.is_read},
          {"created_at", format_utc_timestamp(message.created_at)}};
}

}  // namespace korvane
