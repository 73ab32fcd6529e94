#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quellix {

// The filters, columns, order and paging of one table request, in the REST interface's
// query-string form ("org_id=eq.42&order=updated_at.desc&limit=10"). Values are sent as
// text; the server compares them by the column's type.
class RestQuery {
 public:
  RestQuery& select(std::string columns);
  RestQuery& eq(const std::string& column, const std::string& value) { return filter(column, "eq", value); }
  RestQuery& neq(const std::string& column, const std::string& value) { return filter(column, "neq", value); }
  RestQuery& gt(const std::string& column, const std::string& value) { return filter(column, "gt", value); }
  RestQuery& gte(const std::string& column, const std::string& value) { return filter(column, "gte", value); }
  RestQuery& lt(const std::string& column, const std::string& value) { return filter(column, "lt", value); }
  RestQuery& lte(const std::string& column, const std::string& value) { return filter(column, "lte", value); }
  RestQuery& order(const std::string& column, bool ascending = true);
  RestQuery& limit(int64_t count);
  RestQuery& offset(int64_t count);

  const std::string& columns() const { return columns_; }
  bool hasFilters() const { return !filters_.empty(); }
  // The query string without the leading "?"; `withSelect` adds "select=".
  std::string toQueryString(bool withSelect = true) const;

 private:
  RestQuery& filter(const std::string& column, const char* op, const std::string& value);

  std::string columns_ = "*";
  std::vector<std::pair<std::string, std::string>> filters_;  // column, "op.value"
  std::vector<std::string> order_;
  std::optional<int64_t> limit_;
  std::optional<int64_t> offset_;
};

}  // namespace quellix
