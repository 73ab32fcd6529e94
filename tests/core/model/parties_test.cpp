#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/model/customer.h"
#include "core/model/vendor.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

const DateTime kPartyStamp = DateTime::local(2024, 3, 1, 10);

Customer customer(const std::string& orgId, const std::string& name) {
  Customer c;
  c.orgId = orgId;
  c.name = name;
  c.createdAt = kPartyStamp;
  c.updatedAt = kPartyStamp;
  return c;
}

Vendor vendor(const std::string& orgId, const std::string& name) {
  Vendor v;
  v.orgId = orgId;
  v.name = name;
  v.createdAt = kPartyStamp;
  v.updatedAt = kPartyStamp;
  return v;
}

std::vector<std::string> names(const std::vector<Customer>& list) {
  std::vector<std::string> out;
  for (const Customer& c : list) out.push_back(c.name);
  return out;
}

class PartiesTest : public ::testing::Test {
 protected:
  PartiesTest() : db_(db::Database::open((dir_ / "p.db").string(), {Customer::schema(), Vendor::schema()}, nullptr)) {}
  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
};

TEST(CustomerJsonTest, DefaultsAndFailures) {
  const Json minimal = parseJson(R"({"orgId":"o","name":"Ram","createdAt":"2024-03-01T10:00:00.000",
                                     "updatedAt":"2024-03-01T10:00:00.000"})");
  const Customer c = Customer::fromJson(minimal);
  EXPECT_EQ(c.id, db::kAutoIncrement);
  EXPECT_TRUE(c.isActive);
  EXPECT_EQ(c.paymentTermsDays, 0);
  EXPECT_EQ(c.openingBalance, 0.0);
  EXPECT_EQ(c.creditLimit, 0.0);

  const Json json = customer("o", "Ram").toJson();
  std::string keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys += it.key() + (it->is_null() ? "=null " : " ");
  EXPECT_EQ(keys,
            "id orgId name phone=null email=null address=null taxId=null contactPerson=null ledgerId=null "
            "openingBalance currentBalance creditLimit paymentTermsDays isActive createdAt updatedAt notes=null ");

  Json withValues = minimal;
  withValues["creditLimit"] = 500;
  withValues["paymentTermsDays"] = 30;
  withValues["isActive"] = false;
  const Customer parsed = Customer::fromJson(withValues);
  EXPECT_EQ(parsed.creditLimit, 500.0);
  EXPECT_EQ(parsed.paymentTermsDays, 30);
  EXPECT_FALSE(parsed.isActive);

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"paymentTermsDays", 30.0}, {"ledgerId", 4.5}, {"isActive", "yes"},    {"name", nullptr},
             {"openingBalance", "10"},   {"id", "7"},       {"createdAt", "today"}, {"phone", 98}};
  for (const auto& b : bad) {
    Json j = minimal;
    j[b.key] = b.value;
    EXPECT_THROW(Customer::fromJson(j), Error) << b.key;
  }
  EXPECT_THROW(Customer::fromJson(Json::array()), Error);
}

TEST_F(PartiesTest, CustomerSearchFollowsEachFieldsCaseRule) {
  auto customers = db_->collection<Customer>();
  Customer byName = customer("o", "ali baba");
  Customer byEmail = customer("o", "Sita");
  byEmail.email = "ALI@x.com";
  Customer byLowerEmail = customer("o", "Gita");
  byLowerEmail.email = "gita.ali@x.com";
  Customer byPhone = customer("o", "Hari");
  byPhone.phone = "98-ali-1";
  Customer noContact = customer("o", "Mohan");
  Customer otherOrg = customer("p", "Alina");
  db_->write([&] {
    for (Customer* c : {&byName, &byEmail, &byLowerEmail, &byPhone, &noContact, &otherOrg}) customers.put(*c);
  });

  auto search = [&](const std::string& text) {
    return names(customers.filter().listed("o", text).sortByName().findAll());
  };
  EXPECT_EQ(search("ALI"), (std::vector<std::string>{"ali baba", "Gita", "Sita"}));
  EXPECT_EQ(search("ali"), (std::vector<std::string>{"ali baba", "Gita", "Hari", "Sita"}));
  EXPECT_EQ(search("").size(), 5u);
}

TEST_F(PartiesTest, CustomerListPagesActiveCustomersByName) {
  auto customers = db_->collection<Customer>();
  db_->write([&] {
    for (int i = 65; i >= 1; --i) {
      char name[16];
      std::snprintf(name, sizeof name, "C%03d", i);
      Customer c = customer("o", name);
      customers.put(c);
    }
    Customer inactive = customer("o", "C000");
    inactive.isActive = false;
    customers.put(inactive);
  });
  std::vector<size_t> sizes;
  for (int page = 1; page <= 3; ++page) {
    const auto rows = customers.filter().listed("o", "").sortByName().page(page).findAll();
    sizes.push_back(rows.size());
    if (!rows.empty()) {
      char first[16];
      std::snprintf(first, sizeof first, "C%03d", (page - 1) * 30 + 1);
      EXPECT_EQ(rows.front().name, first);
    }
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{30, 30, 5}));
  EXPECT_EQ(customers.filter().listed("o", "").count(), 65);
  EXPECT_EQ(customers.filter().listed("o", "C06").count(), 6);
}

TEST_F(PartiesTest, MissingStoredValuesReadByTheGeneralRules) {
  auto customers = db_->collection<Customer>();
  auto vendors = db_->collection<Vendor>();
  Customer c = customer("o", "Ram");
  Vendor v = vendor("o", "Supplier");
  db_->write([&] {
    customers.put(c);
    vendors.put(v);
  });
  db_->exec("UPDATE \"Customer\" SET \"isActive\" = NULL, \"paymentTermsDays\" = NULL, \"creditLimit\" = NULL");
  db_->exec("UPDATE \"Vendor\" SET \"isActive\" = NULL");
  const Customer back = *customers.get(c.id);
  EXPECT_FALSE(back.isActive);
  EXPECT_EQ(back.paymentTermsDays, db::kAutoIncrement);
  EXPECT_TRUE(std::isnan(back.creditLimit));
  EXPECT_FALSE(vendors.get(v.id)->isActive);
}

TEST(VendorJsonTest, DefaultsAndFailures) {
  const Json minimal = parseJson(R"({"orgId":"o","name":"Supplier","createdAt":"2024-03-01T10:00:00.000",
                                     "updatedAt":"2024-03-01T10:00:00.000","openingBalance":250})");
  const Vendor v = Vendor::fromJson(minimal);
  EXPECT_TRUE(v.isActive);
  EXPECT_EQ(v.openingBalance, 250.0);
  EXPECT_EQ(v.currentBalance, 0.0);
  const Json json = vendor("o", "Supplier").toJson();
  std::string keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys += it.key() + (it->is_null() ? "=null " : " ");
  EXPECT_EQ(keys,
            "id orgId name phone=null email=null address=null openingBalance currentBalance ledgerId=null isActive "
            "createdAt updatedAt ");
  for (const char* key : {"ledgerId", "id"}) {
    Json j = minimal;
    j[key] = 3.0;
    EXPECT_THROW(Vendor::fromJson(j), Error) << key;
  }
}

TEST_F(PartiesTest, VendorLookUpIgnoresCaseAndArchive) {
  auto vendors = db_->collection<Vendor>();
  Vendor archived = vendor("o", "Himalayan Traders");
  archived.isActive = false;
  archived.email = "ram@traders.np";
  Vendor active = vendor("o", "ram & sons");
  Vendor byPhone = vendor("o", "Zed");
  byPhone.phone = "01-RAM";
  Vendor other = vendor("p", "Himalayan Traders");
  db_->write([&] {
    for (Vendor* v : {&archived, &active, &byPhone, &other}) vendors.put(*v);
  });
  EXPECT_EQ(findVendorByName(vendors, "o", "HIMALAYAN traders")->id, archived.id);
  EXPECT_FALSE(findVendorByName(vendors, "o", "Himalayan"));
  auto search = [&](const std::string& text) {
    std::vector<std::string> out;
    for (const Vendor& v : vendors.filter().listed("o", text).sortByName().findAll()) out.push_back(v.name);
    return out;
  };
  // The phone keeps its case, the e-mail is not searched and the archived vendor is left out.
  EXPECT_EQ(search("RAM"), (std::vector<std::string>{"ram & sons", "Zed"}));
  EXPECT_EQ(search("ram"), (std::vector<std::string>{"ram & sons"}));
  EXPECT_TRUE(search("traders").empty());
  EXPECT_EQ(vendors.filter().listed("o", "").count(), 2);
}

}  // namespace
}  // namespace quellix
