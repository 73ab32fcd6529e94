// The default chart of accounts and the well-known ledgers found or created by name.
#include <string>

#include "core/accounting/accounting_service.h"
#include "core/accounting/well_known_accounts.h"
#include "core/util/error.h"

namespace quellix {

std::optional<Ledger> AccountingService::findLedgerByName(const std::string& orgId, const std::string& name) const {
  return database().collection<Ledger>().filter().orgIdEqualTo(orgId).nameEqualTo(name).findFirst();
}

std::optional<AccountGroup> AccountingService::findGroupByName(const std::string& orgId,
                                                               const std::string& name) const {
  return database().collection<AccountGroup>().filter().orgIdEqualTo(orgId).nameEqualTo(name).findFirst();
}

std::optional<AccountGroup> AccountingService::findGroup(const std::string& orgId, const std::string& name,
                                                         AccountType type) const {
  return database()
      .collection<AccountGroup>()
      .filter()
      .orgIdEqualTo(orgId)
      .nameEqualTo(name)
      .typeEqualTo(type)
      .findFirst();
}

AccountGroup AccountingService::ensureGroup(const std::string& orgId, const std::string& name, AccountType type,
                                            std::optional<int64_t> parentId) {
  if (auto existing = findGroup(orgId, name, type)) return *existing;
  AccountGroup group;
  group.orgId = orgId;
  group.name = name;
  group.type = type;
  group.parentGroupId = parentId;
  group.isSystemGroup = true;
  database().write([&] { database().collection<AccountGroup>().put(group); });
  return group;
}

Ledger AccountingService::ensureLedger(const std::string& orgId, const std::string& name, int64_t groupId) {
  if (auto existing = findLedgerByName(orgId, name)) return *existing;
  Ledger ledger;
  ledger.orgId = orgId;
  ledger.name = name;
  ledger.groupId = groupId;
  ledger.isSystemLedger = true;
  database().write([&] { database().collection<Ledger>().put(ledger); });
  return ledger;
}

void AccountingService::seedDefaultAccounts(const std::string& orgId) {
  namespace a = accounts;
  const AccountGroup assets = ensureGroup(orgId, a::kAssets, AccountType::asset, std::nullopt);
  const AccountGroup liabilities = ensureGroup(orgId, a::kLiabilities, AccountType::liability, std::nullopt);
  const AccountGroup income = ensureGroup(orgId, a::kIncome, AccountType::income, std::nullopt);
  const AccountGroup expenses = ensureGroup(orgId, a::kExpenses, AccountType::expense, std::nullopt);
  const AccountGroup equity = ensureGroup(orgId, a::kEquity, AccountType::equity, std::nullopt);

  const AccountGroup currentAssets = ensureGroup(orgId, a::kCurrentAssets, AccountType::asset, assets.id);
  const AccountGroup currentLiabilities =
      ensureGroup(orgId, a::kCurrentLiabilities, AccountType::liability, liabilities.id);
  const AccountGroup indirectExpenses = ensureGroup(orgId, a::kIndirectExpenses, AccountType::expense, expenses.id);
  const AccountGroup salesAccounts = ensureGroup(orgId, a::kSalesAccounts, AccountType::income, income.id);

  ensureLedger(orgId, a::kCash, currentAssets.id);
  ensureLedger(orgId, a::kSales, salesAccounts.id);
  ensureLedger(orgId, a::kRetainedEarnings, equity.id);
  ensureLedger(orgId, a::kSalaryExpense, indirectExpenses.id);
  ensureLedger(orgId, a::kTdsPayable, currentLiabilities.id);
  ensureLedger(orgId, a::kSalesDiscount, salesAccounts.id);
  ensureLedger(orgId, a::kSalesReturn, salesAccounts.id);
  ensureLedger(orgId, a::kPurchaseReturn, expenses.id);
}

Ledger AccountingService::getOrCreateLedgerInTransaction(const std::string& orgId, const std::string& ledgerName,
                                                         const std::string& groupName,
                                                         const std::string& missingGroupMessage) {
  db::Database& db = database();
  if (!db.inWriteTransaction()) {
    throw Error("The ledger \"" + ledgerName + "\" can only be looked up inside a write transaction.");
  }
  if (auto existing = findLedgerByName(orgId, ledgerName)) return *existing;
  const auto group = findGroupByName(orgId, groupName);
  if (!group) throw Error(missingGroupMessage);
  Ledger ledger;
  ledger.orgId = orgId;
  ledger.name = ledgerName;
  ledger.groupId = group->id;
  ledger.isSystemLedger = true;
  db.collection<Ledger>().put(ledger);
  return ledger;
}

Ledger AccountingService::getOrCreateLedger(const std::string& orgId, const std::string& ledgerName,
                                            const std::string& groupName, const std::string& missingGroupMessage,
                                            bool fallBackToTopGroup) {
  if (auto existing = findLedgerByName(orgId, ledgerName)) return *existing;
  auto group = findGroupByName(orgId, groupName);
  if (!group) {
    seedDefaultAccounts(orgId);
    group = findGroupByName(orgId, groupName);
  }
  if (!group && fallBackToTopGroup) {
    if (groupName.find("Expense") != std::string::npos) {
      group = findGroupByName(orgId, accounts::kExpenses);
    } else if (groupName.find("Income") != std::string::npos) {
      group = findGroupByName(orgId, accounts::kIncome);
    }
  }
  if (!group) throw Error(missingGroupMessage);
  Ledger ledger;
  ledger.orgId = orgId;
  ledger.name = ledgerName;
  ledger.groupId = group->id;
  ledger.isSystemLedger = true;
  database().write([&] { database().collection<Ledger>().put(ledger); });
  return ledger;
}

Ledger AccountingService::getOrCreateTaxReceivableLedger(const std::string& orgId) {
  return getOrCreateLedgerInTransaction(orgId, accounts::kTaxReceivable, accounts::kCurrentAssets,
                                        "Current Assets group missing");
}

Ledger AccountingService::getOrCreateOpeningBalanceEquityLedger(const std::string& orgId) {
  return getOrCreateLedgerInTransaction(orgId, accounts::kOpeningBalanceEquity, accounts::kEquity,
                                        "Equity group missing");
}

}  // namespace quellix
