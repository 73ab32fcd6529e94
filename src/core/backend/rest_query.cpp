#include "core/backend/rest_query.h"

#include "core/backend/url_text.h"

namespace quellix {

RestQuery& RestQuery::select(std::string columns) {
  columns_ = std::move(columns);
  return *this;
}

RestQuery& RestQuery::filter(const std::string& column, const char* op, const std::string& value) {
  filters_.emplace_back(column, std::string(op) + "." + value);
  return *this;
}

RestQuery& RestQuery::order(const std::string& column, bool ascending) {
  order_.push_back(column + (ascending ? ".asc" : ".desc"));
  return *this;
}

RestQuery& RestQuery::limit(int64_t count) {
  limit_ = count;
  return *this;
}

RestQuery& RestQuery::offset(int64_t count) {
  offset_ = count;
  return *this;
}

std::string RestQuery::toQueryString(bool withSelect) const {
  std::vector<std::pair<std::string, std::string>> parameters;
  if (withSelect) parameters.emplace_back("select", columns_);
  for (const auto& f : filters_) parameters.push_back(f);
  if (!order_.empty()) {
    std::string joined;
    for (const auto& o : order_) joined += (joined.empty() ? "" : ",") + o;
    parameters.emplace_back("order", joined);
  }
  if (limit_) parameters.emplace_back("limit", std::to_string(*limit_));
  if (offset_) parameters.emplace_back("offset", std::to_string(*offset_));
  return url::query(parameters);
}

}  // namespace quellix
