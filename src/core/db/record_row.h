#pragma once

#include <string>

namespace quellix::db {

class SchemaBase;
class Statement;

// A record's columns as a query's select list: the id, then every field in schema order, of the
// table named `alias` ("t.id, t.\"name\", ..."). Lets a query join records and read each whole.
std::string recordColumns(const SchemaBase& schema, const std::string& alias);

// Reads the record whose columns (recordColumns) start at column `first` of the row `stmt` is on.
// Child lists are not read: they live in tables of their own.
void readRecordColumns(const SchemaBase& schema, const Statement& stmt, int first, void* record);

}  // namespace quellix::db
