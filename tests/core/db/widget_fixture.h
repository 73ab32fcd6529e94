#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/db/collection.h"
#include "core/db/database.h"
#include "core/model/enums.h"
#include "support/temp_dir.h"

namespace quellix::db::testing {

// A small record type made for the store's own tests.
struct Part {
  std::optional<int64_t> ledgerId;
  double amount = 0;
  std::optional<std::string> note;
};

struct Widget {
  int64_t id = kAutoIncrement;
  std::string orgId;
  std::string name;
  std::optional<std::string> code;
  std::optional<std::string> syncId;
  int64_t quantity = 0;
  std::optional<int64_t> ref;
  double price = 0;
  std::optional<double> rate;
  bool isActive = true;
  DateTime createdAt;
  std::optional<DateTime> expiry;
  AccountType type = AccountType::asset;
  std::optional<PaymentMethod> method;
  VoucherType voucherType = VoucherType::receipt;
  std::vector<std::string> tags;
  std::vector<Part> parts;
};

std::shared_ptr<const Schema<Part>> partSchema();
std::shared_ptr<const Schema<Widget>> widgetSchema();

// An open database with the Widget collection in a temporary folder, told through a manual scheduler.
class WidgetStore {
 public:
  WidgetStore();
  Database& db() { return *db_; }
  Collection<Widget> widgets() { return db_->collection<Widget>(); }
  ManualScheduler& scheduler() { return scheduler_; }
  std::string path() const { return (dir_ / "store.db").string(); }
  void reopen();

  static Widget make(std::string name, std::string orgId = "org-1");

 private:
  quellix::testing::TempDir dir_;
  ManualScheduler scheduler_;
  std::unique_ptr<Database> db_;
};

}  // namespace quellix::db::testing
