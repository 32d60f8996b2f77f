#include "storage/sqlite_store.h"

#include <vector>

namespace korvane {

namespace {

using sqlite::Statement;
using sqlite::Transaction;

// Each entry moves the schema one version up; never edit an applied entry,
// append a new one instead.
const std::vector<std::string>& migrations() {
  // The list position is the version: entry 0 takes a database from user_version 0 to 1. A
  // migration is never rerun, because migrate starts at the stored version.
  static const std::vector<std::string> steps = {
      R"sql(
        CREATE TABLE users (
          id INTEGER PRIMARY KEY,
          username TEXT NOT NULL UNIQUE,
          password_hash TEXT NOT NULL,
          student_id TEXT,
          is_admin INTEGER NOT NULL DEFAULT 0,
          is_counselor INTEGER NOT NULL DEFAULT 0,
          created_at INTEGER NOT NULL DEFAULT (unixepoch())
        );
        CREATE TABLE sessions (
          token_digest TEXT PRIMARY KEY,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          expires_at INTEGER NOT NULL
        );
        CREATE INDEX sessions_by_expiry ON sessions(expires_at);
        CREATE TABLE settings (
          key TEXT PRIMARY KEY,
          value TEXT NOT NULL
        );
        CREATE TABLE messages (
          id INTEGER PRIMARY KEY,
          title TEXT NOT NULL,
          body TEXT NOT NULL,
          recipient_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
          sender_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
          created_at INTEGER NOT NULL
        );
        CREATE INDEX messages_by_recipient ON messages(recipient_id);
        CREATE INDEX messages_by_sender ON messages(sender_id);
        CREATE TABLE message_reads (
          message_id INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          PRIMARY KEY (message_id, user_id)
        ) WITHOUT ROWID;
      )sql",
  };
  return steps;
}

// The order here is the order read_user expects: id, username, student_id, is_admin, is_counselor.
constexpr const char* kUserColumns = "id, username, student_id, is_admin, is_counselor";

// first shifts the five expected columns. find_session_user passes 1 because its column 0 is
// expires_at, so the user's id sits in column 1.
UserRecord read_user(const Statement& row, int first = 0) {
  UserRecord user;
  user.id = row.column_int(first);
  user.username = row.column_text(first + 1);
  user.student_id = row.column_optional_text(first + 2);
  user.is_admin = row.column_int(first + 3) != 0;
  user.is_counselor = row.column_int(first + 4) != 0;
  return user;
}

// Columns of a message seen by the viewer bound as ?1.
constexpr const char* kMessageSelect =
    "SELECT m.id, m.title, m.body, m.recipient_id, u.username, "
    "EXISTS (SELECT 1 FROM message_reads r WHERE r.message_id = m.id AND r.user_id = ?1), "
    "m.created_at "
    "FROM messages m LEFT JOIN users u ON u.id = m.sender_id ";

// A NULL recipient means a message to all members, so it is visible to every user. The clause
// relies on the viewer being bound as ?1.
constexpr const char* kVisibleTo = "(m.recipient_id IS NULL OR m.recipient_id = ?1)";

// The positions follow kMessageSelect. Column 4 is null when the sender row was deleted, because
// of the LEFT JOIN and ON DELETE SET NULL. Column 5 is the EXISTS flag, 0 or 1.
MessageRecord read_message(const Statement& row) {
  MessageRecord message;
  message.id = row.column_int(0);
  message.title = row.column_text(1);
  message.body = row.column_text(2);
  message.recipient_id = row.column_optional_int(3);
  message.sender_username = row.column_optional_text(4);
  message.is_read = row.column_int(5) != 0;
  message.created_at = row.column_int(6);
  return message;
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path) : db_(path) {
  // A writer that finds the database locked retries for up to 5000 ms before SQLITE_BUSY turns
  // into StorageError.
  sqlite3_busy_timeout(db_.handle(), 5000);
  db_.execute("PRAGMA journal_mode = WAL");
  db_.execute("PRAGMA synchronous = NORMAL");
  db_.execute("PRAGMA foreign_keys = ON");
  migrate();
}

void SqliteStore::migrate() {
  std::lock_guard lock(mutex_);
  Statement version_query(db_, "PRAGMA user_version");
  version_query.step();
  // A fresh file reports 0, so with one entry the loop runs step 0 and stores user_version 1. A
  // later start reads 1 and runs nothing.
  auto version = static_cast<std::size_t>(version_query.column_int(0));
  const auto& steps = migrations();
  for (std::size_t next = version; next < steps.size(); ++next) {
    // Each step commits together with its new version number. A failing step throws, the
    // destructor rolls it back, and the version stays at the last completed step.
    Transaction transaction(db_);
    db_.execute(steps[next]);
    // PRAGMA takes no bound parameters; the value is our own loop counter.
    db_.execute("PRAGMA user_version = " + std::to_string(next + 1));
    transaction.commit();
  }
}

int SqliteStore::schema_version() {
  std::lock_guard lock(mutex_);
  Statement query(db_, "PRAGMA user_version");
  query.step();
  return static_cast<int>(query.column_int(0));
}

std::int64_t SqliteStore::count_users() {
  std::lock_guard lock(mutex_);
  Statement query(db_, "SELECT COUNT(*) FROM users");
  query.step();
  return query.column_int(0);
}

std::optional<UserRecord> SqliteStore::create_user(const NewUser& user) {
  std::lock_guard lock(mutex_);
  // The transaction makes the name check and the insert one unit. The early return of nothing
  // rolls back in the Transaction destructor.
  Transaction transaction(db_);
  Statement taken(db_, "SELECT 1 FROM users WHERE username = ?1");
  taken.bind(1, user.username);
  if (taken.step()) return std::nullopt;

  Statement insert(db_,
                   "INSERT INTO users (username, password_hash, student_id, is_admin) "
                   "VALUES (?1, ?2, ?3, ?4)");
  insert.bind(1, user.username)
      .bind(2, user.password_hash)
      .bind(3, user.student_id)
      .bind(4, std::int64_t{user.is_admin ? 1 : 0});
  insert.run();
  UserRecord created;
  // The new id is read while the mutex is still held, so no other insert on this shared connection
  // can replace it. is_counselor keeps its default false, matching the column default.
  created.id = db_.last_insert_id();
  created.username = user.username;
  created.student_id = user.student_id;
  created.is_admin = user.is_admin;
  transaction.commit();
  return created;
}

std::optional<Credentials> SqliteStore::find_credentials(const std::string& username) {
  std::lock_guard lock(mutex_);
  Statement query(db_, std::string("SELECT ") + kUserColumns +
                           ", password_hash FROM users WHERE username = ?1");
  query.bind(1, username);
  if (!query.step()) return std::nullopt;
  // password_hash follows the five user columns, so it is column 5.
  return Credentials{read_user(query), query.column_text(5)};
}

std::optional<UserRecord> SqliteStore::find_user(std::int64_t id) {
  std::lock_guard lock(mutex_);
  Statement query(db_, std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?1");
  query.bind(1, id);
  if (!query.step()) return std::nullopt;
  return read_user(query);
}

std::vector<UserRecord> SqliteStore::list_users() {
  std::lock_guard lock(mutex_);
  Statement query(db_, std::string("SELECT ") + kUserColumns + " FROM users ORDER BY id");
  std::vector<UserRecord> users;
  while (query.step()) users.push_back(read_user(query));
  return users;
}

void SqliteStore::save_session(const std::string& token_digest, std::int64_t user_id,
                               std::int64_t expires_at) {
  std::lock_guard lock(mutex_);
  Statement insert(db_,
                   "INSERT INTO sessions (token_digest, user_id, expires_at) VALUES (?1, ?2, ?3)");
  insert.bind(1, token_digest).bind(2, user_id).bind(3, expires_at);
  insert.run();
}

std::optional<UserRecord> SqliteStore::find_session_user(const std::string& token_digest,
                                                         std::int64_t now) {
  std::lock_guard lock(mutex_);
  Statement query(db_, "SELECT s.expires_at, u.id, u.username, u.student_id, u.is_admin, "
                       "u.is_counselor FROM sessions s JOIN users u ON u.id = s.user_id "
                       "WHERE s.token_digest = ?1");
  query.bind(1, token_digest);
  if (!query.step()) return std::nullopt;
  // Expiry is inclusive: a session with expires_at 1000 is already expired at now 1000. The
  // expired row is deleted, so a later call with an earlier now still finds nothing.
  if (query.column_int(0) <= now) {
    Statement remove(db_, "DELETE FROM sessions WHERE token_digest = ?1");
    remove.bind(1, token_digest);
    remove.run();
    return std::nullopt;
  }
  // The user columns start at 1, after expires_at.
  return read_user(query, 1);
}

void SqliteStore::delete_expired_sessions(std::int64_t now) {
  std::lock_guard lock(mutex_);
  Statement remove(db_, "DELETE FROM sessions WHERE expires_at <= ?1");
  remove.bind(1, now);
  remove.run();
}

SettingsMap SqliteStore::read_settings() {
  std::lock_guard lock(mutex_);
  Statement query(db_, "SELECT key, value FROM settings");
  SettingsMap settings;
  while (query.step()) settings[query.column_text(0)] = query.column_text(1);
  return settings;
}

void SqliteStore::write_settings(const SettingsMap& values,
                                 const std::vector<std::string>& removed) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  // The upsert overwrites an existing key in place, so writing the same key twice keeps the last
  // value.
  for (const auto& [key, value] : values) {
    Statement upsert(db_,
                     "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    upsert.bind(1, key).bind(2, value);
    upsert.run();
  }
  // Removals run after the writes, so a key present in both values and removed ends up deleted.
  for (const auto& key : removed) {
    Statement remove(db_, "DELETE FROM settings WHERE key = ?1");
    remove.bind(1, key);
    remove.run();
  }
  transaction.commit();
}

MessageRecord SqliteStore::create_message(const NewMessage& message) {
  std::lock_guard lock(mutex_);
  Statement insert(db_,
                   "INSERT INTO messages (title, body, recipient_id, sender_id, created_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5)");
  insert.bind(1, message.title)
      .bind(2, message.body)
      .bind(3, message.recipient_id)
      .bind(4, message.sender_id)
      .bind(5, message.created_at);
  insert.run();
  auto id = db_.last_insert_id();
  // The sender is bound as viewer ?1, so is_read reports the sender's own read state of the new
  // message.
  Statement query(db_, std::string(kMessageSelect) + "WHERE m.id = ?2");
  query.bind(1, message.sender_id).bind(2, id);
  query.step();
  return read_message(query);
}

std::vector<MessageRecord> SqliteStore::list_inbox(std::int64_t user_id) {
  std::lock_guard lock(mutex_);
  Statement query(db_, std::string(kMessageSelect) + "WHERE " + kVisibleTo +
                           " ORDER BY m.created_at DESC, m.id DESC");
  query.bind(1, user_id);
  std::vector<MessageRecord> messages;
  while (query.step()) messages.push_back(read_message(query));
  return messages;
}

std::int64_t SqliteStore::count_unread(std::int64_t user_id) {
  std::lock_guard lock(mutex_);
  // Counts the same set list_inbox shows, minus the messages with a read row for this user.
  Statement query(db_, std::string("SELECT COUNT(*) FROM messages m WHERE ") + kVisibleTo +
                           " AND NOT EXISTS (SELECT 1 FROM message_reads r "
                           "WHERE r.message_id = m.id AND r.user_id = ?1)");
  query.bind(1, user_id);
  query.step();
  return query.column_int(0);
}

std::vector<MessageRecord> SqliteStore::list_sent(std::int64_t sender_id) {
  std::lock_guard lock(mutex_);
  Statement query(db_, std::string(kMessageSelect) +
                           "WHERE m.sender_id = ?1 ORDER BY m.created_at DESC, m.id DESC");
  query.bind(1, sender_id);
  std::vector<MessageRecord> messages;
  while (query.step()) messages.push_back(read_message(query));
  return messages;
}

bool SqliteStore::mark_read(std::int64_t message_id, std::int64_t user_id) {
  std::lock_guard lock(mutex_);
  // The message id is ?2 and the user ?1, as kVisibleTo expects. A message addressed to someone
  // else, or a missing one, gives false.
  Statement visible(db_, std::string("SELECT 1 FROM messages m WHERE m.id = ?2 AND ") + kVisibleTo);
  visible.bind(1, user_id).bind(2, message_id);
  if (!visible.step()) return false;
  Statement insert(db_,
                   "INSERT OR IGNORE INTO message_reads (message_id, user_id) VALUES (?1, ?2)");
  insert.bind(1, message_id).bind(2, user_id);
  insert.run();
  return true;
}

}  // namespace korvane
