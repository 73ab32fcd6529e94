#include "core/model/organization.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quellix {
namespace {

Json minimalOrganization() {
  return parseJson(R"({"orgId":"o-1","name":"Shop","establishmentDate":"2020-01-01T00:00:00.000",
                       "dateType":"AD","currency":"NPR","isSetupComplete":true})");
}

TEST(OrganizationTest, CreationAndJsonDefaults) {
  const Organization created;
  EXPECT_EQ(created.id, db::kAutoIncrement);
  const Organization org = Organization::fromJson(minimalOrganization());
  EXPECT_EQ(org.fiscalYearStartMonth, 1);
  EXPECT_EQ(org.fiscalYearStartDay, 1);
  EXPECT_EQ(org.inventoryValuationMethod, InventoryValuationMethod::weightedAverage);
  EXPECT_FALSE(org.enableTax);
  EXPECT_EQ(org.taxLabel, "VAT");
  EXPECT_TRUE(org.teamMemberIds.empty());
  EXPECT_EQ(org.lastPaymentSequence, 0);
  EXPECT_EQ(org.defaultTaxRate, std::nullopt);

  const Json json = org.toJson();
  EXPECT_FALSE(json.contains("id"));
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys[3], "address");
  EXPECT_EQ(keys[4], "phone");
  EXPECT_EQ(keys[5], "establishmentDate");
  EXPECT_EQ(keys.size(), 23u);
}

TEST(OrganizationTest, FromJsonFailures) {
  const struct {
    const char* key;
    Json value;
  } bad[] = {{"fiscalYearStartMonth", 4.0}, {"dateType", "ad"}, {"inventoryValuationMethod", "FIFO"},
             {"name", nullptr},             {"customUnits", Json::array({1})}, {"createdAt", "yesterday"}};
  for (const auto& b : bad) {
    Json json = minimalOrganization();
    json[b.key] = b.value;
    EXPECT_THROW(Organization::fromJson(json), Error) << b.key;
  }
  Json json = minimalOrganization();
  json["defaultTaxRate"] = 13;
  json["id"] = 77;
  const Organization org = Organization::fromJson(json);
  EXPECT_EQ(org.defaultTaxRate, 13.0);
  EXPECT_EQ(org.id, db::kAutoIncrement);  // the id key is ignored
}

TEST(OrganizationTest, StoredAndFoundByKey) {
  testing::TempDir dir;
  auto db = db::Database::open((dir / "o.db").string(), {Organization::schema()}, nullptr);
  auto organizations = db->collection<Organization>();
  Organization org = Organization::fromJson(minimalOrganization());
  db->write([&] { organizations.put(org); });
  EXPECT_EQ(getByOrgId(organizations, "o-1")->name, "Shop");
  EXPECT_FALSE(getByOrgId(organizations, "O-1"));
  EXPECT_EQ(organizations.filter().orgIdEqualTo("o-1").count(), 1);
  EXPECT_EQ(organizations.get(org.id)->toJson().dump(), org.toJson().dump());
}

}  // namespace
}  // namespace quellix
