// The balance rebuild and the year-end close.
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/accounting/accounting_service.h"
#include "core/accounting/date_range.h"
#include "core/model/ledger_day_totals.h"
#include "core/util/error.h"
#include "core/util/money.h"

namespace quellix {

namespace {

// Sums that differ from 0 only by the rounding of adding doubles are no balance to close.
constexpr double kRoundingNoise = 1e-9;
// A stored balance this close to the journal's sum is left alone.
constexpr double kRebuildTolerance = 0.001;

std::string isoDay(const DateTime& date) {
  const DateTime local = date.toLocal();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.year(), local.month(), local.day());
  return text;
}

std::unordered_map<int64_t, double> netByLedger(const std::vector<LedgerPeriodSum>& sums) {
  std::unordered_map<int64_t, double> out;
  for (const LedgerPeriodSum& sum : sums) out[sum.ledgerId] = sum.net();
  return out;
}

}  // namespace

void AccountingService::recalculateAllLedgerBalances(const std::string& orgId) {
  db::Database& db = database();
  db.write([&] {
    const auto sums = netByLedger(LedgerDayTotals::lineSumsByLedger(db, orgId, std::nullopt, std::nullopt));
    auto ledgers = db.collection<Ledger>();
    for (Ledger& ledger : ledgers.filter().orgIdEqualTo(orgId).findAll()) {
      const auto sum = sums.find(ledger.id);
      const double journal = sum == sums.end() ? 0 : sum->second;
      // Written so that a balance that is not a number is repaired too.
      if (std::fabs(ledger.currentBalance - journal) <= kRebuildTolerance) continue;
      ledger.currentBalance = journal;
      ledgers.put(ledger);
    }
  });
}

void AccountingService::performYearEndClose(const std::string& orgId, const DateTime& closingDate,
                                            int64_t retainedEarningsLedgerId) {
  db::Database& db = database();
  const std::string year = std::to_string(closingDate.year());
  const std::string voucherNumber = "YEC-" + year;
  const auto previous =
      db.collection<JournalEntry>().filter().orgIdEqualTo(orgId).voucherNumberEqualTo(voucherNumber).findFirst();
  if (previous) {
    throw Error("Year-end closing for " + year + " has already been performed on " + isoDay(previous->date) +
                ". Running it again would corrupt your equity balances.");
  }
  // The net result must land somewhere: on a missing ledger it would leave the books.
  const auto retained = db.collection<Ledger>().get(retainedEarningsLedgerId);
  if (!retained || retained->orgId != orgId) {
    throw Error("The retained earnings ledger was not found. Choose one of the organisation's equity ledgers.");
  }

  recalculateAllLedgerBalances(orgId);

  db.write([&] {
    std::unordered_set<int64_t> incomeGroups;
    std::unordered_set<int64_t> expenseGroups;
    for (const AccountGroup& group : db.collection<AccountGroup>().filter().orgIdEqualTo(orgId).findAll()) {
      if (group.type == AccountType::income) incomeGroups.insert(group.id);
      if (group.type == AccountType::expense) expenseGroups.insert(group.id);
    }
    const std::vector<Ledger> ledgers = db.collection<Ledger>().filter().orgIdEqualTo(orgId).findAll();
    // Balances as of the end of the closing day: what is dated later belongs to the new year.
    const auto balances =
        netByLedger(LedgerDayTotals::lineSumsByLedger(db, orgId, std::nullopt, startOfNextLocalDay(closingDate)));

    JournalEntry entry;
    double closed = 0;
    const auto closeLedgersOf = [&](const std::unordered_set<int64_t>& groups) {
      for (const Ledger& ledger : ledgers) {
        if (groups.count(ledger.groupId) == 0) continue;
        const auto found = balances.find(ledger.id);
        // Closed in whole cents, as everything is posted: a balance of less than half a cent
        // (left by books kept before) is not worth a line.
        const double balance = found == balances.end() ? 0 : money::roundToCents(found->second);
        if (balance == 0) continue;
        JournalLine line;
        line.ledgerId = ledger.id;
        if (balance > 0) {
          line.credit = balance;
        } else {
          line.debit = -balance;
        }
        line.description = "Close: " + ledger.name;
        entry.lines.push_back(std::move(line));
        closed += balance;
      }
    };
    closeLedgersOf(incomeGroups);
    closeLedgersOf(expenseGroups);
    if (entry.lines.empty()) return;

    const double net = -closed;  // positive: a profit
    JournalLine retainedLine;
    retainedLine.ledgerId = retainedEarningsLedgerId;
    if (net > 0) {
      retainedLine.credit = net;
    } else if (net < 0) {
      retainedLine.debit = -net;
    }
    retainedLine.description = "Close: " + retained->name;
    entry.lines.push_back(std::move(retainedLine));

    const DateTime now = clock_.now();
    entry.orgId = orgId;
    entry.date = closingDate;
    entry.voucherNumber = voucherNumber;
    entry.narration = "Year-End Closing to Retained Earnings";
    entry.createdAt = now;
    entry.updatedAt = now;
    creatorAttribution().stamp(entry);
    postEntry(db, entry);
  });
}

}  // namespace quellix
