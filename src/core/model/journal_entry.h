#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/journal_line.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// One double-entry posting with its lines. Entries are never edited to undo them: a void posts
// a reversing entry.
struct JournalEntry {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  DateTime date;
  std::string voucherNumber;
  std::string narration;
  double totalAmount = 0;  // the sum of the debits, set by the posting
  std::vector<JournalLine> lines;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<std::string> createdById;
  std::optional<std::string> createdByName;

  Json toJson() const;
  static JournalEntry fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<JournalEntry>> schema();
};

class JournalEntryQuery : public db::QueryBuilder<JournalEntry, JournalEntryQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  JournalEntryQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  JournalEntryQuery& dateBetween(const DateTime& start, const DateTime& end) { return between("date", start, end); }
  JournalEntryQuery& dateLessThan(const DateTime& date) { return lessThan("date", date); }
  JournalEntryQuery& narrationContains(const std::string& text) { return contains("narration", text, false); }
  JournalEntryQuery& voucherNumberContains(const std::string& text) { return contains("voucherNumber", text, false); }
  JournalEntryQuery& voucherNumberEqualTo(const std::string& number) { return equalTo("voucherNumber", number); }
  // Entries with at least one line satisfying the conditions.
  JournalEntryQuery& linesElement(const std::function<void(JournalLineQuery&)>& build) {
    return element<JournalLineQuery>("lines", build);
  }
  JournalEntryQuery& linesElement(const JournalLineQuery& condition) {
    return element<JournalLineQuery>("lines", [&condition](JournalLineQuery& q) { q = condition; });
  }
  JournalEntryQuery& sortByDateDesc() { return sortByDesc("date"); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::JournalEntry> {
  using type = quellix::JournalEntryQuery;
};
