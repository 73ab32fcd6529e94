#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/model/enums.h"
#include "core/model/organization.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/app_directory_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"

namespace quellix::bench {

// A database service for one benchmark: the default organisation, in a folder of its own under
// the temporary directory that is removed at the end (unless `keep()` was called). The clock
// stands at 2024-06-15 10:30 local time. Services built over it must be destroyed first: declare
// them after the BenchStorage member.
class BenchStorage {
 public:
  explicit BenchStorage(const std::string& name,
                        std::optional<InventoryValuationMethod> valuation = std::nullopt)
      : root_(std::filesystem::temp_directory_path() /
              ("quellix-" + name + "-bench-" + std::to_string(getpid()) + "-" + std::to_string(next_++))),
        folders_(UserFolders::underRoot(root_)),
        storage_(std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), &scheduler_, clock_)) {
    storage_->ensureInitializedWithDefaults(std::string("bench@example.com"), std::string("bench"));
    Organization org = *storage_->getOrganization();
    if (valuation) {
      org.inventoryValuationMethod = *valuation;
      storage_->saveOrganization(org);
    }
    orgId_ = org.orgId;
  }
  ~BenchStorage() {
    storage_.reset();
    if (keep_) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BenchStorage(const BenchStorage&) = delete;
  BenchStorage& operator=(const BenchStorage&) = delete;

  const std::shared_ptr<LocalStorageService>& storage() const { return storage_; }
  db::Database& db() const { return storage_->database(); }
  const std::string& orgId() const { return orgId_; }
  FakeClock& clock() { return clock_; }
  // Leaves the folder in place, for a look at the database afterwards.
  void keep() { keep_ = true; }

 private:
  static inline int next_ = 0;
  std::filesystem::path root_;
  PosixFileSystem fs_;
  ManualScheduler scheduler_;
  FakeClock clock_{DateTime::local(2024, 6, 15, 10, 30)};
  UserFolders folders_;
  std::shared_ptr<LocalStorageService> storage_;
  std::string orgId_;
  bool keep_ = false;
};

}  // namespace quellix::bench
