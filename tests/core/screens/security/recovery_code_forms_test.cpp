/*
 * Covers typing a recovery code and checking it. The formatter gets the text before and after an
 * edit and returns what the field should keep, in upper case and groups of four. The input form
 * passes the code to the controller and returns it when it is right. Five wrong codes lock
 * recovery for 15 minutes; the lock lives in the controller, so a newly opened form is bound by it
 * as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/screens/security/recovery_code_formatter.h"
#include "core/screens/security/recovery_code_input_form.h"
#include "security_dialogs_test_support.h"

namespace quellix {
namespace {

TEST(RecoveryCodeFormatterTest, GroupsUpperCasesAndNeverMovesDashesOnDeletion) {
  // Added characters cause a regrouping, limited to twelve letters and digits, with the rest
  // dropped. A shorter text is a deletion and keeps its dashes where they are, so "ABCD-245-EFGH"
  // is not pulled together. The last literal is split because "cd" would otherwise be read as part
  // of the hex escape; its two-byte letter is dropped.
  const struct {
    const char* before;
    const char* after;
    const char* kept;
  } cases[] = {
      {"", "abcd2345efgh", "ABCD-2345-EFGH"},
      {"", "ABCD-2345-EFGH", "ABCD-2345-EFGH"},
      {"", "abcd-2345-efgh", "ABCD-2345-EFGH"},
      {"ABC", "ABCd", "ABCD"},
      {"ABCD", "ABCDe", "ABCD-E"},
      {"ABCD-2345", "ABCD-23456", "ABCD-2345-6"},
      {"", "ab cd!2345_efgh", "ABCD-2345-EFGH"},
      {"ABCD-2345-EFGH", "ABCD-2345-EFGHX", "ABCD-2345-EFGH"},
      {"", "abcd2345efghjk", "ABCD-2345-EFGH"},
      {"ABCD-2345-EFGH", "ABCD-245-EFGH", "ABCD-245-EFGH"},
      {"ABCD-2345-EFGH", "ABCD2345-EFGH", "ABCD2345-EFGH"},
      {"", "ab\xC3\xA9" "cd", "ABCD"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatRecoveryCodeEdit(c.before, c.after), c.kept) << c.after;
}

TEST(RecoveryCodeInputFormTest, FifthWrongCodeLocksRecoveryAndEvenTheRightCodeIsRefused) {
  testing::OwnerPinWorld world;
  RecoveryCodeInputForm form(*world.controller, std::string("owner-1"));
  form.open();
  EXPECT_FALSE(form.error());
  EXPECT_EQ(form.verify(""), std::nullopt);
  EXPECT_FALSE(form.error()) << "an empty field does nothing";
  // The empty try above was not counted: the fourth wrong code still gets the plain message, and
  // the fifth locks.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form.verify("AAAA-BBBB-CCCC"), std::nullopt);
  EXPECT_EQ(form.error(), std::optional<std::string>("Invalid recovery code. Please try again."));
  EXPECT_EQ(form.verify("AAAA-BBBB-CCCC"), std::nullopt);
  EXPECT_EQ(form.error(), std::optional<std::string>("Too many failed attempts. Try again in 15 minutes."));
  // 900 - 301 = 599 seconds are left, and the message rounds them up to 10 minutes.
  world.advanceSeconds(301);
  EXPECT_EQ(form.verify("ABCD-EFGH-JK23"), std::nullopt);
  EXPECT_EQ(form.error(), std::optional<std::string>("Too many failed attempts. Try again in 10 minutes."));

  RecoveryCodeInputForm reopened(*world.controller, std::string("owner-1"));
  // Opening asks the controller for a running lock, so the message is there before any code is
  // tried.
  reopened.open();
  EXPECT_EQ(reopened.error(), std::optional<std::string>("Too many failed attempts. Try again in 10 minutes."));
  // 901 seconds have now passed since the lock began, so the right code is checked again.
  world.advanceSeconds(600);
  EXPECT_EQ(reopened.verify("ABCD-EFGH-JK23"), std::optional<std::string>("ABCD-EFGH-JK23"));
}

TEST(RecoveryCodeInputFormTest, MissingAccountIsToldButDoesNotBlock) {
  testing::OwnerPinWorld world;
  RecoveryCodeInputForm form(*world.controller, std::nullopt);
  form.open();
  EXPECT_EQ(form.error(), std::optional<std::string>("System Error: User ID is missing"));
  // With no id the form still checks the code, and the message shown at opening does not stop a
  // right one.
  EXPECT_EQ(form.verify("ABCD-EFGH-JK23"), std::optional<std::string>("ABCD-EFGH-JK23"));
}

}  // namespace
}  // namespace quellix
