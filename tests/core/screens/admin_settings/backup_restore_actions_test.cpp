#include "core/screens/admin_settings/backup_restore_actions.h"

#include <gtest/gtest.h>

#include "support/parties_off_their_ledgers.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

// The page's own backup of older books, restored through the page's step: each party shows its
// ledger's balance as soon as the restore has ended.
TEST(BackupRestoreActionsTest, ARestoredBackupShowsEachPartyWithItsLedgersBalance) {
  testing::StorageFixture storage;
  const auto parties = testing::PartiesOffTheirLedgers::put(storage.db(), storage.orgId());
  BackupRestoreActions actions(storage.servicePtr(), nullptr);

  std::filesystem::path backup;
  actions.exportToFile([&](std::exception_ptr error, std::filesystem::path file) {
    EXPECT_FALSE(error);
    backup = std::move(file);
  });
  storage.scheduler().runPending();
  ASSERT_FALSE(backup.empty());
  ASSERT_NE(parties.disagreement(storage.db()), "");

  bool ended = false;
  actions.importFile(backup, "user-1", [&](std::exception_ptr error) {
    EXPECT_FALSE(error);
    ended = true;
  });
  storage.scheduler().runPending();
  ASSERT_TRUE(ended);
  EXPECT_EQ(parties.disagreement(storage.db()), "");
}

}  // namespace
}  // namespace quellix
