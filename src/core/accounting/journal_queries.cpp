// The journal list and the newest entries.
#include <algorithm>

#include "core/accounting/accounting_service.h"

namespace quellix {

namespace {

JournalEntryQuery journalQuery(db::Database& db, const std::string& orgId, const std::optional<std::string>& search) {
  JournalEntryQuery query = db.collection<JournalEntry>().filter();
  query.orgIdEqualTo(orgId);
  if (search && !search->empty()) {
    query.group([&](JournalEntryQuery& q) { q.voucherNumberContains(*search).or_().narrationContains(*search); });
  }
  return query;
}

}  // namespace

std::vector<JournalEntry> AccountingService::getRecentJournalEntries(const std::string& orgId) const {
  return database()
      .collection<JournalEntry>()
      .filter()
      .orgIdEqualTo(orgId)
      .sortByDateDesc()
      .limit(kRecentEntries)
      .findAll();
}

std::vector<JournalEntry> AccountingService::getJournalEntries(const std::string& orgId, int64_t page,
                                                               const std::optional<std::string>& search) const {
  const int64_t from = (std::max<int64_t>(page, 1) - 1) * kJournalPageSize;
  return journalQuery(database(), orgId, search).sortByDateDesc().offset(from).limit(kJournalPageSize).findAll();
}

int64_t AccountingService::getTotalJournalEntriesCount(const std::string& orgId,
                                                       const std::optional<std::string>& search) const {
  return journalQuery(database(), orgId, search).count();
}

}  // namespace quellix
