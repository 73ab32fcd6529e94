#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/server_records.h"

namespace quellix::standin {

enum class ColumnType { text, boolean, number, integer, timestamp, json };

struct ColumnSchema {
  std::string name;
  ColumnType type = ColumnType::text;
  bool notNull = false;
};

// One table of the REST interface: its columns in order, its unique key (the conflict
// column of upserts) and the column naming the owning account.
struct TableSchema {
  std::string name;
  std::string uniqueKey;
  std::vector<ColumnSchema> columns;
  // "created_at" is the server's own record of when the row was first stored: a client neither
  // sets nor changes it (the organisation reset's 90-day window is measured from it).
  bool serverCreatedAt = false;

  const ColumnSchema* column(std::string_view name) const;
};

inline constexpr char kOwnerColumn[] = "owner_id";

// The tables the program uses; null for any other name.
const TableSchema* findTable(std::string_view name);

}  // namespace quellix::standin
