/*
 * Checks a single-use state held in one slot: arm() stores it, replacing an earlier one, and
 * verifyAndConsume() compares what is offered and ends it whether or not it matched. Time comes
 * from a FakeClock shared with the object, so expiry is tested by moving the clock instead of
 * waiting.
 */
#include "core/identity/pending_email_recovery_csrf.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace quellix {
namespace {

TEST(PendingEmailRecoveryCsrfTest, StatesAreThirtyTwoAlphanumericSymbolsAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string state = PendingEmailRecoveryCsrf::generateState();
    ASSERT_EQ(state.size(), 32u);
    for (char c : state) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << state;
    seen.insert(state);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(PendingEmailRecoveryCsrfTest, AStateIsAcceptedOnceBeforeItExpiresAndAnyCheckEndsIt) {
  struct Case {
    const char* name;
    std::function<void(PendingEmailRecoveryCsrf&, FakeClock&)> before;  // after arming "good"
    std::optional<std::string> offered;
    bool expected;
  };
  // 900'000 ms is exactly fifteen minutes and still accepted, while 960'000 ms is sixteen and
  // refused, so the last instant of the lifetime belongs to it.
  const Case cases[] = {
      {"the pending state", {}, "good", true},
      {"at the end of its fifteenth minute", [](auto&, FakeClock& c) { c.advanceMilliseconds(900'000); }, "good", true},
      {"sixteen minutes later", [](auto&, FakeClock& c) { c.advanceMilliseconds(960'000); }, "good", false},
      {"another state", {}, "bad", false},
      {"no state", {}, std::nullopt, false},
      {"a prefix of the state", {}, "goo", false},
      {"used before", [](auto& csrf, auto&) { csrf.verifyAndConsume(std::string("good")); }, "good", false},
      {"after a wrong attempt", [](auto& csrf, auto&) { csrf.verifyAndConsume(std::string("bad")); }, "good", false},
      {"replaced by a newer request", [](auto& csrf, auto&) { csrf.arm("newer"); }, "good", false},
      {"the newer request's state", [](auto& csrf, auto&) { csrf.arm("newer"); }, "newer", true},
      {"cleared after a failed send", [](auto& csrf, auto&) { csrf.clear(); }, "good", false},
  };
  for (const Case& c : cases) {
    // A new clock and object for each case keep advanced time and used states from reaching the
    // next one.
    auto clock = std::make_shared<FakeClock>();
    PendingEmailRecoveryCsrf csrf(clock);
    csrf.arm("good");
    // Cases written with {} hold an empty function, which is false here, and go straight from
    // arming to the check.
    if (c.before) c.before(csrf, *clock);
    EXPECT_EQ(csrf.verifyAndConsume(c.offered), c.expected) << c.name;
    // Checked after refusals too: a wrong guess must not leave the state open for a second try.
    EXPECT_FALSE(csrf.isPending()) << c.name;
  }
}

TEST(PendingEmailRecoveryCsrfTest, NothingPendingRefusesEveryState) {
  PendingEmailRecoveryCsrf csrf(std::make_shared<FakeClock>());
  EXPECT_FALSE(csrf.verifyAndConsume(std::string("")));
  EXPECT_FALSE(csrf.verifyAndConsume(std::nullopt));
}

}  // namespace
}  // namespace quellix
