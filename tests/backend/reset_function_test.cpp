#include <gtest/gtest.h>

#include "backend/stand_in_fixture.h"

namespace quellix::testing {
namespace {

using ResetFunctionTest = StandInTest;

void addRows(BackendClient& client, const std::string& orgId, const std::string& prefix) {
  std::string me = client.auth().currentUser()->id;
  client.rest().upsert("notes", Json{{"sync_id", prefix + "-note"}, {"org_id", orgId}, {"owner_id", me}}, "sync_id");
  client.rest().upsert(
      "products",
      Json{{"sync_id", prefix + "-product"}, {"org_id", orgId}, {"sku", "S1"}, {"name", "Rice"}, {"owner_id", me}},
      "sync_id");
  client.rest().upsert("tracking_orders",
                       Json{{"sync_id", prefix + "-order"},
                            {"org_id", orgId},
                            {"type", "customer"},
                            {"items", Json::array()},
                            {"owner_id", me}},
                       "sync_id");
}

TEST_F(ResetFunctionTest, RemovesTheCallersRowsOfTheOrganisationAndNothingElse) {
  auto alice = signedUpUser("alice@example.com");
  auto bob = signedUpUser("bob@example.com");
  std::string aliceId = alice->auth().currentUser()->id;
  alice->rest().insert("organizations", Json{{"org_id", "org-a"}, {"name", "A"}, {"owner_id", aliceId}});
  addRows(*alice, "org-a", "a");
  addRows(*alice, "org-other", "a2");
  bob->rest().insert("organizations",
                     Json{{"org_id", "org-b"}, {"name", "B"}, {"owner_id", bob->auth().currentUser()->id}});
  addRows(*bob, "org-b", "b");
  // Bob's rows that name Alice's organisation are still Bob's.
  addRows(*bob, "org-a", "b2");

  FunctionResponse response = alice->functions().invoke("reset-organization-v4", Json{{"org_id", "org-a"}});
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.json()["deleted"], (Json{{"products", 1}, {"notes", 1}, {"tracking_orders", 1}}));

  for (const char* table : {"notes", "products", "tracking_orders"}) {
    Json left = alice->rest().select(table, RestQuery().select("org_id"));
    EXPECT_EQ(left, Json::array({{{"org_id", "org-other"}}})) << table;
    EXPECT_EQ(bob->rest().select(table).size(), 2u) << table;
  }
  // The organisation's own row stays.
  EXPECT_TRUE(alice->rest().selectMaybeSingle("organizations", RestQuery().eq("org_id", "org-a")).has_value());
}

TEST_F(ResetFunctionTest, RefusesAnotherAccountsOrganisationAndMalformedRequests) {
  auto alice = signedUpUser("alice@example.com");
  auto bob = signedUpUser("bob@example.com");
  bob->rest().insert("organizations",
                     Json{{"org_id", "org-b"}, {"name", "B"}, {"owner_id", bob->auth().currentUser()->id}});
  addRows(*bob, "org-b", "b");

  struct Case {
    Json body;
    int status;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{{"org_id", "org-b"}}, 403, "Organization not found or not owned by you"},
      {{{"org_id", "no-such-org"}}, 403, "Organization not found or not owned by you"},
      {Json::object(), 400, "org_id is required"},
      {{{"org_id", 42}}, 400, "org_id is required"},
  };
  for (const auto& c : cases) {
    try {
      alice->functions().invoke("reset-organization-v4", c.body);
      ADD_FAILURE() << c.body.dump() << " accepted";
    } catch (const BackendError& error) {
      EXPECT_EQ(error.status(), c.status) << c.body.dump();
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(bob->rest().select("notes").size(), 1u);
  EXPECT_THROW(alice->functions().invoke("no-such-function", Json::object()), BackendError);
  EXPECT_THROW(newClient()->functions().invoke("reset-organization-v4", Json{{"org_id", "org-b"}}), BackendError);
}

TEST_F(ResetFunctionTest, ResetsOnlyWithinNinetyDaysOfTheServersOwnCreationTime) {
  auto alice = signedUpUser("alice@example.com");
  const std::string aliceId = alice->auth().currentUser()->id;
  // A creation time the client sends is not taken: the server stamps the row itself.
  alice->rest().insert("organizations", Json{{"org_id", "org-a"},
                                             {"name", "A"},
                                             {"owner_id", aliceId},
                                             {"created_at", "2030-01-01T00:00:00Z"}});
  addRows(*alice, "org-a", "a");

  advanceSeconds(int64_t{89} * 24 * 3600 + 23 * 3600);
  EXPECT_EQ(alice->functions().invoke("reset-organization-v4", Json{{"org_id", "org-a"}}).status, 200);

  addRows(*alice, "org-a", "a-again");
  advanceSeconds(3600);
  // Nor can the client move the creation time later with an update.
  alice->rest().update("organizations", Json{{"created_at", "2030-01-01T00:00:00Z"}, {"name", "A2"}},
                       RestQuery().eq("org_id", "org-a"));
  try {
    alice->functions().invoke("reset-organization-v4", Json{{"org_id", "org-a"}});
    ADD_FAILURE() << "a reset after 90 days was accepted";
  } catch (const BackendError& error) {
    EXPECT_EQ(error.status(), 403);
    EXPECT_NE(std::string(error.what()).find("The reset window has expired"), std::string::npos) << error.what();
  }
  EXPECT_EQ(alice->rest().select("notes").size(), 1u);
  const Json row = alice->rest().selectSingle("organizations", RestQuery().eq("org_id", "org-a"));
  EXPECT_EQ(row["name"], "A2");
  EXPECT_EQ(row["created_at"], "2025-01-01T00:00:00+00:00");
}

}  // namespace
}  // namespace quellix::testing
