#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/database.h"
#include "core/db/query_spec.h"
#include "core/db/value.h"

namespace quellix::db {

template <typename T>
class GenericQuery;

// The query type a collection hands out; record types specialise it to add their named
// conditions and sorts (orgIdEqualTo, sortByDateDesc, ...).
template <typename T>
struct QueryFor {
  using type = GenericQuery<T>;
};

// Builds and runs a query over one collection. Conditions written one after another must all
// hold; `or_()` makes the next ones an alternative, and `and` binds more tightly than `or`.
template <typename T, typename Self>
class QueryBuilder {
 public:
  QueryBuilder(Database* db, CollectionInfo* info) : db_(db), info_(info), schema_(info->schema.get()) {}
  // A builder for conditions on the elements of an embedded list; it cannot run.
  explicit QueryBuilder(const SchemaBase* schema) : schema_(schema) {}

  Self& equalTo(std::string_view field, Value value, bool caseSensitive = true) {
    return add(comparison(Condition::Op::equalTo, field, std::move(value), caseSensitive));
  }
  Self& contains(std::string_view field, std::string text, bool caseSensitive = true) {
    return add(comparison(Condition::Op::contains, field, Value(std::move(text)), caseSensitive));
  }
  Self& greaterThan(std::string_view field, Value value) {
    return add(comparison(Condition::Op::greaterThan, field, std::move(value), true));
  }
  Self& lessThan(std::string_view field, Value value) {
    return add(comparison(Condition::Op::lessThan, field, std::move(value), true));
  }
  Self& between(std::string_view field, Value lower, Value upper) {
    Condition c = comparison(Condition::Op::between, field, std::move(lower), true);
    c.upper = std::move(upper);
    return add(std::move(c));
  }
  Self& isNotNull(std::string_view field) { return add(comparison(Condition::Op::isNotNull, field, {}, true)); }
  Self& isNull(std::string_view field) { return add(comparison(Condition::Op::equalTo, field, {}, true)); }

  Self& or_() {
    chain_.startAlternative();
    return self();
  }
  Self& and_() { return self(); }

  // The conditions `build` adds, as one condition (parentheses).
  Self& group(const std::function<void(Self&)>& build) {
    Self inner = fresh();
    build(inner);
    return add(inner.chain_.build());
  }

  // Holds when `build` holds for at least one of the values; never for an empty list.
  template <typename V>
  Self& anyOf(const std::vector<V>& values, const std::function<void(Self&, const V&)>& build) {
    Condition any;
    any.op = Condition::Op::anyOf;
    for (const V& v : values) {
      Self inner = fresh();
      build(inner, v);
      any.children.push_back(inner.chain_.build());
    }
    return add(std::move(any));
  }

  // Holds when at least one element of the embedded list satisfies the conditions `build` adds.
  template <typename ElementQuery>
  Self& element(std::string_view list, const std::function<void(ElementQuery&)>& build) {
    ElementQuery inner(schema_->child(list).schema.get());
    build(inner);
    Condition c;
    c.op = Condition::Op::element;
    c.field = std::string(list);
    c.children.push_back(inner.conditions());
    return add(std::move(c));
  }

  Self& sortBy(std::string_view field) { return sort(field, false); }
  Self& sortByDesc(std::string_view field) { return sort(field, true); }
  Self& offset(int64_t n) {
    spec_.offset = n;
    return self();
  }
  Self& limit(int64_t n) {
    spec_.limit = n;
    return self();
  }

  Condition conditions() const { return chain_.build(); }
  QuerySpec spec() const {
    QuerySpec s = spec_;
    s.where = chain_.build();
    return s;
  }

  std::vector<T> findAll() const {
    std::vector<T> out;
    db_->select(*info_, spec(), [&]() -> void* { return &out.emplace_back(); });
    return out;
  }
  std::optional<T> findFirst() const {
    QuerySpec s = spec();
    s.limit = 1;
    std::optional<T> out;
    db_->select(*info_, s, [&]() -> void* { return &out.emplace(); });
    return out;
  }
  std::vector<int64_t> findIds() const { return db_->selectIds(*info_, spec()); }
  int64_t count() const { return db_->count(*info_, spec()); }
  // Removes every record the query finds; inside a write transaction.
  int64_t deleteAll() const {
    int64_t n = 0;
    for (int64_t id : findIds()) n += db_->deleteRecord(*info_, id) ? 1 : 0;
    return n;
  }

  // Tells `onResult` the fresh result after every committed change of a record the query covers.
  Subscription watch(std::function<void(std::vector<T>)> onResult, bool fireImmediately = false) const {
    Self copy = static_cast<const Self&>(*this);
    return db_->watchQuery(*info_, spec(), [copy, onResult = std::move(onResult)] { onResult(copy.findAll()); },
                           fireImmediately);
  }
  Subscription watchLazy(std::function<void()> onChange, bool fireImmediately = false) const {
    return db_->watchQuery(*info_, spec(), std::move(onChange), fireImmediately);
  }

 protected:
  Self& self() { return static_cast<Self&>(*this); }
  Self& add(Condition c) {
    chain_.add(std::move(c));
    return self();
  }

 private:
  Self fresh() const {
    Self s = static_cast<const Self&>(*this);
    s.chain_ = ConditionChain();
    s.spec_ = QuerySpec();
    return s;
  }
  Condition comparison(Condition::Op op, std::string_view field, Value value, bool caseSensitive) const {
    schema_->field(field);  // fails early on a misspelt field
    Condition c;
    c.op = op;
    c.field = std::string(field);
    c.value = std::move(value);
    c.caseSensitive = caseSensitive;
    return c;
  }
  Self& sort(std::string_view field, bool descending) {
    schema_->field(field);
    spec_.sorts.push_back(Sort{std::string(field), descending});
    return self();
  }

  Database* db_ = nullptr;
  CollectionInfo* info_ = nullptr;
  const SchemaBase* schema_;
  ConditionChain chain_;
  QuerySpec spec_;
};

template <typename T>
class GenericQuery : public QueryBuilder<T, GenericQuery<T>> {
 public:
  using QueryBuilder<T, GenericQuery<T>>::QueryBuilder;
};

}  // namespace quellix::db
