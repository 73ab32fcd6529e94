#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/query.h"
#include "core/db/schema.h"
#include "core/util/json.h"

namespace quellix {

// One debit or credit of a journal entry, kept inside the entry; a line without a ledger moves
// no balance.
struct JournalLine {
  std::optional<int64_t> ledgerId;
  double debit = 0;
  double credit = 0;
  std::optional<std::string> description;

  Json toJson() const;
  static JournalLine fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<JournalLine>> schema();
};

// Conditions on one line, used inside `JournalEntryQuery::linesElement`.
class JournalLineQuery : public db::QueryBuilder<JournalLine, JournalLineQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  static JournalLineQuery create() { return JournalLineQuery(JournalLine::schema().get()); }
  JournalLineQuery& ledgerIdEqualTo(int64_t ledgerId) { return equalTo("ledgerId", ledgerId); }
};

}  // namespace quellix
