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

TEST(DamagedBooksSaleTest, ASaleOnDamagedBooksNamesTheDamageNotATryAgain) {
  testing::StorageFixture fixture;
  const testing::SeededBooks seeded = testing::seedBooks(fixture.servicePtr(), fixture.clock(), 1);
  ProviderContainer container{{localStorageServiceProvider.overrideWithValue(fixture.servicePtr()),
                               authServiceProvider.overrideWithValue(std::make_shared<FakeAuthService>())}};
  CartNotifier& cart = container.notifier(cartProvider);
  const Product product = *fixture.db().collection<Product>().get(seeded.productIds.front());
  cart.addProduct(product, product.unit);
  const double total = container.read(cartProvider).grandTotal();

  int damageTold = 0;
  db::setDamageObserver([&](const std::string&) { ++damageTold; });
  damageTable(fixture.db(), "StockEntry");
  const std::unique_ptr<AppLocalizations> english = lookupAppLocalizations("en");
  PaymentDialogState dialog(total, *english);
  dialog.loadAccounts({});
  std::exception_ptr failure;
  try {
    completeSale(cart, seeded.orgId, dialog.plan());
  } catch (...) {
    failure = std::current_exception();
  }
  db::setDamageObserver({});
  ASSERT_TRUE(failure);
  EXPECT_EQ(saleFailureText(failure),
            "Exception: The changes could not be stored: the file that holds your books is damaged. Restore one of "
            "its backups.");
  EXPECT_EQ(shownFailureText(failure, *lookupAppLocalizations("ne")),
            std::string(lookupAppLocalizations("ne")->changesNotStoredDamaged()));
  EXPECT_GT(damageTold, 0);
  EXPECT_EQ(container.read(cartProvider).items.size(), 1u);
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
