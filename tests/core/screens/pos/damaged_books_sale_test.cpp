#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "core/db/errors.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/platform_providers.h"
#include "core/screens/pos/payment_dialog_state.h"
#include "core/screens/pos/sale_completion.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/storage/storage_providers.h"
#include "fixtures/seeded_books.h"
#include "support/books_fault_vfs.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

// The books' page holding the root of `table` overwritten under the open connection, whose cache
// is then let go, so the next read of that table meets the damage as a failing disk leaves it.
void damageTable(db::Database& books, const std::string& table) {
  // Every page back in the file first, or the reads would come from the log. The books' own
  // checkpointer may hold the log for a moment: wait for it, however long a busy machine makes it.
  int logFrames = -1;
  while (sqlite3_wal_checkpoint_v2(books.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, nullptr) !=
             SQLITE_OK ||
         logFrames != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(books.handle(),
                     "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema WHERE name = ?", -1,
                     &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  const int64_t offset = (sqlite3_column_int64(stmt, 0) - 1) * sqlite3_column_int64(stmt, 1);
  sqlite3_finalize(stmt);
  std::fstream file(books.path(), std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  const std::string garbage(512, '\x5a');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  file.close();
  sqlite3_db_release_memory(books.handle());
}

// A shop's books with one product in the cart, ready to be paid in cash.
class SaleAtTheCounter {
 public:
  SaleAtTheCounter()
      : seeded_(testing::seedBooks(fixture_.servicePtr(), fixture_.clock(), 1)),
        container_{{localStorageServiceProvider.overrideWithValue(fixture_.servicePtr()),
                    authServiceProvider.overrideWithValue(std::make_shared<FakeAuthService>())}} {
    const Product product = *fixture_.db().collection<Product>().get(seeded_.productIds.front());
    container_.notifier(cartProvider).addProduct(product, product.unit);
  }

  db::Database& books() { return fixture_.db(); }
  size_t itemsInCart() { return container_.read(cartProvider).items.size(); }
  // The sale completed as the payment dialog's Confirm does; its failure, if any.
  std::exception_ptr complete() {
    PaymentDialogState dialog(container_.read(cartProvider).grandTotal(), *english_);
    dialog.loadAccounts({});
    try {
      completeSale(container_.notifier(cartProvider), seeded_.orgId, dialog.plan());
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }

 private:
  testing::StorageFixture fixture_;
  testing::SeededBooks seeded_;
  ProviderContainer container_;
  std::unique_ptr<AppLocalizations> english_ = lookupAppLocalizations("en");
};

TEST(DamagedBooksSaleTest, ASaleOnDamagedBooksNamesTheDamageNotATryAgain) {
  SaleAtTheCounter sale;
  int damageTold = 0;
  db::setDamageObserver([&](const std::string&) { ++damageTold; });
  damageTable(sale.books(), "StockEntry");
  const std::exception_ptr failure = sale.complete();
  db::setDamageObserver({});
  ASSERT_TRUE(failure);
  EXPECT_EQ(saleFailureText(failure, *lookupAppLocalizations("en")),
            "Exception: The changes could not be stored: the file that holds your books is damaged. Restore one of "
            "its backups.");
  EXPECT_EQ(shownFailureText(failure, *lookupAppLocalizations("ne")),
            std::string(lookupAppLocalizations("ne")->changesNotStoredDamaged()));
  EXPECT_GT(damageTold, 0);
  EXPECT_EQ(sale.itemsInCart(), 1u);
}

// The disk fills up between the opening of the books and the sale: every write of the sale, to
// the books or to their log, is refused as a full disk refuses it.
TEST(DamagedBooksSaleTest, ASaleOnAFullDiskNamesTheFullDiskNotATryAgain) {
  testing::BooksFaultVfs disk(testing::BooksFaultVfs::Fault::none);
  SaleAtTheCounter sale;
  disk.setFault(testing::BooksFaultVfs::Fault::fullDisk);
  const std::exception_ptr failure = sale.complete();
  disk.setFault(testing::BooksFaultVfs::Fault::none);
  ASSERT_TRUE(failure);
  EXPECT_EQ(saleFailureText(failure, *lookupAppLocalizations("en")),
            "Exception: The changes could not be stored: the disk that holds your books is full. Make room on it "
            "first.");
  EXPECT_EQ(shownFailureText(failure, *lookupAppLocalizations("hi")),
            std::string(lookupAppLocalizations("hi")->changesNotStoredDiskFull()));
  EXPECT_EQ(sale.itemsInCart(), 1u);
  // Once there is room again, the same cart goes through.
  EXPECT_FALSE(sale.complete());
  EXPECT_EQ(sale.itemsInCart(), 0u);
}

TEST(DamagedBooksSaleTest, AFullDiskOrAFolderThatCannotBeWrittenIsNamed) {
  const std::unique_ptr<AppLocalizations> l10n = lookupAppLocalizations("en");
  struct Case {
    db::StorageFault fault;
    std::string_view shown;
  };
  const Case cases[] = {
      {db::StorageFault::full, l10n->changesNotStoredDiskFull()},
      {db::StorageFault::readOnly, l10n->changesNotStoredReadOnly()},
      {db::StorageFault::readOnlyFile, l10n->changesNotStoredFileReadOnly()},
      {db::StorageFault::busy, l10n->changesNotStored()},
      {db::StorageFault::other, l10n->changesNotStored()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownFailureText(db::StorageError("engine words", c.fault), *l10n), c.shown);
  }
  EXPECT_EQ(
      shownReadFailureText(std::make_exception_ptr(db::StorageError("engine words", db::StorageFault::damaged)), *l10n),
      l10n->recordsNotReadDamaged());
}

}  // namespace
}  // namespace quellix
