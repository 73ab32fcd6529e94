#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/db/query_spec.h"
#include "core/db/schema.h"
#include "core/db/statement.h"

namespace quellix::db {

// Tolerance for comparing stored doubles.
inline constexpr double kDoubleTolerance = 0.00001;

using SqlParam = std::variant<std::monostate, int64_t, double, std::string>;

std::string quoteIdentifier(std::string_view name);
std::string childTableName(const SchemaBase& parent, const ChildListDef& child);
// "?, ?, …": `n` parameters for a VALUES or IN list.
std::string placeholders(size_t n);

// The column beside a text field that holds its case-folded copy (unquoted).
std::string foldedColumnName(std::string_view field);
// ", <folded column>" for every folded field of `schema`, quoted, in order: the columns a copy
// of whole rows fills beside the fields.
std::string foldedColumnList(const SchemaBase& schema);
// ", fold(<prefix><field>)" for the same fields in the same order: their values, computed by
// the function the program registers on its own connections.
std::string foldedValueList(const SchemaBase& schema, const std::string& prefix = "");

// Turns a condition tree into SQL over the table aliased `alias`. Column names come only from the
// schema; every value becomes a parameter.
class SqlBuilder {
 public:
  void where(const SchemaBase& schema, const Condition& condition, const std::string& alias, const std::string& parentTable);
  void orderBy(const SchemaBase& schema, const std::vector<Sort>& sorts, const std::string& alias);

  std::string sql;
  std::vector<SqlParam> params;

 private:
  void comparison(const SchemaBase& schema, const Condition& c, const std::string& alias);
  SqlParam param(const FieldDef& field, const Value& value, bool fold);
};

void bindParams(Statement& statement, const std::vector<SqlParam>& params, int firstIndex = 1);

}  // namespace quellix::db
