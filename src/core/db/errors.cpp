#include "core/db/errors.h"

#include <sqlite3.h>

#include <cerrno>
#include <mutex>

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
}  // namespace

void setDamageObserver(std::function<void(const std::string& path)> observer) {
  const std::lock_guard<std::mutex> lock(observerMutex);
  damageObserver = std::move(observer);
}

StorageError storageErrorOf(sqlite3* handle, const std::string& message) {
  const StorageFault fault = lastStorageFault(handle);
  const std::string said = handle != nullptr ? sqlite3_errmsg(handle) : "the database is closed";
  if (fault == StorageFault::damaged) {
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
