#include "core/db/query_spec.h"

namespace quellix::db {

void ConditionChain::add(Condition condition) { alternatives_.back().push_back(std::move(condition)); }

void ConditionChain::startAlternative() { alternatives_.emplace_back(); }

bool ConditionChain::empty() const { return alternatives_.size() == 1 && alternatives_.front().empty(); }

Condition ConditionChain::build() const {
  auto allOf = [](const std::vector<Condition>& terms) {
    if (terms.size() == 1) return terms.front();
    Condition c;
    c.op = Condition::Op::allOf;
    c.children = terms;
    return c;
  };
  if (alternatives_.size() == 1) return allOf(alternatives_.front());
  Condition any;
  any.op = Condition::Op::anyOf;
  for (const auto& terms : alternatives_) any.children.push_back(allOf(terms));
  return any;
}

}  // namespace quellix::db
