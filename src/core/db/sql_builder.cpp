#include "core/db/sql_builder.h"

#include <stdexcept>

#include "core/util/case_fold.h"

namespace quellix::db {

std::string placeholders(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ", ?";
  return out;
}

std::string quoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string childTableName(const SchemaBase& parent, const ChildListDef& child) {
  return parent.name() + "_" + child.name;
}

std::string foldedColumnName(std::string_view field) { return "_folded_" + std::string(field); }

std::string foldedColumnList(const SchemaBase& schema) {
  std::string out;
  for (const std::string& field : schema.foldedFields()) out += ", " + quoteIdentifier(foldedColumnName(field));
  return out;
}

std::string foldedValueList(const SchemaBase& schema, const std::string& prefix) {
  std::string out;
  for (const std::string& field : schema.foldedFields()) out += ", fold(" + prefix + quoteIdentifier(field) + ")";
  return out;
}

namespace {

// The folded text of a field: its kept copy where the table has one, else folded as read.
std::string foldedSubject(const SchemaBase& schema, const FieldDef& field, const std::string& alias) {
  if (schema.keepsFolded(field.name)) return alias + "." + quoteIdentifier(foldedColumnName(field.name));
  return "fold(" + alias + "." + quoteIdentifier(field.name) + ")";
}

[[noreturn]] void badValue(const FieldDef& field) {
  throw std::logic_error("unsuitable query value for field " + field.name);
}

}  // namespace

SqlParam SqlBuilder::param(const FieldDef& field, const Value& value, bool fold) {
  if (std::holds_alternative<std::monostate>(value)) return std::monostate{};
  switch (field.kind) {
    case FieldKind::integer:
      if (auto v = std::get_if<int64_t>(&value)) return *v;
      badValue(field);
    case FieldKind::real:
      if (auto v = std::get_if<double>(&value)) return *v;
      if (auto v = std::get_if<int64_t>(&value)) return static_cast<double>(*v);
      badValue(field);
    case FieldKind::boolean:
      if (auto v = std::get_if<bool>(&value)) return static_cast<int64_t>(*v ? 1 : 0);
      badValue(field);
    case FieldKind::text:
      if (auto v = std::get_if<std::string>(&value)) return fold ? foldCase(*v) : *v;
      badValue(field);
    case FieldKind::dateTime:
      if (auto v = std::get_if<DateTime>(&value)) return v->microsecondsSinceEpoch();
      badValue(field);
    case FieldKind::enumByName:
      if (auto v = std::get_if<EnumValue>(&value)) return std::string(v->name);
      if (auto v = std::get_if<std::string>(&value)) return *v;
      badValue(field);
    case FieldKind::enumByPosition:
      if (auto v = std::get_if<EnumValue>(&value)) return static_cast<int64_t>(v->position);
      if (auto v = std::get_if<int64_t>(&value)) return *v;
      badValue(field);
    case FieldKind::textList:
      break;
  }
  badValue(field);
}

void SqlBuilder::comparison(const SchemaBase& schema, const Condition& c, const std::string& alias) {
  const FieldDef& field = schema.field(c.field);
  const std::string column = alias + "." + quoteIdentifier(field.name);
  const bool isText = field.kind == FieldKind::text;
  const bool fold = isText && !c.caseSensitive;
  const std::string subject = fold ? foldedSubject(schema, field, alias) : column;
  const bool isReal = field.kind == FieldKind::real;
  auto shifted = [&](const Value& v, double by) -> SqlParam {
    SqlParam p = param(field, v, false);
    if (auto d = std::get_if<double>(&p)) return *d + by;
    return p;
  };

  switch (c.op) {
    case Condition::Op::equalTo:
      if (std::holds_alternative<std::monostate>(c.value)) {
        sql += column + " IS NULL";
      } else if (isReal) {
        sql += column + " BETWEEN ? AND ?";
        params.push_back(shifted(c.value, -kDoubleTolerance));
        params.push_back(shifted(c.value, kDoubleTolerance));
      } else {
        sql += subject + " = ?";
        params.push_back(param(field, c.value, fold));
      }
      return;
    case Condition::Op::contains:
      if (!isText) throw std::logic_error("contains needs a text field: " + field.name);
      sql += "instr(" + subject + ", ?) > 0";
      params.push_back(param(field, c.value, fold));
      return;
    case Condition::Op::greaterThan:
      sql += subject + (isReal ? " >= ?" : " > ?");
      params.push_back(isReal ? shifted(c.value, kDoubleTolerance) : param(field, c.value, fold));
      return;
    case Condition::Op::lessThan:
      sql += subject + (isReal ? " <= ?" : " < ?");
      params.push_back(isReal ? shifted(c.value, -kDoubleTolerance) : param(field, c.value, fold));
      return;
    case Condition::Op::between:
      sql += subject + " BETWEEN ? AND ?";
      params.push_back(isReal ? shifted(c.value, -kDoubleTolerance) : param(field, c.value, fold));
      params.push_back(isReal ? shifted(c.upper, kDoubleTolerance) : param(field, c.upper, fold));
      return;
    case Condition::Op::isNotNull:
      sql += column + " IS NOT NULL";
      return;
    default:
      throw std::logic_error("not a comparison");
  }
}

void SqlBuilder::where(const SchemaBase& schema, const Condition& c, const std::string& alias,
                       const std::string& parentTable) {
  switch (c.op) {
    case Condition::Op::allOf:
    case Condition::Op::anyOf: {
      if (c.children.empty()) {
        sql += c.op == Condition::Op::allOf ? "1" : "0";
        return;
      }
      const char* joiner = c.op == Condition::Op::allOf ? " AND " : " OR ";
      sql += "(";
      for (size_t i = 0; i < c.children.size(); ++i) {
        if (i > 0) sql += joiner;
        where(schema, c.children[i], alias, parentTable);
      }
      sql += ")";
      return;
    }
    case Condition::Op::element: {
      // An uncorrelated subquery: SQLite evaluates it once, through the element table's own
      // indexes, instead of once per parent record.
      const ChildListDef& child = schema.child(c.field);
      const std::string childAlias = alias + "_" + child.name;
      sql += alias + ".id IN (SELECT " + childAlias + "._parent FROM " + quoteIdentifier(childTableName(schema, child)) +
             " " + childAlias + " WHERE ";
      if (c.children.empty()) {
        sql += "1";
      } else {
        where(*child.schema, c.children.front(), childAlias, parentTable);
      }
      sql += ")";
      return;
    }
    default:
      comparison(schema, c, alias);
  }
}

void SqlBuilder::orderBy(const SchemaBase& schema, const std::vector<Sort>& sorts, const std::string& alias) {
  sql += " ORDER BY ";
  bool lastDescending = false;
  for (const Sort& s : sorts) {
    const FieldDef& field = schema.field(s.field);
    const std::string column = alias + "." + quoteIdentifier(field.name);
    const char* direction = s.descending ? " DESC" : " ASC";
    // Text sorts ignore letter case first, then fall back to the exact text.
    if (field.kind == FieldKind::text) sql += foldedSubject(schema, field, alias) + direction + ", ";
    sql += column + direction + ", ";
    lastDescending = s.descending;
  }
  // Ending every sort with the id keeps pages stable: no record repeats or goes missing.
  sql += alias + ".id" + (lastDescending ? " DESC" : " ASC");
}

void bindParams(Statement& statement, const std::vector<SqlParam>& params, int firstIndex) {
  int index = firstIndex;
  for (const SqlParam& p : params) {
    if (auto v = std::get_if<int64_t>(&p)) {
      statement.bindInt(index, *v);
    } else if (auto d = std::get_if<double>(&p)) {
      statement.bindDouble(index, *d);
    } else if (auto s = std::get_if<std::string>(&p)) {
      statement.bindText(index, *s);
    } else {
      statement.bindNull(index);
    }
    ++index;
  }
}

}  // namespace quellix::db
