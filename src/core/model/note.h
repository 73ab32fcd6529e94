#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// A dashboard note, kept in step with the backend row by row through `syncId`, `syncStatus`,
// `isDeleted` (a tombstone until the deletion is uploaded) and `updatedAt`.
struct Note {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string content;
  DateTime date;
  int64_t colorValue = 0;  // 32-bit ARGB
  bool isPinned = false;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<std::string> syncId;
  int64_t syncStatus = 1;  // 1: waiting for upload, 0: in step with the server
  bool isDeleted = false;

  Json toJson() const;
  static Note fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Note>> schema();
};

class NoteQuery : public db::QueryBuilder<Note, NoteQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  NoteQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  // Notes that are not tombstones.
  NoteQuery& isDeletedEqualTo() { return equalTo("isDeleted", false); }
  // Notes waiting for upload unless another status is asked for.
  NoteQuery& syncStatusEqualTo(int64_t status = 1) { return equalTo("syncStatus", status); }
  NoteQuery& syncIdEqualTo(const std::string& syncId) { return equalTo("syncId", syncId); }
  NoteQuery& sortByCreatedAtDesc() { return sortByDesc("createdAt"); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Note> {
  using type = quellix::NoteQuery;
};
