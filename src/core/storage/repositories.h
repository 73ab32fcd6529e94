#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/db/database.h"
#include "core/db/thread_reader.h"
#include "core/model/invoice.h"
#include "core/model/journal_entry.h"
#include "core/model/product.h"
#include "core/util/subscription.h"

namespace quellix {

// Product queries shared by the inventory service and the product lists.
class ProductRepository {
 public:
  virtual ~ProductRepository() = default;
  virtual std::vector<Product> findActiveByOrgSortedByName(const std::string& orgId) = 0;
  // Page numbers count from 1. A search matches name, SKU or brand, ignoring letter case.
  virtual std::vector<Product> findActiveByOrgPaginated(const std::string& orgId, int pageSize, int page,
                                                        const std::optional<std::string>& search) = 0;
  virtual int64_t countActiveByOrg(const std::string& orgId, const std::optional<std::string>& search) = 0;
  // Tells `onChange` at once, then after every change that touches the organisation's active products.
  virtual Subscription watchActiveOrgChanges(const std::string& orgId, std::function<void()> onChange) = 0;
  virtual std::optional<Product> getById(int64_t id) = 0;
  // A product picker's choices: at most `limit` active products whose name (and, `bySku`, SKU)
  // contains `typed`, letter case ignored, in list order; the first of the list for an empty
  // text. `inStockOnly`: only products holding stock (above 0).
  virtual std::vector<Product> findPickable(const std::string& orgId, const std::string& typed, bool bySku,
                                            bool inStockOnly, size_t limit) = 0;
  // Makes ready what findPickable scans for a typed text, so that the first key typed need not
  // wait for it. Safe on any thread.
  virtual void prepareSearch(const std::string& orgId) { (void)orgId; }
};

class InvoiceRepository {
 public:
  virtual ~InvoiceRepository() = default;
  virtual std::optional<Invoice> getById(int64_t id) = 0;
  // The organisation's sales (purchases), newest first: at once, then after every change that affects them.
  virtual Subscription watchSaleByOrg(const std::string& orgId, std::function<void(std::vector<Invoice>)> onList) = 0;
  virtual Subscription watchPurchaseByOrg(const std::string& orgId,
                                          std::function<void(std::vector<Invoice>)> onList) = 0;
  virtual int64_t countPurchaseByOrg(const std::string& orgId) = 0;
};

class JournalEntryRepository {
 public:
  virtual ~JournalEntryRepository() = default;
  virtual Subscription watchJournalChangesForOrg(const std::string& orgId, bool fireImmediately,
                                                 std::function<void()> onChange) = 0;
  // Both ends included; in id order.
  virtual std::vector<JournalEntry> findByOrgDateBetween(const std::string& orgId, DateTime start, DateTime end) = 0;
  // Strictly before `date`; in id order.
  virtual std::vector<JournalEntry> findByOrgDateBefore(const std::string& orgId, DateTime date) = 0;
};

class LocalProductRepository final : public ProductRepository {
 public:
  // Made on the thread that owns `database`.
  explicit LocalProductRepository(db::Database& database);
  std::vector<Product> findActiveByOrgSortedByName(const std::string& orgId) override;
  std::vector<Product> findActiveByOrgPaginated(const std::string& orgId, int pageSize, int page,
                                                const std::optional<std::string>& search) override;
  int64_t countActiveByOrg(const std::string& orgId, const std::optional<std::string>& search) override;
  Subscription watchActiveOrgChanges(const std::string& orgId, std::function<void()> onChange) override;
  std::optional<Product> getById(int64_t id) override;
  std::vector<Product> findPickable(const std::string& orgId, const std::string& typed, bool bySku, bool inStockOnly,
                                    size_t limit) override;
  void prepareSearch(const std::string& orgId) override;

 private:
  // The searchable texts of an organisation's active products in list order, folded once. A
  // search keystroke then scans one buffer instead of folding every name, SKU and brand in SQL.
  // The products written since (as the product log tells) are put right in place; without the
  // log, any change of the database reads them all again.
  struct SearchKeys {
    std::string orgId;
    std::optional<int64_t> logged;  // the product log's newest entry when the keys were last right
    int64_t totalChanges = -1;      // without the log: the database's changes then
    int64_t dataVersion = -1;
    std::vector<int64_t> ids;           // list order: folded name, name, id
    std::vector<std::string> names;     // each product's name as stored, for the order
    std::string folded;                 // "name\0sku\0brand\0" of each product, one after the other
    std::vector<size_t> starts;         // where each product's texts begin in `folded`
  };

  ProductQuery activeQuery(const std::string& orgId, const std::optional<std::string>& search);
  // The same over `db` (see refreshSearchKeys).
  static ProductQuery activeQuery(db::Database& db, const std::string& orgId, const std::optional<std::string>& search);
  // The ids of the active products that match a non-empty search, in list order.
  std::vector<int64_t> matchingIds(const std::string& orgId, const std::string& search);
  // Tells `onMatch` the id of each active product whose first `texts` searched texts (name, SKU,
  // brand, in that order) hold the folded `needle`, in list order, until it returns false. The
  // search mutex is held and the keys are current.
  void forEachMatch(const std::string& needle, size_t texts, const std::function<bool(int64_t)>& onMatch) const;
  // Those of `ids` whose product holds stock, in the same order.
  std::vector<int64_t> withStock(const std::vector<int64_t>& ids);
  // Bring the keys up to date from `db`: the owner's database, or on another thread that
  // thread's own connection to its file.
  void refreshSearchKeys(db::Database& db, const std::string& orgId);
  void rebuildSearchKeys(db::Database& db, const std::string& orgId);
  void updateSearchKeys(db::Database& db, const std::vector<int64_t>& ids);

  db::Database& db_;
  db::ReaderSource source_;  // for prepareSearch on a worker, which must not touch db_
  std::mutex searchMutex_;
  SearchKeys searchKeys_;
};

class LocalInvoiceRepository final : public InvoiceRepository {
 public:
  explicit LocalInvoiceRepository(db::Database& database) : db_(database) {}
  std::optional<Invoice> getById(int64_t id) override;
  Subscription watchSaleByOrg(const std::string& orgId, std::function<void(std::vector<Invoice>)> onList) override;
  Subscription watchPurchaseByOrg(const std::string& orgId, std::function<void(std::vector<Invoice>)> onList) override;
  int64_t countPurchaseByOrg(const std::string& orgId) override;

 private:
  db::Database& db_;
};

class LocalJournalEntryRepository final : public JournalEntryRepository {
 public:
  explicit LocalJournalEntryRepository(db::Database& database) : db_(database) {}
  Subscription watchJournalChangesForOrg(const std::string& orgId, bool fireImmediately,
                                         std::function<void()> onChange) override;
  std::vector<JournalEntry> findByOrgDateBetween(const std::string& orgId, DateTime start, DateTime end) override;
  std::vector<JournalEntry> findByOrgDateBefore(const std::string& orgId, DateTime date) override;

 private:
  db::Database& db_;
};

}  // namespace quellix
