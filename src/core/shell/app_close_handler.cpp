/*
 * Takes a close request through an optional backup to the destruction of the window. requestClose
 * either destroys at once, waits for a job already running, or starts a backup under a dialog; the
 * end of the job, the time limit and the "Close Now" button all meet in finish, where the first to
 * arrive wins. destroyed_ makes the later ones do nothing.
 */
#include "core/shell/app_close_handler.h"

#include <utility>

namespace quellix {

AppCloseHandler::AppCloseHandler(std::shared_ptr<Scheduler> scheduler, View view)
    : scheduler_(std::move(scheduler)), view_(std::move(view)) {}

AppCloseHandler::~AppCloseHandler() {
  *alive_ = false;
  if (closeNowTimer_ != 0) scheduler_->cancel(closeNowTimer_);
  if (limitTimer_ != 0) scheduler_->cancel(limitTimer_);
}

void AppCloseHandler::requestClose(bool hasSessionWithOrganization, CloseBackupJobs& jobs) {
  if (closing_ || destroyed_) return;
  if (!hasSessionWithOrganization) {
    destroy();
    return;
  }
  closing_ = true;
  // The callbacks hold the flag weakly, so it expires with the handler and they return before
  // touching a member.
  std::weak_ptr<bool> alive = alive_;
  // Set before the branches below, so the limit also covers waiting for a job that was already
  // running.
  limitTimer_ = scheduler_->postDelayed(kWaitLimit, [this, alive] {
    if (alive.expired()) return;
    limitTimer_ = 0;
    finish();
  });
  if (jobs.isJobRunning()) {
    // The running job is the backup: wait for it, and start none of our own.
    jobs.whenCurrentJobEnds([this, alive] {
      if (!alive.expired()) finish();
    });
    return;
  }
  if (!jobs.needsCloseBackupWork()) {
    finish();
    return;
  }
  // The state exists even when no dialog can be shown; dialogShown_ alone decides whether the view
  // hears of changes.
  dialog_ = SavingDialogState{};
  closeNowTimer_ = scheduler_->postDelayed(kCloseNowAfter, [this, alive] {
    if (alive.expired() || !dialog_) return;
    closeNowTimer_ = 0;
    // A backup that has reported "done" is about to end the wait itself, so the button is no
    // longer offered.
    if (dialog_->phase == "done") return;
    dialog_->closeNowVisible = true;
    if (dialogShown_) view_.showDialog(*dialog_);
  });
  if (view_.canShowDialog && view_.canShowDialog()) {
    dialogShown_ = true;
    view_.showDialog(*dialog_);
  }
  jobs.performBackgroundBackup(
      [this, alive](const std::string& phase) {
        if (!alive.expired()) setPhase(phase);
      },
      [this, alive] {
        if (!alive.expired()) finish();
      });
}

void AppCloseHandler::closeNow() {
  if (dialog_ && dialog_->closeNowVisible) finish();
}

void AppCloseHandler::setPhase(const std::string& phase) {
  if (!dialog_ || destroyed_) return;
  dialog_->phase = phase;
  if (phase == "done") dialog_->closeNowVisible = false;
  if (dialogShown_) view_.showDialog(*dialog_);
}

void AppCloseHandler::finish() {
  if (destroyed_) return;
  if (dialog_) {
    dialog_->phase = "done";
    dialog_->closeNowVisible = false;
  }
  if (dialogShown_ && view_.closeDialog) view_.closeDialog();
  dialogShown_ = false;
  dialog_.reset();
  destroy();
}

void AppCloseHandler::destroy() {
  if (destroyed_) return;
  // Set before destroyWindow is called, so a call that comes back in from there stops at the guard
  // above.
  destroyed_ = true;
  closing_ = false;
  if (closeNowTimer_ != 0) scheduler_->cancel(closeNowTimer_);
  if (limitTimer_ != 0) scheduler_->cancel(limitTimer_);
  closeNowTimer_ = limitTimer_ = 0;
  if (view_.destroyWindow) view_.destroyWindow();
}

}  // namespace quellix
