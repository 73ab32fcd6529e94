#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/db/value.h"

namespace quellix::db {

// One node of a query's condition tree.
struct Condition {
  enum class Op { equalTo, contains, greaterThan, lessThan, between, isNotNull, allOf, anyOf, element };

  Op op = Op::allOf;
  std::string field;  // the field, or the embedded list for `element`
  bool caseSensitive = true;
  Value value;
  Value upper;                      // for `between`
  std::vector<Condition> children;  // for allOf, anyOf and element (one child)
};

struct Sort {
  std::string field;
  bool descending = false;
};

struct QuerySpec {
  Condition where;  // an empty allOf holds for every record
  std::vector<Sort> sorts;
  std::optional<int64_t> offset;
  std::optional<int64_t> limit;
};

// Collects conditions the way they are written: conditions in a row must all hold, `orElse`
// starts an alternative, so A or B and C means A or (B and C).
class ConditionChain {
 public:
  void add(Condition condition);
  void startAlternative();
  // The chain as one condition.
  Condition build() const;
  bool empty() const;

 private:
  std::vector<std::vector<Condition>> alternatives_{1};
};

}  // namespace quellix::db
