// The SQLite implementation of Store: one connection in WAL mode, guarded by
// a mutex so that the HTTP thread pool can share it.
#pragma once

#include <mutex>
#include <string>

#include "storage/sqlite.h"
#include "storage/store.h"

namespace korvane {

class SqliteStore : public Store {
 public:
  // Opens the database file and applies the pending schema migrations.
  explicit SqliteStore(const std::string& path);

  std::int64_t count_users() override;
  std::optional<UserRecord> create_user(const NewUser& user) override;
  std::optional<Credentials> find_credentials(const std::string& username) override;
  std::optional<UserRecord> find_user(std::int64_t id) override;
  std::vector<UserRecord> list_users() override;

  void save_session(const std::string& token_digest, std::int64_t user_id,
                    std::int64_t expires_at) override;
  std::optional<UserRecord> find_session_user(const std::string& token_digest,
                                              std::int64_t now) override;
  void delete_expired_sessions(std::int64_t now) override;

  SettingsMap read_settings() override;
  void write_settings(const SettingsMap& values, const std::vector<std::string>& removed) override;

  MessageRecord create_message(const NewMessage& message) override;
  std::vector<MessageRecord> list_inbox(std::int64_t user_id) override;
  std::int64_t count_unread(std::int64_t user_id) override;
  std::vector<MessageRecord> list_sent(std::int64_t sender_id) override;
  bool mark_read(std::int64_t message_id, std::int64_t user_id) override;

  // The schema version after migrations, for tests.
  int schema_version();

 private:
  void migrate();

  std::mutex mutex_;
  sqlite::Database db_;
};

}  // namespace korvane
