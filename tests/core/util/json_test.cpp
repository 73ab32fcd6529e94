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

}  // namespace
}  // namespace quellix
