#include "core/storage/organization_sync_service.h"

#include <gtest/gtest.h>

#include "core/platform/platform_providers.h"
#include "core/storage/organization_sync_providers.h"
#include "sync_fixture.h"

namespace quellix {
namespace {

using testing::Installation;
using testing::RecordingTransport;
using testing::StandIn;

class OrganizationSyncTest : public ::testing::Test {
 protected:
  void sync(Installation& installation) {
    OrganizationRemoteSyncService service(installation.client());
    bool ended = false;
    service.syncOrganizationForSignedInUser(*installation.store().getOrganization(), installation.userId(),
                                            installation.storePtr(), [&] { ended = true; });
    installation.scheduler().runPending();
    ASSERT_TRUE(ended);
  }
  Json serverRows(BackendClient& client) { return client.rest().select("organizations"); }

  StandIn standIn;
  std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
};

TEST_F(OrganizationSyncTest, InsertsOnceThenPatchesAndCopiesTheServerCreationTime) {
  Installation installation(standIn.signedUpUser("owner@example.com", transport));
  const Organization before = *installation.store().getOrganization();
  sync(installation);

  Json rows = serverRows(*installation.client());
  ASSERT_EQ(rows.size(), 1u);
  const Json row = rows[0];
  EXPECT_EQ(row["org_id"], before.orgId);
  EXPECT_EQ(row["name"], "My Business");
  EXPECT_TRUE(row["logo_path"].is_null());
  EXPECT_EQ(row["date_type"], "AD");
  EXPECT_EQ(row["currency"], "NPR");
  EXPECT_EQ(row["is_setup_complete"], true);
  EXPECT_EQ(row["owner_id"], installation.userId());
  EXPECT_EQ(row["owner_email"], "owner@example.com");
  const auto inserts = transport->sentTo("/rest/v1/organizations");
  ASSERT_FALSE(inserts.empty());
  const Json insertBody = Json::parse(inserts[1].body);
  EXPECT_EQ(inserts[1].method, "POST");
  std::vector<std::string> keys;
  for (const auto& [key, value] : insertBody.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"org_id", "name", "logo_path", "establishment_date", "date_type",
                                            "currency", "is_setup_complete", "owner_id", "owner_email",
                                            "updated_at"}));
  EXPECT_EQ(insertBody["establishment_date"], before.establishmentDate.toUtc().toIso8601());

  // The server's creation time replaced the local one.
  const Organization after = *installation.store().getOrganization();
  const DateTime serverCreated = DateTime::parse(row["created_at"].get<std::string>());
  ASSERT_TRUE(after.createdAt.has_value());
  EXPECT_EQ(after.createdAt->microsecondsSinceEpoch(), serverCreated.microsecondsSinceEpoch());

  // A second upload patches the row by its key, without sending the key itself.
  Organization renamed = after;
  renamed.name = "Renamed";
  renamed.logoPath = "/logos/a.png";
  installation.store().updateOrganization(renamed);
  transport->clear();
  sync(installation);
  rows = serverRows(*installation.client());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["name"], "Renamed");
  EXPECT_EQ(rows[0]["logo_path"], "/logos/a.png");
  EXPECT_EQ(rows[0]["created_at"], row["created_at"]);
  const auto patches = transport->sentTo("/rest/v1/organizations");
  ASSERT_GE(patches.size(), 2u);
  EXPECT_EQ(patches[1].method, "PATCH");
  EXPECT_NE(patches[1].url.find("org_id=eq." + before.orgId), std::string::npos);
  EXPECT_FALSE(Json::parse(patches[1].body).contains("org_id"));
}

TEST_F(OrganizationSyncTest, MergesTheCreationTimeOnlyWhenItNamesAnotherMillisecond) {
  struct Case {
    const char* name;
    std::optional<DateTime> local;
    Json server;
    bool stored;
    std::optional<DateTime> expected;
  };
  const DateTime base = DateTime::utc(2024, 3, 1, 8, 0, 0, 123, 456);
  const std::vector<Case> cases = {
      {"same millisecond, other microseconds", base, "2024-03-01T08:00:00.123999+00:00", false, base},
      {"server time wins", base, "2024-03-02T08:00:00Z", true, DateTime::utc(2024, 3, 2, 8)},
      {"server null clears", base, nullptr, true, std::nullopt},
      {"unparsable text clears", base, "yesterday", true, std::nullopt},
      {"a number is no time", base, 17, true, std::nullopt},
      {"both absent", std::nullopt, nullptr, false, std::nullopt},
      {"local absent gets the server's", std::nullopt, "2024-03-02T08:00:00Z", true, DateTime::utc(2024, 3, 2, 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation installation(nullptr);
    Organization org = *installation.store().getOrganization();
    org.createdAt = c.local;
    installation.store().updateOrganization(org);
    int writes = 0;
    Subscription watch = installation.db().collection<Organization>().watch([&] { ++writes; });
    EXPECT_EQ(OrganizationRemoteSyncService::mergeCreatedAt(installation.store(), org.orgId, c.server), c.stored);
    installation.scheduler().runPending();
    EXPECT_EQ(writes, c.stored ? 1 : 0);
    const auto createdAt = installation.store().getOrganization()->createdAt;
    ASSERT_EQ(createdAt.has_value(), c.expected.has_value());
    if (createdAt) {
      EXPECT_EQ(createdAt->microsecondsSinceEpoch(), c.expected->microsecondsSinceEpoch());
    }
  }
}

TEST_F(OrganizationSyncTest, KeepsLocalChangesMadeWhileTheUploadRan) {
  Installation installation(standIn.signedUpUser("owner@example.com"));
  OrganizationRemoteSyncService service(installation.client());
  const Organization sent = *installation.store().getOrganization();
  service.syncOrganizationForSignedInUser(sent, installation.userId(), installation.storePtr());
  Organization edited = sent;
  edited.name = "Edited meanwhile";
  installation.store().updateOrganization(edited);
  installation.scheduler().runPending();

  const Organization after = *installation.store().getOrganization();
  EXPECT_EQ(after.name, "Edited meanwhile");
  EXPECT_NE(after.createdAt, sent.createdAt);  // the server's time still arrived
}

TEST_F(OrganizationSyncTest, AFailedUploadIsSwallowedAndChangesNothing) {
  auto client = standIn.signedUpUser("owner@example.com");
  Installation installation(client);
  const Organization before = *installation.store().getOrganization();
  standIn.stop();
  sync(installation);
  EXPECT_EQ(installation.store().getOrganization()->createdAt, before.createdAt);
}

TEST_F(OrganizationSyncTest, TheSaveFunctionStoresRefreshesAndUploadsOnlyWhenSignedIn) {
  for (bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn);
    transport->clear();
    auto client = signedIn ? standIn.signedUpUser("a@example.com", transport)
                           : standIn.newClient(transport);
    Installation installation(client);
    ProviderContainer container({localStorageServiceProvider.overrideWithValue(installation.storePtr()),
                                 supabaseClientProvider.overrideWithValue(client)});
    int organizationBuilds = 0;
    auto listener = container.listen(organizationProvider, [&](const auto&) { ++organizationBuilds; });
    transport->clear();

    Organization org = *installation.store().getOrganization();
    org.name = "Saved";
    container.read(updateOrganizationProvider)(org);
    EXPECT_EQ(installation.store().getOrganization()->name, "Saved");
    installation.scheduler().runPending();
    EXPECT_GE(organizationBuilds, 1);
    EXPECT_EQ(container.read(organizationProvider).value()->name, "Saved");
    if (signedIn) {
      EXPECT_EQ(serverRows(*client)[0]["name"], "Saved");
    } else {
      EXPECT_TRUE(transport->sent().empty());
    }
  }
}

}  // namespace
}  // namespace quellix
