#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/db/database.h"
#include "core/db/query.h"

namespace quellix::db {

// The records of one type in an open database. A light handle: copy it freely, but not past
// the database's life.
template <typename T>
class Collection {
 public:
  using QueryType = typename QueryFor<T>::type;

  Collection(Database& db, CollectionInfo& info) : db_(&db), info_(&info) {}

  std::optional<T> get(int64_t id) const {
    T record;
    if (!db_->readRecord(*info_, id, &record)) return std::nullopt;
    return record;
  }

  // One entry per requested id, in order; none where no record has that id.
  std::vector<std::optional<T>> getMany(const std::vector<int64_t>& ids) const {
    std::vector<std::optional<T>> out;
    out.reserve(ids.size());
    for (int64_t id : ids) out.push_back(get(id));
    return out;
  }

  // Stores the record; a record carrying the auto-assign marker gets its new id written back.
  int64_t put(T& record) const {
    db_->putRecord(*info_, &record);
    return record.id;
  }
  std::vector<int64_t> putAll(std::vector<T>& records) const {
    std::vector<int64_t> ids;
    ids.reserve(records.size());
    for (T& r : records) ids.push_back(put(r));
    return ids;
  }

  bool remove(int64_t id) const { return db_->deleteRecord(*info_, id); }
  int64_t removeAll(const std::vector<int64_t>& ids) const {
    int64_t n = 0;
    for (int64_t id : ids) n += remove(id) ? 1 : 0;
    return n;
  }
  void clear() const { db_->clear(*info_); }

  // The record whose unique index `indexName` holds these values.
  std::optional<T> getByIndex(std::string_view indexName, const std::vector<Value>& values) const {
    T record;
    if (!db_->lookupUnique(*info_, indexName, values, &record)) return std::nullopt;
    return record;
  }

  QueryType filter() const { return QueryType(db_, info_); }
  QueryType where() const { return filter(); }
  int64_t count() const { return filter().count(); }

  // Reads one field by its position in the schema (embedded lists follow the fields).
  Json readProperty(int64_t id, int position) const { return db_->readProperty(*info_, id, position); }

  Subscription watch(std::function<void()> onChange) const {
    return db_->watchCollection(*info_, std::move(onChange));
  }

  Database& database() const { return *db_; }
  const Schema<T>& schema() const { return static_cast<const Schema<T>&>(*info_->schema); }

 private:
  Database* db_;
  CollectionInfo* info_;
};

template <typename T>
Collection<T> Database::collection() {
  return Collection<T>(*this, info(std::type_index(typeid(T))));
}

}  // namespace quellix::db
