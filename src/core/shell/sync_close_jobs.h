#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/shell/app_close_handler.h"
#include "core/storage/sync_service.h"

namespace quellix {

// The close handling's view of the program's backup jobs.
class SyncCloseJobs final : public CloseBackupJobs {
 public:
  explicit SyncCloseJobs(std::shared_ptr<SyncService> sync) : sync_(std::move(sync)) {}

  bool isJobRunning() const override { return sync_->isJobRunning(); }
  void whenCurrentJobEnds(std::function<void()> then) override { sync_->whenCurrentJobEnds(std::move(then)); }
  bool needsCloseBackupWork() override { return sync_->needsCloseBackupWork(); }
  void performBackgroundBackup(std::function<void(const std::string&)> onPhase, std::function<void()> done) override {
    sync_->performBackgroundBackup(std::move(onPhase), std::move(done));
  }

 private:
  std::shared_ptr<SyncService> sync_;
};

}  // namespace quellix
