#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/model/account_group.h"
#include "core/model/ledger.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

class ChartOfAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = db::Database::open((dir_ / "c.db").string(), {AccountGroup::schema(), Ledger::schema()}, nullptr);
  }

  AccountGroup group(const std::string& name, AccountType type) {
    AccountGroup g;
    g.orgId = "o-1";
    g.name = name;
    g.type = type;
    return g;
  }
  Ledger ledger(const std::string& name, int64_t groupId) {
    Ledger l;
    l.orgId = "o-1";
    l.name = name;
    l.groupId = groupId;
    return l;
  }

  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
};

TEST_F(ChartOfAccountsTest, GroupJson) {
  const Json base = parseJson(R"({"orgId":"o-1","name":"Current Assets","type":"liability"})");
  const AccountGroup g = AccountGroup::fromJson(base);
  EXPECT_EQ(g.type, AccountType::liability);
  EXPECT_FALSE(g.isSystemGroup);
  EXPECT_EQ(g.parentGroupId, std::nullopt);
  EXPECT_EQ(g.id, db::kAutoIncrement);
  EXPECT_EQ(g.toJson().dump(), R"({"id":-9223372036854775808,"orgId":"o-1","name":"Current Assets","type":"liability",)"
                               R"("parentGroupId":null,"isSystemGroup":false})");

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"type", "Liability"}, {"type", nullptr},       {"parentGroupId", 3.0},
             {"id", 1.5},           {"isSystemGroup", "no"}, {"name", 1}};
  for (const auto& b : bad) {
    Json json = base;
    json[b.key] = b.value;
    EXPECT_THROW(AccountGroup::fromJson(json), Error) << b.key;
  }
}

TEST_F(ChartOfAccountsTest, LedgerJson) {
  const Json base = parseJson(R"({"orgId":"o-1","name":"Cash","groupId":4,"updatedAt":null})");
  const Ledger l = Ledger::fromJson(base);
  EXPECT_EQ(l.openingBalance, 0);
  EXPECT_EQ(l.currentBalance, 0);
  EXPECT_FALSE(l.isSystemLedger);
  EXPECT_EQ(l.updatedAt, std::nullopt);
  Json negative = base;
  negative["currentBalance"] = -250;
  EXPECT_EQ(Ledger::fromJson(negative).currentBalance, -250.0);
  const Json out = Ledger().toJson();
  for (const char* key : {"bankName", "accountNumber", "notes", "updatedAt"}) EXPECT_TRUE(out[key].is_null()) << key;

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"groupId", 4.0}, {"groupId", nullptr}, {"openingBalance", "0"}, {"bankName", 3}, {"updatedAt", "today"}};
  for (const auto& b : bad) {
    Json json = base;
    json[b.key] = b.value;
    EXPECT_THROW(Ledger::fromJson(json), Error) << b.key;
  }
}

TEST_F(ChartOfAccountsTest, GroupTypeNotRecognisedWhenStoredReadsAsset) {
  auto groups = db_->collection<AccountGroup>();
  AccountGroup g = group("Sales", AccountType::income);
  db_->write([&] { groups.put(g); });
  for (const char* stored : {"'Income'", "NULL"}) {
    db_->exec(std::string("UPDATE \"AccountGroup\" SET \"type\" = ") + stored);
    EXPECT_EQ(groups.get(g.id)->type, AccountType::asset) << stored;
  }
}

TEST_F(ChartOfAccountsTest, LedgerWithoutStoredBalancesReadsNotANumber) {
  auto ledgers = db_->collection<Ledger>();
  Ledger l = ledger("Cash", 1);
  db_->write([&] { ledgers.put(l); });
  db_->exec("UPDATE \"Ledger\" SET \"openingBalance\" = NULL, \"currentBalance\" = NULL, \"groupId\" = NULL");
  const Ledger read = *ledgers.get(l.id);
  EXPECT_TRUE(std::isnan(read.openingBalance));
  EXPECT_TRUE(std::isnan(read.currentBalance));
  EXPECT_EQ(read.groupId, db::kAutoIncrement);
}

TEST_F(ChartOfAccountsTest, EqualityIsTheIdAlone) {
  auto groups = db_->collection<AccountGroup>();
  auto ledgers = db_->collection<Ledger>();
  EXPECT_EQ(group("A", AccountType::asset), group("B", AccountType::expense));  // both unstored
  AccountGroup g = group("Current Assets", AccountType::asset);
  Ledger l = ledger("Cash", 0);
  db_->write([&] {
    groups.put(g);
    l.groupId = g.id;
    ledgers.put(l);
  });
  EXPECT_EQ(*groups.get(g.id), *groups.get(g.id));
  EXPECT_EQ(std::hash<AccountGroup>{}(*groups.get(g.id)), std::hash<AccountGroup>{}(g));

  Ledger stale = *ledgers.get(l.id);
  stale.currentBalance = 999;
  EXPECT_EQ(stale, *ledgers.get(l.id));
  EXPECT_EQ(std::hash<Ledger>{}(stale), std::hash<Ledger>{}(*ledgers.get(l.id)));
  EXPECT_FALSE(stale == Ledger());
  const std::unordered_set<Ledger> set{stale, *ledgers.get(l.id)};
  EXPECT_EQ(set.size(), 1u);
}

TEST_F(ChartOfAccountsTest, LookUpsByNameAreCaseSensitive) {
  auto groups = db_->collection<AccountGroup>();
  auto ledgers = db_->collection<Ledger>();
  AccountGroup assets = group("Current Assets", AccountType::asset);
  AccountGroup income = group("Sales", AccountType::income);
  AccountGroup other = group("Misc", AccountType::expense);
  Ledger cash = ledger("Cash", 0);
  Ledger bank = ledger("Bank", 0);
  Ledger sales = ledger("Sales", 0);
  db_->write([&] {
    for (AccountGroup* g : {&assets, &income, &other}) groups.put(*g);
    cash.groupId = bank.groupId = assets.id;
    sales.groupId = income.id;
    for (Ledger* l : {&cash, &bank, &sales}) ledgers.put(*l);
  });
  EXPECT_EQ(groups.filter().orgIdEqualTo("o-1").nameEqualTo("current assets").count(), 0);
  EXPECT_EQ(groups.filter().orgIdEqualTo("o-1").nameEqualTo("Current Assets").typeEqualTo(AccountType::asset).count(),
            1);
  EXPECT_EQ(groups.filter().orgIdEqualTo("o-1").typeEqualTo(AccountType::income).findFirst()->name, "Sales");
  EXPECT_EQ(ledgers.filter().orgIdEqualTo("o-1").nameEqualTo("cash").count(), 0);
  EXPECT_EQ(ledgers.filter().orgIdEqualTo("o-1").nameEqualTo("Cash").findFirst()->id, cash.id);

  const std::vector<int64_t> ids{assets.id, income.id};
  const auto inGroups = ledgers.filter()
                            .orgIdEqualTo("o-1")
                            .anyOf<int64_t>(ids, [](LedgerQuery& q, const int64_t& id) { q.groupIdEqualTo(id); })
                            .count();
  EXPECT_EQ(inGroups, 3);
  EXPECT_EQ(ledgers.filter().groupIdEqualTo(other.id).count(), 0);
}

}  // namespace
}  // namespace quellix
