#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quellix::standin {

// The disk (or the file system's quota) is full: nothing of the failed change was kept.
class DiskFullError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A thin SQLite connection: prepared statements with bound values only. Not thread-safe;
// the owner serialises access.
class SqliteDb {
 public:
  class Statement {
   public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, const std::optional<std::string>& text);
    Statement& bind(int index, const std::optional<int64_t>& value);
    Statement& bindBlob(int index, std::string_view bytes);
    Statement& bindNull(int index);
    // True while a row is available.
    bool step();
    void run() {
      while (step()) {
      }
    }

    bool isNull(int column) const;
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    int64_t integer(int column) const;
    std::optional<int64_t> optionalInteger(int column) const;
    std::string blob(int column) const;

   private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
  };

  explicit SqliteDb(const std::string& path);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  void exec(const std::string& sql);
  // False outside a transaction, also after SQLite ended one itself (as it may on a full disk).
  bool inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
  Statement prepare(std::string_view sql) { return Statement(db_, sql); }
  int changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace quellix::standin
