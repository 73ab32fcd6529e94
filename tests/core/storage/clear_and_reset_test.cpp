#include <gtest/gtest.h>

#include <fstream>

#include "backup_test_support.h"
#include "core/util/logger.h"

namespace quellix {
namespace {

using testing::BackupFixture;

std::filesystem::path userFolder(BackupFixture& f, const char* kind, const std::string& user) {
  return f.storage().folders().documentsFolder() / "Quellix Ledger Documents" / kind / user;
}

TEST(ClearAllDataTest, EmptiesEveryCollectionAndTheUsersLogoAndTemplateFolders) {
  BackupFixture f;
  f.populate();
  const auto logos = userFolder(f, "company_logos", "u1");
  const auto templates = userFolder(f, "templates", "u1");
  std::filesystem::create_directories(logos / "old");
  std::ofstream(logos / "logo.png") << "png";
  std::ofstream(logos / "old" / "logo.png") << "png";
  std::ofstream(templates / "product_import_template.xlsx") << "xlsx";
  const auto backup = f.exportNow();
  int notified = 0;
  Subscription watch = f.db().collection<Ledger>().watch([&] { ++notified; });

  f.service().clearAllData();
  f.storage().scheduler().runPending();
  forEachBackupSection(
      [&]<typename T>(BackupSection<T> section) { EXPECT_EQ(f.db().collection<T>().count(), 0) << section.key; });
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(std::filesystem::is_directory(logos));
  EXPECT_TRUE(f.filesIn(logos).empty());
  EXPECT_TRUE(f.filesIn(templates).empty());
  EXPECT_TRUE(std::filesystem::exists(backup.file));  // backups stay
  EXPECT_EQ(f.service().openedForUserId(), "u1");     // the database stays open
}

TEST(ClearAllDataTest, FolderUserFallsBackToTheOpenedOneOrUnauthenticated) {
  BackupFixture f;
  f.service().init(std::nullopt);
  const auto logos = userFolder(f, "company_logos", "unauthenticated");
  std::filesystem::create_directories(logos);
  std::ofstream(logos / "logo.png") << "png";
  std::filesystem::create_directories(userFolder(f, "company_logos", "u1"));
  std::ofstream(userFolder(f, "company_logos", "u1") / "logo.png") << "png";
  f.service().clearAllData();
  EXPECT_TRUE(f.filesIn(logos).empty());
  EXPECT_EQ(f.filesIn(userFolder(f, "company_logos", "u1")).size(), 1u);

  f.service().clearAllData(std::string("u1"));
  EXPECT_TRUE(f.filesIn(userFolder(f, "company_logos", "u1")).empty());
}

TEST(ClearAllDataTest, AFolderFailureIsLoggedAndTheOtherFolderStillEmptied) {
  BackupFixture f;
  f.populate();
  std::vector<std::string> warnings;
  Logger::setEnabled(true);
  Logger::setSink([&](Logger::Level level, std::string_view line) {
    if (level == Logger::Level::warning) warnings.emplace_back(line);
  });
  // An id that can never be a folder name makes both folder steps fail; the records still go.
  f.service().clearAllData(std::string("../elsewhere"));
  Logger::setSink({});
  Logger::setEnabled(false);
  EXPECT_EQ(f.db().collection<Ledger>().count(), 0);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_TRUE(warnings[0].starts_with("clearAllData: failed to delete company logos: ")) << warnings[0];
  EXPECT_TRUE(warnings[1].starts_with("clearAllData: failed to delete templates: ")) << warnings[1];
}

TEST(ResetOrganizationDataTest, RemovesTheBusinessKeepsThePeopleAndZeroesTheCounters) {
  BackupFixture f;
  f.populate();
  Organization org = *f.service().getOrganization();
  org.lastExpenseSequence = 4;
  org.lastVoucherSequence = 5;
  org.lastReceiptSequence = 6;
  org.lastPaymentSequence = 7;
  org.taxLabel = "GST";
  f.service().saveOrganization(org);

  f.service().resetOrganizationData();
  const Organization after = *f.service().getOrganization();
  EXPECT_EQ(after.id, org.id);
  EXPECT_EQ(after.taxLabel, "GST");
  EXPECT_EQ(
      after.lastExpenseSequence + after.lastVoucherSequence + after.lastReceiptSequence + after.lastPaymentSequence, 0);

  const std::set<std::string> kept = {"organizations", "profiles", "teamMembers", "employees", "payrollEntries"};
  forEachBackupSection([&]<typename T>(BackupSection<T> section) {
    if (kept.count(section.key)) {
      EXPECT_GT(f.db().collection<T>().count(), 0) << section.key;
    } else {
      EXPECT_EQ(f.db().collection<T>().count(), 0) << section.key;
    }
  });
}

TEST(ResetOrganizationDataTest, WithoutAnOrganisationOnlyRecordsGo) {
  BackupFixture f;
  f.populate();
  f.db().write([&] { f.db().collection<Organization>().clear(); });
  f.service().resetOrganizationData();
  EXPECT_EQ(f.db().collection<Organization>().count(), 0);
  EXPECT_EQ(f.db().collection<Invoice>().count(), 0);
  EXPECT_EQ(f.db().collection<Employee>().count(), 1);
}

}  // namespace
}  // namespace quellix
