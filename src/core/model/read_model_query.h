#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/db/database.h"
#include "core/util/date_time.h"

namespace quellix {

// One read-only SQL statement over the open database, for the read models that sum or page
// more rows than are worth loading as records. Every value is bound as a parameter; a statement
// that would write is refused before it runs.
class ReadModelQuery {
 public:
  ReadModelQuery(db::Database& db, std::string_view sql);
  ~ReadModelQuery();
  ReadModelQuery(const ReadModelQuery&) = delete;
  ReadModelQuery& operator=(const ReadModelQuery&) = delete;

  // Parameters are numbered from 1, as in "?1".
  ReadModelQuery& bind(int index, std::string_view text);
  ReadModelQuery& bind(int index, int64_t value);
  ReadModelQuery& bind(int index, double value);
  ReadModelQuery& bind(int index, const DateTime& value);

  // Steps to the next row; false after the last.
  bool next();

  bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  double real(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string text(int column) const;
  DateTime dateTime(int column) const { return DateTime::fromMicrosecondsSinceEpoch(integer(column)); }

 private:
  [[noreturn]] void fail() const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace quellix
