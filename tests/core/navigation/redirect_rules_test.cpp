#include "core/navigation/redirect_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/navigation/fake_router_inputs.h"

namespace quellix {
namespace {

using testing::FakeRouterInputs;

const char* const kScheme = "quellixledger";

// "" stands for letting the navigation through.
std::string judge(const std::string& text, const FakeRouterInputs& state) {
  FakeRouterInputs inputs = state;
  const auto location = parseLocation(text);
  EXPECT_TRUE(location) << text;
  return applicationRedirect(*location, kScheme, inputs).value_or("");
}

struct Column {
  const char* name;
  std::function<void(FakeRouterInputs&)> set;
};

const std::vector<Column>& columns() {
  static const std::vector<Column> all = {
      {"signed out, set-up incomplete", [](FakeRouterInputs&) {}},
      {"signed out, set-up complete, no team, unlocked", [](FakeRouterInputs& s) { s.setupComplete = true; }},
      {"signed out, set-up complete, team",
       [](FakeRouterInputs& s) {
         s.setupComplete = true;
         s.teamMembers = true;
       }},
      {"signed out, set-up complete, locked",
       [](FakeRouterInputs& s) {
         s.setupComplete = true;
         s.locked = true;
       }},
      {"session, unlocked", [](FakeRouterInputs& s) { s.session = true; }},
      {"session, locked",
       [](FakeRouterInputs& s) {
         s.session = true;
         s.locked = true;
       }},
  };
  return all;
}

TEST(RedirectTest, EveryRouteKindInEveryState) {
  const std::string in = "/sign-in", dash = "/dashboard", sw = "/profile-switcher", stay = "";
  struct Row {
    std::vector<std::string> paths;
    std::vector<std::string> expected;  // one per column
  };
  const std::vector<Row> rows = {
      {{"/sign-in", "/sign-up", "/confirm-email", "/sign-in?email=a%40b.c"}, {stay, stay, stay, stay, dash, sw}},
      {{"/forgot-password"}, {stay, stay, stay, stay, dash, stay}},
      {{"/update-password"}, {stay, stay, stay, stay, stay, stay}},
      {{"/profile-switcher"}, {in, dash, stay, stay, stay, stay}},
      {{"/email-recovery", "/reset-pin", "/reset-pin?token=magiclink"}, {in, stay, stay, stay, stay, stay}},
      {{"/lock-screen"}, {in, stay, sw, stay, dash, stay}},
      {{"/team-login"}, {in, stay, sw, sw, dash, sw}},
      {{"/dashboard", "/pos", "/settings", "/settings/data-management/reset-organization", "/vouchers/add?type=x"},
       {in, stay, sw, sw, stay, sw}},
      {{"/no-such-route", "/"}, {in, stay, sw, sw, stay, sw}},
      {{"/?code=abc", "/?code="}, {in, in, in, in, in, in}},
      {{"quellixledger://login-callback?code=1", "quellixledger://pin-recovery"}, {in, in, in, in, in, in}},
  };
  for (const Row& row : rows) {
    for (const std::string& path : row.paths) {
      for (size_t c = 0; c < columns().size(); ++c) {
        FakeRouterInputs state;
        columns()[c].set(state);
        EXPECT_EQ(judge(path, state), row.expected[c]) << path << " / " << columns()[c].name;
      }
    }
  }
}

TEST(RedirectTest, AnActiveTeamMemberCountsAsSignedInWithoutASession) {
  FakeRouterInputs state;
  state.teamMemberActive = true;
  EXPECT_EQ(judge("/sign-in", state), "/dashboard");
  EXPECT_EQ(judge("/pos", state), "");
  state.locked = true;
  EXPECT_EQ(judge("/pos", state), "/profile-switcher");
}

TEST(RedirectTest, TeamMembersOfAnotherOrganisationOrNoOrganisationAtAllDoNotCount) {
  FakeRouterInputs state;
  state.setupComplete = true;
  state.teamMembers = true;
  state.orgId = std::nullopt;
  EXPECT_EQ(judge("/dashboard", state), "");
  EXPECT_EQ(judge("/profile-switcher", state), "/dashboard");
}

TEST(RedirectTest, SchemeLinksAndTheCodeReturnComeFirstEvenWhenReadsWouldFail) {
  FakeRouterInputs state;
  state.failReads = true;
  EXPECT_EQ(judge("/?code=abc", state), "/sign-in");
  EXPECT_EQ(judge("quellixledger://recovery", state), "/sign-in");
  EXPECT_THROW(judge("/dashboard", state), std::runtime_error);
  // A look-alike scheme is not the program's.
  state.failReads = false;
  state.session = true;
  EXPECT_EQ(judge("quellixledgerx://recovery", state), "");
}

TEST(RouteRuleTest, SettingsRulesByRoleAndPinState) {
  struct Case {
    RouteRule rule;
    TeamMemberRole role;
    std::optional<bool> pin;
    std::string expected;
  };
  const std::string settings = "/settings", data = "/settings/data-management";
  const Case cases[] = {
      {RouteRule::ownerOrAdmin, TeamMemberRole::owner, false, ""},
      {RouteRule::ownerOrAdmin, TeamMemberRole::admin, false, ""},
      {RouteRule::ownerOrAdmin, TeamMemberRole::member, true, settings},
      {RouteRule::ownerWithPin, TeamMemberRole::owner, true, ""},
      {RouteRule::ownerWithPin, TeamMemberRole::owner, false, data},
      {RouteRule::ownerWithPin, TeamMemberRole::owner, std::nullopt, data},  // still loading or failed
      {RouteRule::ownerWithPin, TeamMemberRole::admin, true, data},
      {RouteRule::ownerWithPin, TeamMemberRole::member, true, data},
      {RouteRule::none, TeamMemberRole::member, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    FakeRouterInputs inputs;
    inputs.role = c.role;
    inputs.pinEnabled = c.pin;
    EXPECT_EQ(applyRouteRule(c.rule, inputs, false).value_or(""), c.expected)
        << static_cast<int>(c.rule) << " " << static_cast<int>(c.role);
  }
  FakeRouterInputs inputs;
  EXPECT_EQ(applyRouteRule(RouteRule::needsVendor, inputs, false), "/vendors");
  EXPECT_FALSE(applyRouteRule(RouteRule::needsVendor, inputs, true));
}

}  // namespace
}  // namespace quellix
