/*
 * Wraps the SQLite C API in owning handles. Database owns the connection, Statement owns a
 * prepared statement and borrows the connection for error messages, and Transaction scopes
 * BEGIN/COMMIT/ROLLBACK. Every failing SQLite call ends in StorageError, with the connection's
 * last error text appended where a handle is available. A Statement keeps only a raw connection
 * pointer, so the Database it was prepared on must outlive it.
 */
#include "storage/sqlite.h"

namespace korvane::sqlite {

namespace {

// Reads sqlite3_errmsg at throw time, so it must run right after the failing call, before another
// call on the same connection replaces the message.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  std::string message = what;
  if (db) message += ": " + std::string(sqlite3_errmsg(db));
  throw StorageError(message);
}

}  // namespace

Database::Database(const std::string& path) {
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
  // The handle is taken into ownership before the code is checked because sqlite3_open_v2 can hand
  // back a handle even on failure; the handle still has to be closed, and it carries the error
  // text that fail reads.
  db_.reset(raw);
  if (code != SQLITE_OK) fail(raw, "cannot open database " + path);
}

void Database::execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // sqlite3_exec may leave error null, so a fallback text is used; the message is copied out
    // before sqlite3_free releases SQLite's buffer.
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw StorageError("statement failed: " + message);
  }
}

std::int64_t Database::last_insert_id() const { return sqlite3_last_insert_rowid(db_.get()); }

int Database::changes() const { return sqlite3_changes(db_.get()); }

Statement::Statement(const Database& db, const std::string& sql) : db_(db.handle()) {
  sqlite3_stmt* raw = nullptr;
  // A length of -1 makes SQLite read the SQL up to its terminating NUL.
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    fail(db_, "cannot prepare statement");
  }
  stmt_.reset(raw);
}

void Statement::check_bind(int code) {
  if (code != SQLITE_OK) fail(db_, "cannot bind parameter");
}

Statement& Statement::bind(int index, std::int64_t value) {
  check_bind(sqlite3_bind_int64(stmt_.get(), index, value));
  return *this;
}

Statement& Statement::bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be destroyed before
  // step runs; the explicit size keeps embedded NUL bytes.
  check_bind(sqlite3_bind_text(stmt_.get(), index, value.data(), static_cast<int>(value.size()),
                               SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& value) {
  return value ? bind(index, *value) : bind_null(index);
}

Statement& Statement::bind(int index, const std::optional<std::int64_t>& value) {
  return value ? bind(index, *value) : bind_null(index);
}

Statement& Statement::bind_null(int index) {
  check_bind(sqlite3_bind_null(stmt_.get(), index));
  return *this;
}

bool Statement::step() {
  int code = sqlite3_step(stmt_.get());
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // fail never returns, so no value is needed after it; any other code such as SQLITE_BUSY after
  // the busy timeout becomes StorageError.
  fail(db_, "statement failed");
}

void Statement::run() {
  while (step()) {
  }
}

std::int64_t Statement::column_int(int index) const {
  return sqlite3_column_int64(stmt_.get(), index);
}

std::string Statement::column_text(int index) const {
  const unsigned char* text = sqlite3_column_text(stmt_.get(), index);
  // The byte count is read after the text pointer, so the size matches the converted text, and
  // embedded NULs survive.
  int size = sqlite3_column_bytes(stmt_.get(), index);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
              : std::string();
}

std::optional<std::string> Statement::column_optional_text(int index) const {
  // The type check keeps SQL NULL apart from an empty string or zero, which column_text and
  // column_int would otherwise return.
  if (sqlite3_column_type(stmt_.get(), index) == SQLITE_NULL) return std::nullopt;
  return column_text(index);
}

std::optional<std::int64_t> Statement::column_optional_int(int index) const {
  if (sqlite3_column_type(stmt_.get(), index) == SQLITE_NULL) return std::nullopt;
  return column_int(index);
}

// IMMEDIATE takes the write lock at once, so a read-then-write sequence inside the transaction
// cannot fail halfway with a lock upgrade.
Transaction::Transaction(Database& db) : db_(db) { db_.execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!committed_) {
    try {
      db_.execute("ROLLBACK");
    } catch (const StorageError&) {
      // Nothing more can be done while unwinding; SQLite has already ended
      // the transaction when ROLLBACK itself fails.
    }
  }
}

void Transaction::commit() {
  db_.execute("COMMIT");
  // The flag is set only after COMMIT succeeds; a failing COMMIT throws first, and the destructor
  // then issues ROLLBACK.
  committed_ = true;
}

}  // namespace korvane::sqlite
