/*
 * Sets up a service with books for one account, fills them with linked sample rows and reads them
 * back as JSON, so that tests can compare the books before and after a backup. An export or import
 * is started on the service, and its callback fires while the scheduler's pending work is run,
 * which makes each helper behave like a plain blocking call. Failures come back as message text
 * rather than as exceptions, with an empty string for success. All helpers share the one storage
 * fixture, so whatever one writes the next one sees.
 */
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/storage/backup_document.h"
#include "core/storage/local_storage_service.h"
#include "support/storage_fixture.h"

namespace quellix::testing {

// A service holding the default organisation of the account "u1", with helpers that run an
// export or an import to the end on the manual scheduler.
class BackupFixture {
 public:
  BackupFixture() : storage_(false) {
    storage_.service().ensureInitializedWithDefaults(std::string("u1@example.com"), std::string("u1"));
  }

  LocalStorageService& service() { return storage_.service(); }
  db::Database& db() { return storage_.db(); }
  StorageFixture& storage() { return storage_; }
  // Dereferences the optional unchecked, so the open books must have an organisation; the
  // constructor sees to that for "u1".
  std::string orgId() { return service().getOrganization()->orgId; }
  std::filesystem::path backupsDir(const std::string& user = "u1") {
    return storage_.folders().documentsFolder() / "Quellix Ledger Documents" / "backups" / user;
  }

  // A null error with a non-empty path is a finished export. Check the path too: if the callback
  // never ran, both members keep their defaults and message() still gives "".
  struct Exported {
    std::exception_ptr error;
    std::filesystem::path file;
    std::string message() const { return messageOf(error); }
  };
  Exported exportNow(ExportDataOptions options = {}) {
    Exported out;
    bool done = false;
    // The callback holds references to locals of this function, so it has to run before the
    // return; runPending below is what makes it do so.
    service().exportData(std::move(options), [&](std::exception_ptr error, std::filesystem::path file) {
      out.error = error;
      out.file = std::move(file);
      done = true;
    });
    storage_.scheduler().runPending();
    EXPECT_TRUE(done);
    return out;
  }
  // "" on success, else the failure's message.
  std::string importNow(const std::filesystem::path& file, const std::string& userId = "u1") {
    // This text stays if the callback never runs, so an import that did not finish cannot pass for
    // the "" of success.
    std::string message = "(not finished)";
    service().importData(file, userId, [&](std::exception_ptr error) { message = error ? messageOf(error) : ""; });
    storage_.scheduler().runPending();
    return message;
  }

  // Every row of every collection, ids included, for "nothing changed" comparisons.
  Json snapshot() {
    Json out = Json::object();
    // The lambda is a template because each section has its own row type; T is deduced from the
    // section passed in. A collection without rows still gets its key, with an empty array.
    forEachBackupSection([&]<typename T>(BackupSection<T> section) {
      Json rows = Json::array();
      for (const T& row : db().collection<T>().filter().findAll()) {
        Json json = row.toJson();
        // Added beside the row's own JSON so that a row stored again under another id counts as a
        // change.
        json["(stored id)"] = row.id;
        rows.push_back(std::move(json));
      }
      out[section.key] = std::move(rows);
    });
    return out;
  }
  // The same without the ids the import gives afresh (organisation, profiles, team members).
  Json contents() {
    Json out = Json::object();
    forEachBackupSection([&]<typename T>(BackupSection<T> section) {
      Json rows = Json::array();
      for (const T& row : db().collection<T>().filter().findAll()) rows.push_back(row.toJson());
      out[section.key] = std::move(rows);
    });
    return out;
  }

  std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // A folder that was never created gives the same empty list as an empty one, where
    // directory_iterator would throw.
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // An exception_ptr can only be looked into by rethrowing it. Anything not derived from
  // std::exception passes through to the caller.
  static std::string messageOf(std::exception_ptr error) {
    if (!error) return "";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  // One or more rows in every collection, with journal lines, invoice lines, tracking items,
  // a tombstone and a cancelled document among them.
  void populate() {
    const std::string org = orgId();
    // Every part has a different value, so one that is lost or swapped on the way through a backup
    // shows up.
    const DateTime t = DateTime::local(2024, 3, 10, 14, 5, 6, 7, 8);
    db().write([&] {
      TeamMember member;
      member.teamMemberId = "t-1";
      member.organizationId = org;
      member.name = "Bikash";
      member.pinHash = "salt$hash";
      member.createdAt = t;
      db().collection<TeamMember>().put(member);

      AccountGroup group;
      group.orgId = org;
      group.name = "Current Assets";
      group.type = AccountType::asset;
      db().collection<AccountGroup>().put(group);
      Ledger cash;
      cash.orgId = org;
      cash.name = "Cash";
      // Rows are put in order of dependence: this id, like those of cash, milk and customer later,
      // is read only after its row was put.
      cash.groupId = group.id;
      // Quarters and halves are exact in binary, so these amounts can be compared for equality
      // after a trip through text.
      cash.currentBalance = 1500.25;
      db().collection<Ledger>().put(cash);
      Ledger sales = cash;
      // The copy carries cash's id; without the reset this put would target cash's row instead of
      // adding one.
      sales.id = db::kAutoIncrement;
      sales.name = "Sales";
      sales.currentBalance = -1500.25;
      db().collection<Ledger>().put(sales);

      JournalEntry entry;
      entry.orgId = org;
      entry.date = t;
      entry.voucherNumber = "INV-1";
      entry.narration = "Sale";
      entry.totalAmount = 1500.25;
      // The lines mirror each other, 1500.25 against 1500.25, in step with the total and the two
      // ledger balances. One has a text and the other none, which covers both states of the
      // optional.
      entry.lines = {JournalLine{cash.id, 1500.25, 0, std::string("cash")},
                     JournalLine{sales.id, 0, 1500.25, std::nullopt}};
      entry.createdAt = entry.updatedAt = t;
      db().collection<JournalEntry>().put(entry);

      ProductCategory category;
      category.orgId = org;
      category.name = "Dairy";
      category.isActive = false;
      db().collection<ProductCategory>().put(category);
      Product milk;
      milk.orgId = org;
      milk.sku = "MLK-1";
      milk.name = "Milk";
      milk.categoryId = category.id;
      milk.currentStock = 12.5;
      milk.syncId = "sync-p1";
      db().collection<Product>().put(milk);
      Product gone = milk;
      // Copied from milk, so the row needs its own id and syncId to stand as a separate product.
      gone.id = db::kAutoIncrement;
      gone.sku = "OLD-1";
      gone.syncId = "sync-p2";
      gone.isDeleted = true;
      db().collection<Product>().put(gone);

      Vendor vendor;
      vendor.orgId = org;
      vendor.name = "Dairy Co";
      vendor.currentBalance = 300.5;
      db().collection<Vendor>().put(vendor);
      Customer customer;
      customer.orgId = org;
      customer.name = "Sita";
      customer.ledgerId = cash.id;
      customer.currentBalance = cash.currentBalance;  // a party shows its ledger's balance
      db().collection<Customer>().put(customer);

      StockEntry batch;
      batch.orgId = org;
      batch.productId = milk.id;
      batch.type = StockEntryType::purchase;
      // Nothing of the batch is used up, so its 12.5 agrees with milk's currentStock.
      batch.quantity = batch.remainingQuantity = 12.5;
      batch.expiryDate = t;
      batch.date = t;
      db().collection<StockEntry>().put(batch);

      Invoice invoice;
      invoice.orgId = org;
      invoice.invoiceNumber = "1710000000000";
      invoice.status = InvoiceStatus::cancelled;
      invoice.partyId = customer.id;
      invoice.partyType = "customer";
      invoice.partyName = "Sita";
      invoice.date = t;
      InvoiceLine line;
      line.productId = milk.id;
      line.quantity = 2;
      line.rate = 55.5;
      line.lineTotal = 111;
      // Each line is 2 × 55.5 = 111, and two of them make the grandTotal of 222. Only the second
      // gets a batch number, so lines with and without one are both stored.
      invoice.items = {line, line};
      invoice.items[1].batchNumber = "B-1";
      invoice.grandTotal = 222;
      invoice.paymentMethod = PaymentMethod::split;
      db().collection<Invoice>().put(invoice);

      Note note;
      note.orgId = org;
      note.content = "Call the supplier";
      note.date = note.createdAt = note.updatedAt = t;
      note.syncId = "sync-n1";
      note.isDeleted = true;
      db().collection<Note>().put(note);

      TrackingOrder order;
      order.type = TrackingOrderType::vendor;
      order.partyName = "Dairy Co";
      order.date = t;
      order.status = TrackingOrderStatus::wishlist;
      // The second item keeps every default, to carry an entirely unfilled item through the
      // backup.
      order.items = {TrackingOrderItem{std::string("Curd"), 12.5, std::nullopt}, TrackingOrderItem{}};
      order.orgId = org;
      order.createdAt = order.updatedAt = t;
      db().collection<TrackingOrder>().put(order);

      Expense expense;
      expense.orgId = org;
      expense.expenseNumber = "EXP-1";
      expense.amount = 100;
      expense.expenseLedgerId = sales.id;
      expense.paymentLedgerId = cash.id;
      expense.isCancelled = true;
      db().collection<Expense>().put(expense);
      Voucher voucher;
      voucher.orgId = org;
      voucher.voucherNumber = "RCPT-1";
      voucher.amount = 50;
      voucher.mainLedgerId = cash.id;
      voucher.oppositeLedgerId = sales.id;
      db().collection<Voucher>().put(voucher);
      Employee employee;
      employee.orgId = org;
      employee.name = "Chandra";
      employee.baseSalary = 25000.5;
      db().collection<Employee>().put(employee);
      PayrollEntry pay;
      pay.orgId = org;
      pay.employeeId = employee.id;
      pay.salaryMonth = "2024-03";
      pay.netAmount = 24000;
      pay.paymentLedgerId = cash.id;
      db().collection<PayrollEntry>().put(pay);
    });
  }

 private:
  // Owns what service(), db() and storage() refer to, so those references must not outlive the
  // fixture.
  StorageFixture storage_;
};

}  // namespace quellix::testing
