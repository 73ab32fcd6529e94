#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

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
// stands at 2024-06-15 10:30 local time; a benchmark of writers that stamp the time they run at
// takes the system clock instead. Services built over it must be destroyed first: declare them
// after the storage member.
template <class ClockType>
class BasicBenchStorage {
 public:
  explicit BasicBenchStorage(const std::string& name, std::optional<InventoryValuationMethod> valuation = std::nullopt)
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
  ~BasicBenchStorage() {
    storage_.reset();
    if (keep_) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BasicBenchStorage(const BasicBenchStorage&) = delete;
  BasicBenchStorage& operator=(const BasicBenchStorage&) = delete;

  const std::shared_ptr<LocalStorageService>& storage() const { return storage_; }
  db::Database& db() const { return storage_->database(); }
  const std::string& orgId() const { return orgId_; }
  // Removed with the storage: room for a benchmark's own files.
  const std::filesystem::path& folder() const { return root_; }
  ClockType& clock() { return clock_; }
  // Leaves the folder in place, for a look at the database afterwards.
  void keep() { keep_ = true; }

 private:
  static ClockType startClock() {
    if constexpr (std::is_same_v<ClockType, FakeClock>) {
      return FakeClock(DateTime::local(2024, 6, 15, 10, 30));
    } else {
      return ClockType();
    }
  }

  static inline int next_ = 0;
  std::filesystem::path root_;
  PosixFileSystem fs_;
  ManualScheduler scheduler_;
  ClockType clock_ = startClock();
  UserFolders folders_;
  std::shared_ptr<LocalStorageService> storage_;
  std::string orgId_;
  bool keep_ = false;
};

using BenchStorage = BasicBenchStorage<FakeClock>;

}  // namespace quellix::bench
