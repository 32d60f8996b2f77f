// The narrow storage interface of the service. Handlers check roles and input
// first; the store only reads and writes. Failures of the storage itself throw.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct UserRecord {
  std::int64_t id = 0;
  std::string username;
  std::optional<std::string> student_id;
  bool is_admin = false;
  bool is_counselor = false;
};

struct NewUser {
  std::string username;
  std::string password_hash;
  std::optional<std::string> student_id;
  bool is_admin = false;
};

struct Credentials {
  UserRecord user;
  std::string password_hash;
};

// A message as one user sees it: is_read is that user's read state.
struct MessageRecord {
  std::int64_t id = 0;
  std::string title;
  std::string body;
  std::optional<std::int64_t> recipient_id;
  std::optional<std::string> sender_username;
  bool is_read = false;
  std::int64_t created_at = 0;
};

struct NewMessage {
  std::string title;
  std::string body;
  std::optional<std::int64_t> recipient_id;  // nothing: to all members
  std::int64_t sender_id = 0;
  std::int64_t created_at = 0;
};

// Stored club settings by key; a key that was never written is absent.
using SettingsMap = std::map<std::string, std::string>;

class Store {
 public:
  virtual ~Store() = default;

  virtual std::int64_t count_users() = 0;
  // Nothing when the user name is already taken.
  virtual std::optional<UserRecord> create_user(const NewUser& user) = 0;
  virtual std::optional<Credentials> find_credentials(const std::string& username) = 0;
  virtual std::optional<UserRecord> find_user(std::int64_t id) = 0;
  // All users ordered by id.
  virtual std::vector<UserRecord> list_users() = 0;

  virtual void save_session(const std::string& token_digest, std::int64_t user_id,
                            std::int64_t expires_at) = 0;
  // The user of a session that has not expired at `now`; an expired session
  // is deleted and gives nothing.
  virtual std::optional<UserRecord> find_session_user(const std::string& token_digest,
                                                      std::int64_t now) = 0;
  virtual void delete_expired_sessions(std::int64_t now) = 0;

  virtual SettingsMap read_settings() = 0;
  // Writes `values` and removes `removed` keys in one transaction.
  virtual void write_settings(const SettingsMap& values,
                              const std::vector<std::string>& removed) = 0;

  virtual MessageRecord create_message(const NewMessage& message) = 0;
  // Messages to `user_id` and to all members, newest first.
  virtual std::vector<MessageRecord> list_inbox(std::int64_t user_id) = 0;
  virtual std::int64_t count_unread(std::int64_t user_id) = 0;
  // Messages sent by `sender_id`, newest first, with the sender's read state.
  virtual std::vector<MessageRecord> list_sent(std::int64_t sender_id) = 0;
  // Marks a message read for the user; false when the user cannot see it.
  virtual bool mark_read(std::int64_t message_id, std::int64_t user_id) = 0;
};

}  // namespace korvane
