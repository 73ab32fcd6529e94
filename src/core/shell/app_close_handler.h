#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/util/scheduler.h"

namespace quellix {

// The backup jobs as the close handling sees them (the program's SyncService).
class CloseBackupJobs {
 public:
  virtual ~CloseBackupJobs() = default;
  virtual bool isJobRunning() const = 0;
  virtual void whenCurrentJobEnds(std::function<void()> then) = 0;
  virtual bool needsCloseBackupWork() = 0;
  // Never fails; `onPhase` hears "local", "cloud" and "done".
  virtual void performBackgroundBackup(std::function<void(const std::string&)> onPhase, std::function<void()> done) = 0;
};

// What the saving dialog shows.
struct SavingDialogState {
  std::string phase = "local";
  bool closeNowVisible = false;
};

// Closing the window: a backup that is due runs first, under a saving dialog that offers
// "Close Now" after 5 s; the window goes after at most 15 s whatever the backup does.
class AppCloseHandler {
 public:
  static constexpr std::chrono::milliseconds kCloseNowAfter{5'000};
  static constexpr std::chrono::milliseconds kWaitLimit{15'000};

  struct View {
    // Whether a dialog can be shown (the window shows a page).
    std::function<bool()> canShowDialog;
    // Shows the saving dialog, or updates the one shown.
    std::function<void(const SavingDialogState&)> showDialog;
    std::function<void()> closeDialog;
    // Ends the program; called once per handler.
    std::function<void()> destroyWindow;
  };

  AppCloseHandler(std::shared_ptr<Scheduler> scheduler, View view);
  ~AppCloseHandler();
  AppCloseHandler(const AppCloseHandler&) = delete;
  AppCloseHandler& operator=(const AppCloseHandler&) = delete;

  // A close request. `hasSessionWithOrganization`: a backend session exists and the books hold
  // an organisation. A request while one is being handled is ignored.
  void requestClose(bool hasSessionWithOrganization, CloseBackupJobs& jobs);
  // The dialog's "Close Now": ends the wait at once.
  void closeNow();

  bool closing() const { return closing_; }
  bool destroyed() const { return destroyed_; }
  const SavingDialogState* dialogState() const { return dialog_ ? &*dialog_ : nullptr; }

 private:
  void setPhase(const std::string& phase);
  void finish();
  void destroy();

  std::shared_ptr<Scheduler> scheduler_;
  View view_;
  bool closing_ = false;
  bool destroyed_ = false;
  bool dialogShown_ = false;
  std::optional<SavingDialogState> dialog_;
  Scheduler::TaskId closeNowTimer_ = 0;
  Scheduler::TaskId limitTimer_ = 0;
  // Callbacks of jobs that outlive the handler find it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quellix
