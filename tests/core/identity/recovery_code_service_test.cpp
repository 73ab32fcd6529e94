/*
 * Checks recovery codes in both directions: generated ones have the right shape and alphabet, and
 * typed ones are compared with a stored hash. Hashing and validation have to normalize alike, so
 * letter case and dashes make no difference while a changed, missing or extra symbol does.
 */
#include "core/identity/recovery_code_service.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quellix {
namespace {

TEST(RecoveryCodeService, GeneratedCodesUseTheAlphabetInThreeGroups) {
  RecoveryCodeService service;
  std::set<std::string> seen;
  std::set<char> symbols;
  for (int i = 0; i < 200; ++i) {
    const std::string code = service.generateRecoveryCode();
    // Twelve symbols in groups of four plus two dashes make 14 characters, which puts the dashes
    // at positions 4 and 9.
    ASSERT_EQ(code.size(), 14u) << code;
    EXPECT_EQ(code[4], '-');
    EXPECT_EQ(code[9], '-');
    for (size_t p = 0; p < code.size(); ++p) {
      if (p == 4 || p == 9) continue;
      ASSERT_NE(RecoveryCodeService::kAlphabet.find(code[p]), std::string::npos) << code;
      symbols.insert(code[p]);
    }
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 200u);
  // 2,400 draws over 31 symbols: every symbol turns up, the last one included.
  EXPECT_EQ(symbols.size(), RecoveryCodeService::kAlphabet.size());
}

TEST(RecoveryCodeService, TypedFormsThatValidate) {
  RecoveryCodeService service;
  const std::string hash = service.hashRecoveryCode("ABCD-EFGH-JK23");
  // Dashes are dropped wherever they stand, even at the ends. Spaces and underscores are not, so
  // those forms fail although their letters and digits are right.
  const struct {
    const char* typed;
    bool matched;
  } cases[] = {
      {"ABCD-EFGH-JK23", true},
      {"abcd-efgh-jk23", true},
      {"ABCDEFGHJK23", true},
      {"aBcDeFgHjK23", true},
      {"-A-B-C-D-E-F-G-H-J-K-2-3-", true},
      {"ABCD EFGH JK23", false},
      {"ABCD-EFGH-JK2", false},
      {"ABCD-EFGH-JK233", false},
      {"ABCD_EFGH_JK23", false},
      {"ABCD-EFGH-JK24", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(service.validateRecoveryCodeOutcome(c.typed, hash).matched, c.matched) << c.typed;
  }
  EXPECT_FALSE(service.validateRecoveryCodeOutcome("ABCD-EFGH-JK23", "").matched);
}

}  // namespace
}  // namespace quellix
