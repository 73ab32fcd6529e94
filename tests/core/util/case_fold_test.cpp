#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/case_fold.h"

namespace quellix {
namespace {

TEST(CaseFoldTest, ContainsIgnoringCaseOnAsciiAndBeyond) {
  struct Case {
    std::string haystack;
    std::string needle;
    bool found;
  };
  const std::vector<Case> cases = {
      {"Basmati Rice 5 kg", "RICE", true}, {"RICE-5", "ce-5", true},   {"Rice", "", true},
      {"", "a", false},                    {"Ric", "rice", false},     {"aaab", "aab", true},
      {"Straße", "STRASSE", true},         {"ÉCLAIR", "éclair", true}, {"Tea [x]", "[X]", true},
  };
  for (const Case& c : cases) EXPECT_EQ(containsIgnoringCase(c.haystack, c.needle), c.found) << c.haystack;
}

}  // namespace
}  // namespace quellix
