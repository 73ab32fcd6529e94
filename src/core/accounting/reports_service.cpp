#include "core/accounting/reports_service.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/accounting/date_range.h"
#include "core/model/account_group.h"
#include "core/model/ledger_day_totals.h"
#include "core/model/organization.h"
#include "core/model/read_model_query.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"

namespace quellix {

namespace {

std::unordered_map<int64_t, AccountType> groupTypes(db::Database& db, const std::string& orgId) {
  std::unordered_map<int64_t, AccountType> types;
  for (const AccountGroup& group : db.collection<AccountGroup>().filter().orgIdEqualTo(orgId).findAll()) {
    types.emplace(group.id, group.type);
  }
  return types;
}

// Sums per ledger of the organisation's lines in [from, to), from the kept totals; with
// `ledgers`, of those ledgers only.
std::unordered_map<int64_t, LedgerPeriodSum> periodSums(db::Database& db, const std::string& orgId,
                                                        std::optional<DateTime> from, std::optional<DateTime> to,
                                                        const std::vector<int64_t>* ledgers = nullptr) {
  LedgerDayTotals::ensure(db);
  std::unordered_map<int64_t, LedgerPeriodSum> byLedger;
  for (const LedgerPeriodSum& sum : LedgerDayTotals::sumsByLedger(db, orgId, from, to, ledgers)) {
    byLedger[sum.ledgerId] = sum;
  }
  return byLedger;
}

// The organisation's ledgers, one row at a time in id order, read in one pass over the ledger
// table with `condition` (SQL over its columns) added. The organisation's index would find the
// same rows and then look each one up in the table again (the statements read nearly every
// ledger), and a whole record is built only for the rows a statement lists: the cheap columns
// decide which those are.
class LedgerRows {
 public:
  LedgerRows(db::Database& db, const std::string& orgId, const char* condition)
      : query_(db, std::string("SELECT id, groupId, currentBalance, orgId, name, openingBalance, bankName, "
                               "accountNumber, isSystemLedger, notes, updatedAt FROM \"Ledger\" WHERE +orgId = ?1") +
                       condition + " ORDER BY id") {
    query_.bind(1, orgId);
  }

  bool next() { return query_.next(); }
  int64_t id() const { return query_.integer(0); }
  int64_t groupId() const { return query_.isNull(1) ? db::kAutoIncrement : query_.integer(1); }
  double currentBalance() const { return real(2); }

  // The row as the ledger collection reads it.
  Ledger record() const {
    Ledger ledger;
    ledger.id = id();
    ledger.orgId = query_.text(3);
    ledger.name = query_.text(4);
    ledger.groupId = groupId();
    ledger.openingBalance = real(5);
    ledger.currentBalance = currentBalance();
    ledger.bankName = optionalText(6);
    ledger.accountNumber = optionalText(7);
    ledger.isSystemLedger = !query_.isNull(8) && query_.integer(8) != 0;
    ledger.notes = optionalText(9);
    if (!query_.isNull(10)) ledger.updatedAt = query_.dateTime(10);
    return ledger;
  }

 private:
  double real(int column) const {
    return query_.isNull(column) ? std::numeric_limits<double>::quiet_NaN() : query_.real(column);
  }
  std::optional<std::string> optionalText(int column) const {
    if (query_.isNull(column)) return std::nullopt;
    return query_.text(column);
  }

  ReadModelQuery query_;
};

}  // namespace

ReportsService::ReportsService(std::shared_ptr<LocalStorageService> storage,
                               std::shared_ptr<JournalEntryRepository> journal)
    : storage_(std::move(storage)), journal_(std::move(journal)) {
  if (!storage_) throw Error("The reports need the database service.");
}

std::vector<Ledger> ReportsService::getTrialBalance(const std::string& orgId) const {
  // The balance is tested by SQLite too, so the ledgers left off are never copied out; the test
  // here keeps the threshold's one definition.
  LedgerRows rows(storage_->database(), orgId, " AND abs(currentBalance) > 0");
  std::vector<Ledger> ledgers;
  while (rows.next()) {
    if (std::fabs(rows.currentBalance()) > kTrialBalanceThreshold) ledgers.push_back(rows.record());
  }
  return ledgers;
}

IncomeStatementData ReportsService::getIncomeStatement(const std::string& orgId, const DateTime& startDate,
                                                       const DateTime& endDate) const {
  db::Database& db = storage_->database();
  if (!getByOrgId(db.collection<Organization>(), orgId)) throw Error("Organization not found");
  // Only the income and expense ledgers are read and summed: the many party and bank ledgers
  // are not shown, and loading them as records would cost more than the sums.
  std::unordered_map<int64_t, AccountType> shownGroups;
  for (const auto& [groupId, type] : groupTypes(db, orgId)) {
    if (type == AccountType::income || type == AccountType::expense) shownGroups.emplace(groupId, type);
  }
  IncomeStatementData data;
  data.startDate = startDate;
  data.endDate = endDate;
  if (shownGroups.empty()) return data;
  struct Shown {
    int64_t id;
    std::string name;
    AccountType type;
  };
  std::vector<Shown> ledgers;
  {
    // Found through the few groups' index entries; the organisation is only checked (its index
    // would walk every ledger of the books).
    std::string sql = "SELECT id, \"name\", \"groupId\" FROM \"Ledger\" WHERE +\"orgId\" = ?1 AND \"groupId\" IN (";
    bool first = true;
    for (const auto& entry : shownGroups) {
      sql += (first ? "" : ", ") + std::to_string(entry.first);
      first = false;
    }
    ReadModelQuery query(db, sql + ") ORDER BY id");
    query.bind(1, orgId);
    while (query.next()) ledgers.push_back(Shown{query.integer(0), query.text(1), shownGroups.at(query.integer(2))});
  }
  std::vector<int64_t> shown;
  shown.reserve(ledgers.size());
  for (const Shown& ledger : ledgers) shown.push_back(ledger.id);
  const auto sums = periodSums(db, orgId, startDate, startOfNextLocalDay(endDate), &shown);

  for (const Shown& ledger : ledgers) {
    const auto sum = sums.find(ledger.id);
    if (sum == sums.end()) continue;
    if (ledger.type == AccountType::income) {
      IncomeStatementData::add(data.revenue, ledger.name, -sum->second.net());
    } else {
      IncomeStatementData::add(data.expenses, ledger.name, sum->second.net());
    }
  }
  return data;
}

BalanceSheetData ReportsService::getBalanceSheet(const std::string& orgId, const DateTime& asOfDate) const {
  db::Database& db = storage_->database();
  LedgerDayTotals::ensure(db);
  // In ledger order, as the ledgers are read: the two are walked side by side.
  const std::vector<LedgerPeriodSum> sums =
      LedgerDayTotals::sumsByLedger(db, orgId, std::nullopt, startOfNextLocalDay(asOfDate));
  const auto types = groupTypes(db, orgId);

  BalanceSheetData data;
  data.asOfDate = asOfDate.toLocal().startOfDay();
  if (sums.empty()) return data;
  auto sum = sums.begin();
  // A ledger without lines before the date has no balance: it is neither listed nor netted.
  LedgerRows rows(
      db, orgId,
      (" AND id BETWEEN " + std::to_string(sums.front().ledgerId) + " AND " + std::to_string(sums.back().ledgerId))
          .c_str());
  while (rows.next()) {
    const int64_t id = rows.id();
    while (sum != sums.end() && sum->ledgerId < id) ++sum;
    if (sum == sums.end()) break;
    if (sum->ledgerId != id) continue;
    const double balance = sum->net();
    const auto type = types.find(rows.groupId());
    if (type == types.end()) continue;
    if (type->second == AccountType::income || type->second == AccountType::expense) {
      data.incomeExpenseNet += balance;
      continue;
    }
    if (std::fabs(balance) < kBalanceSheetThreshold) continue;
    Ledger copy = rows.record();
    copy.currentBalance = balance;
    switch (type->second) {
      case AccountType::asset:
        data.assets.push_back(std::move(copy));
        break;
      case AccountType::liability:
        data.liabilities.push_back(std::move(copy));
        break;
      case AccountType::equity:
        data.equity.push_back(std::move(copy));
        break;
      default:
        break;
    }
  }
  return data;
}

}  // namespace quellix
