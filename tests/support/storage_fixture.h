#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/platform/faulty_file_system.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"
#include "support/temp_dir.h"

namespace quellix::testing {

// A database service over a fresh folder tree, with a manual scheduler and a fixed clock, holding
// the default organisation of a signed-in user ("user-1"). Backups write through a file system
// that fails on command and seal with a key in an in-memory secure store.
class StorageFixture {
 public:
  explicit StorageFixture(bool withOrganization = true)
      : folders_(UserFolders::underRoot(dir_.path())),
        service_(std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), &scheduler_, clock_)) {
    service_->setFileSystem(faultyFs_);
    service_->setSecureStore(secureStore_);
    if (withOrganization) {
      service_->ensureInitializedWithDefaults(std::string("owner@example.com"), std::string("user-1"));
      organization_ = *service_->getOrganization();
    } else {
      service_->init(std::string("user-1"));
    }
  }

  LocalStorageService& service() { return *service_; }
  const std::shared_ptr<LocalStorageService>& servicePtr() { return service_; }
  db::Database& db() { return service_->database(); }
  const std::string& orgId() const { return organization_.orgId; }
  Organization organization() { return *service_->getOrganization(); }
  ManualScheduler& scheduler() { return scheduler_; }
  FakeClock& clock() { return clock_; }
  PosixFileSystem& fileSystem() { return fs_; }
  FaultyFileSystem& faultyFileSystem() { return faultyFs_; }
  MemorySecureStore& secureStore() { return secureStore_; }
  const UserFolders& folders() const { return folders_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  PosixFileSystem fs_;
  FaultyFileSystem faultyFs_{fs_};
  MemorySecureStore secureStore_;
  ManualScheduler scheduler_;
  FakeClock clock_{DateTime::local(2024, 6, 15, 10, 30)};
  UserFolders folders_;
  std::shared_ptr<LocalStorageService> service_;
  Organization organization_;
};

}  // namespace quellix::testing
