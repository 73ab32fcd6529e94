#include "core/util/json.h"

#include <gtest/gtest.h>

#include "core/util/error.h"

namespace quellix {
namespace {

TEST(JsonReaderTest, IntegerKeysAcceptOnlyJsonIntegers) {
  const Json five = parseJson(R"({"n":5})");
  EXPECT_EQ(JsonReader(five, "Thing").requireInt("n"), 5);
  const Json smallest = parseJson(R"({"n":-9223372036854775808})");
  EXPECT_EQ(JsonReader(smallest, "Thing").requireInt("n"), INT64_MIN);
  for (const char* text : {R"({"n":5.0})", R"({"n":5.5})", R"({"n":1e1})", R"({"n":"5"})",
                           R"({"n":9223372036854775808})", R"({"n":true})", R"({"n":[5]})"}) {
    const Json json = parseJson(text);
    EXPECT_THROW(JsonReader(json, "Thing").requireInt("n"), Error) << text;
  }
}

TEST(JsonReaderTest, DoublesFromAnyNumber) {
  const Json json = parseJson(R"({"a":5,"b":2.5,"c":1e3,"d":"1"})");
  const JsonReader r(json, "Thing");
  EXPECT_EQ(r.requireDouble("a"), 5.0);
  EXPECT_EQ(r.requireDouble("b"), 2.5);
  EXPECT_EQ(r.requireDouble("c"), 1000.0);
  EXPECT_THROW(r.requireDouble("d"), Error);
}

TEST(JsonReaderTest, MissingNullAndDefaults) {
  const Json json = parseJson(R"({"x":null,"s":"hi","l":["a","b"]})");
  const JsonReader r(json, "Thing");
  EXPECT_FALSE(r.optionalInt("x").has_value());
  EXPECT_FALSE(r.optionalString("nothing").has_value());
  EXPECT_EQ(r.intOr("x", 7), 7);
  EXPECT_EQ(r.stringOr("s", "z"), "hi");
  EXPECT_EQ(r.stringList("l"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(r.stringListOr("none").empty());
  try {
    r.requireString("x");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Thing field \"x\" is missing.");
  }
  EXPECT_THROW(r.requireBool("s"), Error);
}

TEST(JsonReaderTest, DatesAndHostileInput) {
  const Json json = parseJson(R"({"d":"2024-01-01T10:00:00.000","bad":"01/02/2024","n":3})");
  const JsonReader r(json, "Thing");
  EXPECT_EQ(r.requireDateTime("d").toIso8601(), "2024-01-01T10:00:00.000");
  EXPECT_THROW(r.requireDateTime("bad"), Error);
  EXPECT_THROW(r.requireDateTime("n"), Error);
  const Json list = parseJson("[1,2]");
  EXPECT_THROW(JsonReader(list, "Thing"), Error);
  EXPECT_THROW(parseJson("{\"a\":"), Error);
}

TEST(JsonTest, TextsNestedTooDeepAreRefusedBeforeTheyAreBuilt) {
  struct Case {
    int limit;
    std::string text;
    bool tooDeep;
  };
  const std::vector<Case> cases = {
      {64, std::string(64, '[') + std::string(64, ']'), false},
      {64, std::string(65, '[') + std::string(65, ']'), true},
      {2, R"({"a":"[[[["})", false},         // brackets inside a string
      {2, R"({"a":"\\","b":[[1]]})", true},   // an escaped backslash ends no string early or late
      {2, R"({"a":"\"[[[["})", false},        // an escaped quote keeps the string open
      {2, "]]]][[[", true},                   // stray closers do not lower the count below zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(jsonNestsDeeperThan(c.text, c.limit), c.tooDeep);
  }

  // Deep enough to exhaust the stack if it were built.
  const std::string hostile = R"({"a":)" + std::string(300000, '[') + std::string(300000, ']') + R"(,"b":1})";
  EXPECT_TRUE(parseJsonOrDiscarded(hostile).is_discarded());
  try {
    parseJson(hostile);
    FAIL() << "a text nested 300,000 deep was accepted";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The data is not valid JSON: it nests lists and objects more than 64 levels deep.");
  }
  EXPECT_EQ(parseJsonOrDiscarded(R"({"a":[1,[2]]})")["a"][1][0], 2);
}

}  // namespace
}  // namespace quellix
