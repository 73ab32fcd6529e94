#include "core/db/errors.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>

namespace quellix::db {

StorageFault storageFaultOfErrno(int systemErrno) {
  switch (systemErrno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return StorageFault::full;
    case EACCES:
    case EPERM:
    case EROFS:
      return StorageFault::readOnly;
    default:
      return StorageFault::other;
  }
}

StorageFault writeFaultOfFiles(const std::string& file) {
  if (file.empty()) return StorageFault::other;
  auto mayNotWrite = [](const std::string& path, int access) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    return ::access(path.c_str(), access) != 0 || (info.st_mode & S_IWUSR) == 0;
  };
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (mayNotWrite(file + suffix, W_OK)) return StorageFault::readOnlyFile;
  }
  const std::string folder = std::filesystem::path(file).parent_path().string();
  if (mayNotWrite(folder.empty() ? "." : folder, W_OK | X_OK)) return StorageFault::readOnly;
  return StorageFault::other;
}

StorageFault storageFaultOf(int extendedCode, int systemErrno) {
  switch (extendedCode & 0xFF) {
    case SQLITE_FULL:
      return StorageFault::full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return StorageFault::readOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StorageFault::busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return StorageFault::damaged;
    // A failed read, write or open says no more than its errno: a full disk, a folder that
    // cannot be written, or something we cannot name.
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      return storageFaultOfErrno(systemErrno);
    default:
      return StorageFault::other;
  }
}

namespace {
std::mutex observerMutex;
std::function<void(const std::string&)> damageObserver;

std::mutex damagedMutex;
std::set<std::string> damagedFiles;
// Asked on every commit: while nothing is damaged (nearly always) the answer costs no lock.
std::atomic<bool> anyDamaged{false};

// One spelling per file, however it was named (SQLite gives its own full path).
std::string sameFile(const std::string& file) {
  std::error_code ignored;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ignored);
  return ignored ? std::filesystem::absolute(file, ignored).lexically_normal().string() : canonical.string();
}
}  // namespace

void noteDamaged(const std::string& file) {
  if (file.empty()) return;
  const std::lock_guard<std::mutex> lock(damagedMutex);
  damagedFiles.insert(sameFile(file));
  anyDamaged.store(true);
}

bool knownDamaged(const std::string& file) {
  if (!anyDamaged.load() || file.empty()) return false;
  const std::string key = sameFile(file);
  const std::lock_guard<std::mutex> lock(damagedMutex);
  return damagedFiles.contains(key);
}

void forgetDamage(const std::string& file) {
  const std::string key = sameFile(file);
  const std::lock_guard<std::mutex> lock(damagedMutex);
  damagedFiles.erase(key);
  anyDamaged.store(!damagedFiles.empty());
}

void setDamageObserver(std::function<void(const std::string& path)> observer) {
  const std::lock_guard<std::mutex> lock(observerMutex);
  damageObserver = std::move(observer);
}

StorageError storageErrorOf(sqlite3* handle, const std::string& message) {
  StorageFault fault = lastStorageFault(handle);
  // A write or an open that failed on the file system: the file and its folder tell why, when
  // the engine's code or errno cannot (a log that could not be made carries no errno).
  if (handle != nullptr && (fault == StorageFault::other || fault == StorageFault::readOnly)) {
    switch (sqlite3_extended_errcode(handle) & 0xFF) {
      case SQLITE_IOERR:
      case SQLITE_CANTOPEN:
      case SQLITE_READONLY:
      case SQLITE_PERM: {
        const char* file = sqlite3_db_filename(handle, "main");
        const StorageFault found = writeFaultOfFiles(file != nullptr ? file : "");
        if (found != StorageFault::other) fault = found;
        break;
      }
      default:
        break;
    }
  }
  const std::string said = handle != nullptr ? sqlite3_errmsg(handle) : "the database is closed";
  if (fault == StorageFault::damaged) {
    const char* damaged = handle != nullptr ? sqlite3_db_filename(handle, "main") : nullptr;
    if (damaged != nullptr) noteDamaged(damaged);
    std::function<void(const std::string&)> observer;
    {
      const std::lock_guard<std::mutex> lock(observerMutex);
      observer = damageObserver;
    }
    const char* file = handle != nullptr ? sqlite3_db_filename(handle, "main") : nullptr;
    if (observer) observer(file != nullptr ? file : "");
  }
  return StorageError(message + said, fault);
}

StorageFault lastStorageFault(sqlite3* handle) {
  if (handle == nullptr) return StorageFault::other;
  return storageFaultOf(sqlite3_extended_errcode(handle), sqlite3_system_errno(handle));
}

}  // namespace quellix::db
