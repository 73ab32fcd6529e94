#include "books_fault_vfs.h"

#include <sqlite3.h>

#include <cerrno>

namespace quellix::app {

namespace {

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs faultVfs;
BooksFaultVfs::Fault fault = BooksFaultVfs::Fault::fullDisk;
int lastErrno = 0;
const sqlite3_io_methods* realMethods = nullptr;
sqlite3_io_methods faultMethods;

int faultWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  if (fault == BooksFaultVfs::Fault::fullDisk) return SQLITE_FULL;
  return realMethods->xWrite(file, data, amount, offset);
}

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (fault == BooksFaultVfs::Fault::readOnlyFolder && (flags & SQLITE_OPEN_WAL) != 0) {
    lastErrno = EACCES;
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  const int rc = realVfs->xOpen(realVfs, name, file, flags, outFlags);
  if (rc == SQLITE_OK && file->pMethods != nullptr) {
    if (realMethods == nullptr) {
      realMethods = file->pMethods;
      faultMethods = *realMethods;
      faultMethods.xWrite = faultWrite;
    }
    if (file->pMethods == realMethods) file->pMethods = &faultMethods;
  }
  return rc;
}

int faultLastError(sqlite3_vfs*, int, char*) { return lastErrno; }

}  // namespace

BooksFaultVfs::BooksFaultVfs(Fault chosen) {
  realVfs = sqlite3_vfs_find(nullptr);
  faultVfs = *realVfs;
  faultVfs.zName = "quellix-books-fault";
  faultVfs.pNext = nullptr;
  faultVfs.xOpen = faultOpen;
  faultVfs.xGetLastError = faultLastError;
  fault = chosen;
  lastErrno = 0;
  sqlite3_vfs_register(&faultVfs, 1);
}

BooksFaultVfs::~BooksFaultVfs() {
  sqlite3_vfs_unregister(&faultVfs);
  sqlite3_vfs_register(realVfs, 1);
}

}  // namespace quellix::app
