#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// An account of the chart of accounts, in one group. `currentBalance` is debits minus credits
// of everything posted to it, whatever the group's type: credit balances are negative.
struct Ledger {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string name;
  int64_t groupId = 0;
  double openingBalance = 0;
  double currentBalance = 0;
  std::optional<std::string> bankName;
  std::optional<std::string> accountNumber;
  bool isSystemLedger = false;
  std::optional<std::string> notes;
  std::optional<DateTime> updatedAt;

  Json toJson() const;
  static Ledger fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Ledger>> schema();

  // Identity is the stored id alone, so an object holding a stale balance still equals the
  // stored ledger; two unstored ledgers (both carrying the auto-assign marker) are equal too.
  friend bool operator==(const Ledger& a, const Ledger& b) { return a.id == b.id; }
};

class LedgerQuery : public db::QueryBuilder<Ledger, LedgerQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  LedgerQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  LedgerQuery& nameEqualTo(const std::string& name) { return equalTo("name", name); }
  LedgerQuery& groupIdEqualTo(int64_t groupId) { return equalTo("groupId", groupId); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Ledger> {
  using type = quellix::LedgerQuery;
};

template <>
struct std::hash<quellix::Ledger> {
  size_t operator()(const quellix::Ledger& ledger) const noexcept { return std::hash<int64_t>{}(ledger.id); }
};
