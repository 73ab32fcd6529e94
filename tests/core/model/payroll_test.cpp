#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/model/employee.h"
#include "core/model/payroll_entry.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

Json employeeJson() {
  return parseJson(R"({"orgId":"o-1","name":"Chandra","joinDate":"2022-07-17T00:00:00.000",
                       "createdAt":"2022-07-17T00:00:00.000","updatedAt":"2022-07-17T00:00:00.000"})");
}

Json payrollJson() {
  return parseJson(R"({"orgId":"o-1","employeeId":2,"date":"2024-04-30T00:00:00.000","salaryMonth":"2024-04",
                       "paymentLedgerId":9,"createdAt":"2024-04-30T00:00:00.000",
                       "updatedAt":"2024-04-30T00:00:00.000"})");
}

TEST(EmployeeTest, JsonDefaultsAndFailures) {
  const Employee e = Employee::fromJson(employeeJson());
  EXPECT_TRUE(e.isActive);
  EXPECT_EQ(e.baseSalary, 0);
  EXPECT_EQ(e.id, db::kAutoIncrement);
  Json json = employeeJson();
  json["isActive"] = false;
  json["baseSalary"] = 500;
  EXPECT_FALSE(Employee::fromJson(json).isActive);
  EXPECT_EQ(Employee::fromJson(json).baseSalary, 500.0);
  const Json out = Employee().toJson();
  for (const char* key : {"contactNumber", "email", "address", "jobTitle"}) EXPECT_TRUE(out[key].is_null()) << key;

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"joinDate", nullptr}, {"baseSalary", "500"}, {"isActive", 1}, {"id", "2"}, {"email", false}};
  for (const auto& b : bad) {
    Json j = employeeJson();
    j[b.key] = b.value;
    EXPECT_THROW(Employee::fromJson(j), Error) << b.key;
  }
}

TEST(PayrollEntryTest, JsonDefaultsAndFailures) {
  const PayrollEntry p = PayrollEntry::fromJson(payrollJson());
  EXPECT_EQ(p.grossSalary, 0);
  EXPECT_EQ(p.deductedTax, 0);
  EXPECT_EQ(p.otherDeductions, 0);
  EXPECT_EQ(p.netAmount, 0);
  EXPECT_EQ(p.journalEntryId, std::nullopt);
  EXPECT_EQ(p.notes, std::nullopt);
  EXPECT_EQ(p.id, db::kAutoIncrement);
  EXPECT_TRUE(p.toJson()["journalEntryId"].is_null());
  Json json = payrollJson();
  json["grossSalary"] = 25000;
  EXPECT_EQ(PayrollEntry::fromJson(json).grossSalary, 25000.0);

  for (const char* key : {"employeeId", "paymentLedgerId", "salaryMonth"}) {
    Json missing = payrollJson();
    missing.erase(key);
    EXPECT_THROW(PayrollEntry::fromJson(missing), Error) << key;
  }
  const struct {
    const char* key;
    Json value;
  } bad[] = {{"employeeId", 7.0}, {"paymentLedgerId", parseJson("1e1")}, {"journalEntryId", 2.5}, {"netAmount", "1"}};
  for (const auto& b : bad) {
    Json j = payrollJson();
    j[b.key] = b.value;
    EXPECT_THROW(PayrollEntry::fromJson(j), Error) << b.key;
  }
}

TEST(PayrollStoreTest, ListsNewestFirstAndReadsMissingValuesByTheGeneralRules) {
  testing::TempDir dir;
  auto db = db::Database::open((dir / "p.db").string(), {Employee::schema(), PayrollEntry::schema()}, nullptr);
  auto employees = db->collection<Employee>();
  auto payroll = db->collection<PayrollEntry>();
  Employee e = Employee::fromJson(employeeJson());
  PayrollEntry march = PayrollEntry::fromJson(payrollJson());
  march.date = DateTime::local(2024, 3, 31);
  march.salaryMonth = "2024-03";
  PayrollEntry april = PayrollEntry::fromJson(payrollJson());
  PayrollEntry elsewhere = PayrollEntry::fromJson(payrollJson());
  elsewhere.orgId = "o-2";
  db->write([&] {
    employees.put(e);
    for (PayrollEntry* p : {&march, &april, &elsewhere}) payroll.put(*p);
  });
  std::vector<std::string> months;
  for (const auto& p : payroll.filter().orgIdEqualTo("o-1").sortByDateDesc().findAll()) months.push_back(p.salaryMonth);
  EXPECT_EQ(months, (std::vector<std::string>{"2024-04", "2024-03"}));
  EXPECT_EQ(employees.filter().orgIdEqualTo("o-1").count(), 1);
  EXPECT_EQ(employees.filter().orgIdEqualTo("O-1").count(), 0);

  db->exec("UPDATE \"Employee\" SET \"isActive\" = NULL, \"baseSalary\" = NULL");
  const Employee read = *employees.get(e.id);
  EXPECT_FALSE(read.isActive);  // not the constructor's true
  EXPECT_TRUE(std::isnan(read.baseSalary));
  db->exec("UPDATE \"PayrollEntry\" SET \"employeeId\" = NULL, \"grossSalary\" = NULL, \"salaryMonth\" = NULL");
  const PayrollEntry damaged = *payroll.get(april.id);
  EXPECT_EQ(damaged.employeeId, db::kAutoIncrement);
  EXPECT_TRUE(std::isnan(damaged.grossSalary));
  EXPECT_EQ(damaged.salaryMonth, "");
}

}  // namespace
}  // namespace quellix
