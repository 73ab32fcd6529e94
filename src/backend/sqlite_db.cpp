#include "backend/sqlite_db.h"

#include <cerrno>
#include <stdexcept>

namespace quellix::standin {

namespace {

// SQLite reports a full disk as SQLITE_FULL, or as an I/O error when the write that failed
// was of its journal or WAL.
bool diskIsFull(sqlite3* db) {
  return db && ((sqlite3_errcode(db) & 0xff) == SQLITE_FULL || sqlite3_system_errno(db) == ENOSPC);
}

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  std::string message = what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
  if (diskIsFull(db)) throw DiskFullError(message);
  throw std::runtime_error(message);
}

}  // namespace

SqliteDb::Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    fail(db, "could not prepare a statement");
  }
}

SqliteDb::Statement::~Statement() { sqlite3_finalize(stmt_); }

SqliteDb::Statement& SqliteDb::Statement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "could not bind a value");
  }
  return *this;
}

SqliteDb::Statement& SqliteDb::Statement::bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "could not bind a value");
  return *this;
}

SqliteDb::Statement& SqliteDb::Statement::bind(int index, const std::optional<std::string>& text) {
  return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

SqliteDb::Statement& SqliteDb::Statement::bind(int index, const std::optional<int64_t>& value) {
  return value ? bind(index, *value) : bindNull(index);
}

SqliteDb::Statement& SqliteDb::Statement::bindBlob(int index, std::string_view bytes) {
  if (sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "could not bind a value");
  }
  return *this;
}

SqliteDb::Statement& SqliteDb::Statement::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "could not bind a value");
  return *this;
}

bool SqliteDb::Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "a statement failed");
}

bool SqliteDb::Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::string SqliteDb::Statement::text(int column) const {
  const unsigned char* value = sqlite3_column_text(stmt_, column);
  if (!value) return {};
  return std::string(reinterpret_cast<const char*>(value), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::string> SqliteDb::Statement::optionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return text(column);
}

int64_t SqliteDb::Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::optional<int64_t> SqliteDb::Statement::optionalInteger(int column) const {
  if (isNull(column)) return std::nullopt;
  return integer(column);
}

std::string SqliteDb::Statement::blob(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  if (!data || size <= 0) return {};
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

SqliteDb::SqliteDb(const std::string& path) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string message = "could not open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    const bool full = diskIsFull(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    if (full) throw DiskFullError(message);
    throw std::runtime_error(message);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
}

SqliteDb::~SqliteDb() { sqlite3_close(db_); }

void SqliteDb::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = "statement failed: " + std::string(error ? error : "unknown error");
    sqlite3_free(error);
    if (diskIsFull(db_)) throw DiskFullError(message);
    throw std::runtime_error(message);
  }
}

}  // namespace quellix::standin
