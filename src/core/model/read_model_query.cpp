#include "core/model/read_model_query.h"

#include "core/db/errors.h"

namespace quellix {

namespace {
constexpr const char* kReadFailure = "The figures could not be read from the database: ";
}

ReadModelQuery::ReadModelQuery(db::Database& db, std::string_view sql) : db_(db.handle()) {
  if (db_ == nullptr) throw db::StorageError("The database is closed.");
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    const db::StorageError error = db::storageErrorOf(db_, kReadFailure);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw error;
  }
  if (stmt_ == nullptr || !sqlite3_stmt_readonly(stmt_)) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw db::StorageError("A read model may only read the database.");
  }
}

ReadModelQuery::~ReadModelQuery() { sqlite3_finalize(stmt_); }

ReadModelQuery& ReadModelQuery::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) fail();
  return *this;
}

ReadModelQuery& ReadModelQuery::bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail();
  return *this;
}

ReadModelQuery& ReadModelQuery::bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail();
  return *this;
}

ReadModelQuery& ReadModelQuery::bind(int index, const DateTime& value) {
  return bind(index, value.microsecondsSinceEpoch());
}

bool ReadModelQuery::next() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail();
}

std::string ReadModelQuery::text(int column) const {
  const auto* bytes = sqlite3_column_text(stmt_, column);
  if (bytes == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

void ReadModelQuery::fail() const { throw db::storageErrorOf(db_, kReadFailure); }

}  // namespace quellix
