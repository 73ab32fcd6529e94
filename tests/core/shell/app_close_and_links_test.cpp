/*
 * Tests what happens at the edges of the app's life: closing the window while a backup is due, and
 * acting on links handed over from outside. Time stands still unless a test moves it, because the
 * handler and the link inbox get a ManualScheduler and the recovery state gets a FakeClock. The
 * close tests end backup jobs through callbacks that FakeJobs keeps, and CloseRun counts what the
 * handler does in return. The link tests record where the navigator is sent, first for single
 * links, then for many passing through the inbox.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/identity/pending_email_recovery_csrf.h"
#include "core/identity/root_navigator.h"
#include "core/shell/app_close_handler.h"
#include "core/shell/app_deep_link.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"

namespace quellix::testing {
namespace {

using std::chrono::milliseconds;

// Backup jobs that run as long as the test says.
class FakeJobs final : public CloseBackupJobs {
 public:
  bool running = false;
  bool needsWork = true;
  // The handler's callbacks are kept, not called, so the test decides when a job ends. They are
  // empty until the handler has asked for the matching work, and calling an empty std::function
  // throws.
  std::function<void()> endRunning;
  std::function<void(const std::string&)> phase;
  std::function<void()> backupDone;
  int backupsStarted = 0;

  bool isJobRunning() const override { return running; }
  void whenCurrentJobEnds(std::function<void()> then) override { endRunning = std::move(then); }
  bool needsCloseBackupWork() override { return needsWork; }
  void performBackgroundBackup(std::function<void(const std::string&)> onPhase, std::function<void()> done) override {
    ++backupsStarted;
    phase = std::move(onPhase);
    // Reported from inside the call, before done is even stored, so the handler has to cope with a
    // phase that arrives while it is still starting the backup.
    phase("local");
    backupDone = std::move(done);
  }
};

// The callbacks capture this, so a CloseRun must stay where it was built; a copy would count into
// the first object. The scheduler is declared before the handler because members are initialized
// in that order and the handler takes it.
struct CloseRun {
  std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
  std::vector<SavingDialogState> shown;
  int dialogsClosed = 0;
  int destroyed = 0;
  AppCloseHandler handler{scheduler,
                          {[] { return true; }, [this](const SavingDialogState& state) { shown.push_back(state); },
                           [this] { ++dialogsClosed; }, [this] { ++destroyed; }}};
};

TEST(AppCloseHandlerTest, WithoutSessionOrOrganizationTheWindowGoesAtOnce) {
  CloseRun run;
  FakeJobs jobs;
  // The jobs still claim that work is due; the false alone makes the window go without asking for
  // a backup.
  run.handler.requestClose(false, jobs);
  EXPECT_EQ(run.destroyed, 1);
  EXPECT_EQ(jobs.backupsStarted, 0);
  EXPECT_TRUE(run.shown.empty());
}

TEST(AppCloseHandlerTest, NothingDueClosesWithoutDialog) {
  CloseRun run;
  FakeJobs jobs;
  jobs.needsWork = false;
  run.handler.requestClose(true, jobs);
  EXPECT_EQ(run.destroyed, 1);
  EXPECT_TRUE(run.shown.empty());
}

// The decision over time: a backup that ends in time, one past 5 s (Close Now offered and
// pressed), one past 15 s (closed anyway).
TEST(AppCloseHandlerTest, BackupInTimeLateOrStuck) {
  struct Case {
    const char* name;
    milliseconds backupTakes;  // negative: never ends
    bool pressCloseNow;
    milliseconds closesAfter;
    bool closeNowOffered;
  };
  const std::vector<Case> cases{
      {"in time", milliseconds(2'000), false, milliseconds(2'000), false},
      {"past 5 s, Close Now", milliseconds(-1), true, milliseconds(6'000), true},
      {"past 15 s", milliseconds(-1), false, milliseconds(15'000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseRun run;
    FakeJobs jobs;
    run.handler.requestClose(true, jobs);
    ASSERT_EQ(jobs.backupsStarted, 1);
    ASSERT_FALSE(run.shown.empty());
    EXPECT_EQ(run.shown.front().phase, "local");
    // The dialog opens without Close Now, which appears only once the backup has taken too long.
    EXPECT_FALSE(run.shown.front().closeNowVisible);
    jobs.phase("cloud");
    EXPECT_EQ(run.shown.back().phase, "cloud");

    milliseconds elapsed{0};
    const milliseconds step{500};
    // The loop ends in the very step that destroys the window, so elapsed is then the closing
    // time. The 20 s bound, above the 15 s limit, keeps a handler that never closes from hanging
    // the test.
    while (run.destroyed == 0 && elapsed < milliseconds(20'000)) {
      run.scheduler->advance(step);
      elapsed += step;
      // In the first case this runs in the fourth step: elapsed is 2,000, the window is destroyed
      // within the call, and the loop stops at 2,000. A negative duration never gets here.
      if (c.backupTakes.count() >= 0 && elapsed == c.backupTakes) jobs.backupDone();
      // One second after the 5 s mark, so the button has surely been offered by then.
      if (c.pressCloseNow && elapsed == milliseconds(6'000)) {
        ASSERT_NE(run.handler.dialogState(), nullptr);
        EXPECT_TRUE(run.handler.dialogState()->closeNowVisible);
        run.handler.closeNow();
      }
    }
    EXPECT_EQ(run.destroyed, 1);
    EXPECT_EQ(elapsed, c.closesAfter);
    EXPECT_EQ(run.dialogsClosed, 1);
    bool offered = false;
    // Any state ever shown counts, not just the last. The stuck case passes 5 s on its way to 15
    // s, so it offers the button although nobody presses it.
    for (const SavingDialogState& state : run.shown) offered = offered || state.closeNowVisible;
    EXPECT_EQ(offered, c.closeNowOffered);
    // A late end of the backup changes nothing.
    if (jobs.backupDone) jobs.backupDone();
    // Long enough for the 5 s and 15 s timers to fire if they were left behind; a second destroy
    // would show up in the count.
    run.scheduler->advance(milliseconds(20'000));
    EXPECT_EQ(run.destroyed, 1);
  }
}

TEST(AppCloseHandlerTest, ARunningJobIsWaitedForWithoutDialogAtMost15s) {
  for (const bool jobEnds : {true, false}) {
    SCOPED_TRACE(jobEnds ? "job ends" : "job hangs");
    CloseRun run;
    FakeJobs jobs;
    jobs.running = true;
    run.handler.requestClose(true, jobs);
    EXPECT_EQ(jobs.backupsStarted, 0);
    EXPECT_TRUE(run.shown.empty());
    // The wait has a limit: 3 s here and 12 s below make the 15 s at which a hanging job is given
    // up. When the job ends at 3 s the window goes at once, and the later 12 s must not destroy it
    // again.
    run.scheduler->advance(milliseconds(3'000));
    if (jobEnds) jobs.endRunning();
    EXPECT_EQ(run.destroyed, jobEnds ? 1 : 0);
    run.scheduler->advance(milliseconds(12'000));
    EXPECT_EQ(run.destroyed, 1);
  }
}

TEST(AppCloseHandlerTest, CloseNowIsRefusedBeforeItIsOffered) {
  CloseRun run;
  FakeJobs jobs;
  run.handler.requestClose(true, jobs);
  run.handler.closeNow();
  EXPECT_EQ(run.destroyed, 0);
  // The backup never ends in this test, so only the button can close the window. It already works
  // at exactly 5 s.
  run.scheduler->advance(milliseconds(5'000));
  run.handler.closeNow();
  EXPECT_EQ(run.destroyed, 1);
}

class RecordingNavigator final : public RootNavigator {
 public:
  std::vector<std::string> visited;
  bool isMounted() const override { return true; }
  void go(const std::string& location) override { visited.push_back(location); }
};

TEST(AppDeepLinkTest, RecoveryTokensAndPinRecoveryStates) {
  // 512 characters is the longest token accepted; the third case adds one more and is refused.
  const std::string longest(512, 'a');
  struct Case {
    std::string link;
    std::optional<std::string> goesTo;
  };
  // Letters, digits, dot, underscore and hyphen pass in a token. %20 and %2B stand for a blank and
  // a plus, which do not. Another scheme, an unknown host, a missing token or a wrong state leads
  // nowhere, without an error.
  const std::vector<Case> cases{
      {"quellix://recovery?token=abc.DEF_12-3", "/reset-pin?token=abc.DEF_12-3"},
      {"quellix://recovery?token=" + longest, "/reset-pin?token=" + longest},
      {"quellix://recovery?token=" + longest + "a", std::nullopt},
      {"quellix://recovery?token=a%20b", std::nullopt},
      {"quellix://recovery?token=a%2Bb", std::nullopt},
      {"quellix://recovery", std::nullopt},
      {"other://recovery?token=abc", std::nullopt},
      {"quellix://login-callback?code=1", std::nullopt},
      {"quellix://pin-recovery?state=wrong", std::nullopt},
      {"quellix://elsewhere?token=abc", std::nullopt},
  };
  FakeClock clock(DateTime::local(2024, 6, 15, 10, 30));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    RecordingNavigator navigator;
    // A shared_ptr with an empty owner only points at the clock on the stack and never deletes it.
    // The clock must therefore outlive it, which holds because it is declared first.
    PendingEmailRecoveryCsrf pending(std::shared_ptr<const Clock>(std::shared_ptr<Clock>(), &clock));
    // Armed with a fresh state, so that "wrong" is refused because it differs and not because
    // nothing was expected.
    pending.arm(PendingEmailRecoveryCsrf::generateState());
    dispatchAppDeepLink(c.link, "quellix", navigator, pending);
    if (c.goesTo) {
      ASSERT_EQ(navigator.visited.size(), 1u);
      EXPECT_EQ(navigator.visited.front(), *c.goesTo);
    } else {
      EXPECT_TRUE(navigator.visited.empty());
    }
  }
}

TEST(AppDeepLinkTest, AMatchingPinRecoveryStateOpensTheResetOnce) {
  FakeClock clock(DateTime::local(2024, 6, 15, 10, 30));
  PendingEmailRecoveryCsrf pending(std::shared_ptr<const Clock>(std::shared_ptr<Clock>(), &clock));
  const std::string state = PendingEmailRecoveryCsrf::generateState();
  pending.arm(state);
  RecordingNavigator navigator;
  EXPECT_FALSE(pending.takeVerifiedLink());
  dispatchAppDeepLink("quellix://pin-recovery?state=" + state, "quellix", navigator, pending);
  // The first link uses up the state, so the same link again navigates nowhere and a single visit
  // remains.
  dispatchAppDeepLink("quellix://pin-recovery?state=" + state, "quellix", navigator, pending);
  EXPECT_EQ(navigator.visited, std::vector<std::string>{"/reset-pin?token=magiclink"});
  // Taking the verified mark also clears it: the second call already returns false, so one
  // matching link vouches for one reset.
  EXPECT_TRUE(pending.takeVerifiedLink());
  EXPECT_FALSE(pending.takeVerifiedLink());
  // A reset link's text alone proves nothing, even when it names the e-mail-link mode.
  dispatchAppDeepLink("quellix://recovery?token=magiclink", "quellix", navigator, pending);
  EXPECT_FALSE(pending.takeVerifiedLink());
}

// A flood of handed-over links, in one hand-over or in many, holds one link and navigates once,
// to the last; links that come after that turn are acted on again.
TEST(AppDeepLinkTest, LinksNotActedOnYetCollapseToTheLast) {
  ManualScheduler scheduler;
  RecordingNavigator navigator;
  FakeClock clock(DateTime::local(2024, 6, 15, 10, 30));
  PendingEmailRecoveryCsrf pending(std::shared_ptr<const Clock>(std::shared_ptr<Clock>(), &clock));
  // The inbox only keeps a link and posts a turn; this callback does the work when the scheduler
  // runs. It refers to the locals above, which have to outlive the inbox.
  AppLinkInbox inbox(scheduler,
                     [&](const std::string& link) { dispatchAppDeepLink(link, "quellix", navigator, pending); });
  const auto link = [](int n) { return "quellix://recovery?token=t" + std::to_string(n); };
  std::vector<std::string> oneHandOver;
  for (int n = 0; n < 20'000; ++n) oneHandOver.push_back(link(n));
  inbox.receive(oneHandOver);
  for (int n = 20'000; n < 40'000; ++n) inbox.receive({link(n)});
  // An empty hand-over must neither drop the waiting link nor post a second turn.
  inbox.receive({});
  // 40,000 links have left a single posted turn, and nothing is opened before it runs. The last
  // one, t39999, is then the only one acted on.
  EXPECT_EQ(scheduler.pendingCount(), 1u);
  EXPECT_TRUE(navigator.visited.empty());
  scheduler.runPending();
  EXPECT_EQ(navigator.visited, std::vector<std::string>{"/reset-pin?token=t39999"});
  EXPECT_FALSE(inbox.hasWaitingLink());

  // The turn has emptied the inbox, so a new hand-over must post another one. Of the two links the
  // later, t2, wins again.
  inbox.receive({link(1), link(2)});
  scheduler.runPending();
  EXPECT_EQ(navigator.visited.back(), "/reset-pin?token=t2");
  EXPECT_EQ(navigator.visited.size(), 2u);

  // A turn still posted when the inbox goes does nothing.
  {
    AppLinkInbox gone(scheduler, [&](const std::string&) { ADD_FAILURE(); });
    gone.receive({link(3)});
  }
  scheduler.runPending();
}

}  // namespace
}  // namespace quellix::testing
