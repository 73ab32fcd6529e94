#include "core/screens/auth/secure_sign_out.h"

#include <algorithm>

#include "core/util/logger.h"

namespace quellix {

namespace {

std::string errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

}  // namespace

std::string SecureSignOut::autoBackupName(const DateTime& localTime) {
  std::string stamp = localTime.toLocal().toIso8601();
  std::replace(stamp.begin(), stamp.end(), ':', '-');
  return "auto_backup_" + stamp + ".json";
}

void SecureSignOut::run(ToastSink toast, Finished finished) {
  if (running_) return;
  running_ = true;
  toast_ = std::move(toast);
  finished_ = std::move(finished);
  localBackupMade_ = false;
  try {
    steps_->checkBackendAvailable();
    // The backup and the wipe concern whoever's books are open; while a user's database is open
    // its copy belongs in that user's folder, session or not.
    userId_ = steps_->openDataUserId();
    if (!userId_) userId_ = steps_->sessionUserId();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  localBackup();
}

void SecureSignOut::localBackup() {
  auto self = shared_from_this();
  steps_->exportBackup(userId_, [self](std::exception_ptr error, std::filesystem::path exported) {
    try {
      if (error) std::rethrow_exception(error);
      const std::filesystem::path folder = self->steps_->backupsDir(self->userId_);
      self->steps_->copyFile(exported, folder / autoBackupName(self->steps_->localNow()));
      self->steps_->removeFileIfExists(exported);
      self->localBackupMade_ = true;
    } catch (...) {
      Logger::warning("Local backup failed: " + errorText(std::current_exception()));
      self->toast_({AuthToastKind::error, kLocalBackupFailed});
    }
    self->cloudBackup();
  });
}

void SecureSignOut::cloudBackup() {
  auto self = shared_from_this();
  const auto uploaded = [self](std::exception_ptr error) {
    if (error) {
      Logger::warning("Cloud backup skipped/failed: " + errorText(error));
      // Without either copy the books would be lost: keep them and stay signed in.
      if (!self->localBackupMade_) return self->finish(Result::keptData);
      self->toast_({AuthToastKind::info, kOfflineLocalBackup});
    }
    self->wipeAndSignOut();
  };
  steps_->exportBackup(userId_, [self, uploaded](std::exception_ptr error, std::filesystem::path exported) {
    if (error) return uploaded(error);
    self->steps_->uploadBackup(exported, [self, uploaded, exported](std::exception_ptr uploadError) {
      try {
        self->steps_->removeFileIfExists(exported);
      } catch (...) {
        if (!uploadError) uploadError = std::current_exception();
      }
      uploaded(uploadError);
    });
  });
}

void SecureSignOut::wipeAndSignOut() {
  try {
    steps_->clearAllData(userId_);
    steps_->clearSession();
    steps_->clearTeamMember();
    steps_->invalidateOrganizationState();
    steps_->signOutOfBackend();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  finish(Result::signedOut);
}

void SecureSignOut::fail(const std::string& message) {
  toast_({AuthToastKind::error, "Sign out failed: " + message});
  finish(Result::failed);
}

void SecureSignOut::finish(Result result) {
  running_ = false;
  Finished finished = std::move(finished_);
  toast_ = nullptr;
  if (finished) finished(result);
}

}  // namespace quellix
