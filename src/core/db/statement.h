#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellix::db {

// A prepared statement owned by the database's cache. Binding and reading are thin
// wrappers that keep the column and parameter counting in one place.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}

  void bindNull(int index);
  void bindInt(int index, int64_t value);
  void bindDouble(int index, double value);  // NaN is stored as NULL
  void bindText(int index, std::string_view value);

  bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  int columnType(int column) const { return sqlite3_column_type(stmt_, column); }
  int64_t getInt(int column) const { return sqlite3_column_int64(stmt_, column); }
  double getDouble(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string_view getText(int column) const;

  sqlite3_stmt* raw() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

}  // namespace quellix::db
