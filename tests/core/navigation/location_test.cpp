#include "core/navigation/location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/navigation/route_table.h"

namespace quellix {
namespace {

TEST(LocationTest, PathsComeOutCanonicalSoTheRulesAndTheTableSeeTheSamePlace) {
  struct Case {
    std::string text;
    std::string path;
  };
  const Case cases[] = {
      {"/settings/financial", "/settings/financial"},
      {"/settings/%66inancial", "/settings/financial"},  // an escaped letter is the letter
      {"/settings/financial/", "/settings/financial"},
      {"/reset-pin%2Fx", "/reset-pin%2Fx"},  // an escaped slash stays escaped and matches nothing
      {"/a%2fb", "/a%2Fb"},
      {"", "/"},
      {"?code=1", "/"},
      {"/", "/"},
      {"/dashboard#top", "/dashboard"},
      {"//", "/"},  // an empty authority, no path
  };
  for (const Case& c : cases) {
    const auto location = parseLocation(c.text);
    ASSERT_TRUE(location) << c.text;
    EXPECT_EQ(location->path, c.path) << c.text;
    EXPECT_EQ(location->text, c.text);
  }
}

TEST(LocationTest, QueryParametersAreDecodedAndTheLastOfARepeatedNameCounts) {
  const auto location = parseLocation("/sign-in?email=a%2Bb%40example.com&x&tab=low+stock&tab=expiring");
  ASSERT_TRUE(location);
  EXPECT_EQ(location->queryParameter("email"), "a+b@example.com");
  EXPECT_EQ(location->queryParameter("x"), "");
  EXPECT_EQ(location->queryParameter("tab"), "expiring");
  EXPECT_FALSE(location->queryParameter("missing"));
}

TEST(LocationTest, ForeignAddressesKeepTheirSchemeAndHostAndAreNotInApp) {
  const auto link = parseLocation("quellixledger://recovery?code=abc");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->scheme, "quellixledger");
  EXPECT_EQ(link->authority, "recovery");
  EXPECT_EQ(link->path, "/");
  EXPECT_FALSE(link->isInApp());

  const auto web = parseLocation("https://evil.example/settings/financial");
  ASSERT_TRUE(web);
  EXPECT_FALSE(web->isInApp());
  EXPECT_EQ(web->path, "/settings/financial");

  EXPECT_TRUE(parseLocation("/a:b")->isInApp());  // a colon after the first slash is path text
}

TEST(LocationTest, BrokenEscapesAndControlCharactersAreRefused) {
  for (const std::string& text :
       std::vector<std::string>{"/x%", "/x%4", "/x%zz", "/x?y=%G1", "/dash\nboard", std::string("/a\0b", 4)}) {
    EXPECT_FALSE(parseLocation(text)) << text;
  }
}

TEST(LocationTest, LocationTextEncodesWhatTheParserDecodes) {
  const std::string text = locationText("/reset-pin", {{"token", "a b&c=d/é"}});
  EXPECT_EQ(text, "/reset-pin?token=a%20b%26c%3Dd%2F%C3%A9");
  EXPECT_EQ(parseLocation(text)->queryParameter("token"), "a b&c=d/é");
}

TEST(LocationTest, TheRouterStartsOnTheDashboardUnlessTheStartNamesSomewhereElse) {
  EXPECT_EQ(initialLocationFor("/"), "/dashboard");
  EXPECT_EQ(initialLocationFor(""), "/dashboard");
  EXPECT_EQ(initialLocationFor("?code=xyz"), "/?code=xyz");
  EXPECT_EQ(initialLocationFor("/?code=xyz"), "/?code=xyz");
  EXPECT_EQ(initialLocationFor("/pos"), "/pos");
}

}  // namespace
}  // namespace quellix
