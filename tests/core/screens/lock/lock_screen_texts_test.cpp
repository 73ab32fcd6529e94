/*
 * Checks the smaller pieces around the lock: the form that requests a recovery email, the texts
 * and code change in the security settings, and the rule for showing the lock screen again. The
 * email form is a small state machine in which submit hands out an address and finish must follow
 * before the next one. The rest are functions of their arguments, checked through tables, apart
 * from storing a new code, which runs against the real controller.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "core/screens/lock/email_recovery_form.h"
#include "core/screens/lock/lock_on_return.h"
#include "core/screens/lock/security_settings_text.h"
#include "lock_screen_test_support.h"

namespace quellix {
namespace {

TEST(EmailRecoveryFormTest, OnlyAnAddressWithAnAtIsSentAndSuccessReplacesTheForm) {
  EmailRecoveryForm form;
  // Blank text is refused like empty text, and the third has a domain but no at sign. A refused
  // submit gives a toast and no address, and leaves the form free for the next try.
  for (const char* refused : {"", "   ", "owner.example.com"}) {
    form.email = refused;
    const EmailRecoveryForm::Start start = form.submit();
    EXPECT_FALSE(start.email) << refused;
    EXPECT_EQ(start.toast, (AuthToast{AuthToastKind::error, "Please enter a valid email address"}));
  }
  form.email = "  owner@example.com ";
  // The spaces around the address are cut off before it is handed out. From here the form is busy
  // until finish is called.
  EXPECT_EQ(form.submit().email, std::optional<std::string>("owner@example.com"));
  EXPECT_TRUE(form.busy());
  EXPECT_FALSE(form.submit().email) << "one request at a time";
  // A failed request shows the exception's own text and frees the form, which the next submit
  // relies on.
  EXPECT_EQ(form.finish(std::make_exception_ptr(std::runtime_error("Signups not allowed for otp"))),
            (AuthToast{AuthToastKind::error, "Signups not allowed for otp"}));
  EXPECT_FALSE(form.successMessage());
  EXPECT_TRUE(form.submit().email);
  // A null exception pointer means success. Only then is the message set that takes the form's
  // place.
  EXPECT_EQ(form.finish(nullptr), (AuthToast{AuthToastKind::success, "Recovery email sent successfully"}));
  EXPECT_EQ(form.successMessage(), std::optional<std::string>("Recovery email sent! Please check your inbox."));
  EXPECT_FALSE(form.busy());
}

TEST(SecuritySettingsTextTest, RecoveryCodeSubtitleFollowsBothValues) {
  const auto l10n = lookupAppLocalizations("en");
  using Has = AsyncValue<bool>;
  using Date = AsyncValue<std::optional<DateTime>>;
  const auto failed = std::make_exception_ptr(std::runtime_error("x"));
  // The first value decides as long as it is loading, failed or false, and the date is then
  // ignored: false with a known date still reads "Not set up". Once it is true, a failed or absent
  // date falls back to "Active", since the code exists either way. A known date is shown without
  // its time, so 23:50 on 5 March stays that day.
  const struct {
    Has has;
    Date date;
    const char* subtitle;
  } cases[] = {
      {Has::loading(), Date(std::optional<DateTime>()), "Checking..."},
      {Has::error(failed), Date::loading(), "Error"},
      {Has(false), Date(std::optional<DateTime>(DateTime::local(2026, 3, 5))), "Not set up"},
      {Has(true), Date::loading(), "Loading..."},
      {Has(true), Date::error(failed), "Active"},
      {Has(true), Date(std::optional<DateTime>()), "Active"},
      {Has(true), Date(std::optional<DateTime>(DateTime::local(2026, 3, 5, 23, 50))), "Created on 2026-03-05"},
  };
  for (const auto& c : cases) EXPECT_EQ(SecuritySettingsText::recoveryCodeSubtitle(c.has, c.date, *l10n), c.subtitle);
  EXPECT_EQ(SecuritySettingsText::lockSubtitle(true, *l10n), "PIN enabled");
  EXPECT_EQ(SecuritySettingsText::lockSubtitle(false, *l10n), "Protect app with PIN");
}

TEST(SecuritySettingsTextTest, AStoredNewCodeIsTheOnlyOneThatRecovers) {
  testing::LockedOwner owner;
  // Drawing only makes a code and gets no controller, so the old one keeps working until storeCode
  // is called. That leaves room to show the code first.
  const SecuritySettingsText::Drawn drawn = SecuritySettingsText::drawCode(*owner.codes, *owner.l10n);
  ASSERT_TRUE(drawn.code);
  EXPECT_EQ(SecuritySettingsText::storeCode(*drawn.code, *owner.security, *owner.codes, *owner.l10n),
            (AuthToast{AuthToastKind::success, "Recovery code updated successfully"}));
  // The plain code is checked against the stored hash, and the old code must fail, because a
  // profile holds one hash at a time.
  EXPECT_TRUE(owner.security->verifyRecoveryCode(*drawn.code));
  EXPECT_FALSE(owner.security->verifyRecoveryCode("ABCD-EFGH-JK23"));
  // The fake clock has not moved, so the date can be compared exactly.
  EXPECT_EQ(owner.security->getRecoveryCodeCreatedDate(), std::optional<DateTime>(owner.clock.now()));
  EXPECT_EQ(SecuritySettingsText::notVerifiedToast(*owner.l10n).text, "Invalid PIN");
}

TEST(LockOnReturnTest, TheLockScreenComesBackOverEveryPageButTheSignInAndRecoveryOnes) {
  // The excluded paths are the lock screen itself and the pages for signing in or recovering,
  // which a locked-out user needs to reach. The unlocked row shows that the path alone never
  // brings the screen up.
  const struct {
    bool locked;
    const char* path;
    bool shows;
  } cases[] = {
      {true, "/profile-switcher", true}, {true, "/dashboard", true},     {false, "/dashboard", false},
      {true, "/lock-screen", false},     {true, "/reset-pin", false},    {true, "/email-recovery", false},
      {true, "/sign-in", false},         {true, "/update-password", false},
  };
  for (const auto& c : cases) EXPECT_EQ(showsLockScreenOnReturn(c.locked, c.path), c.shows) << c.path;
}

}  // namespace
}  // namespace quellix
