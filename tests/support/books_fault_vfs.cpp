#include "support/books_fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>

namespace quellix::testing {

namespace {

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs faultVfs;
// Read by the books' checkpointer thread too.
std::atomic<BooksFaultVfs::Fault> fault{BooksFaultVfs::Fault::none};
int lastErrno = 0;

// The default file system gives the books, their log and their journal methods of different
// kinds (the log and the journal take no locks of their own): each kind gets its failing copy, or
// a write to the log would still land and the books would change at the next checkpoint.
struct Methods {
  const sqlite3_io_methods* real = nullptr;
  sqlite3_io_methods failing{};
};
Methods kinds[4];

const sqlite3_io_methods* realMethodsOf(sqlite3_file* file) {
  for (const Methods& kind : kinds) {
    if (file->pMethods == &kind.failing) return kind.real;
  }
  return nullptr;
}

int faultWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  if (fault == BooksFaultVfs::Fault::fullDisk) return SQLITE_FULL;
  return realMethodsOf(file)->xWrite(file, data, amount, offset);
}

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (fault == BooksFaultVfs::Fault::readOnlyFolder && (flags & SQLITE_OPEN_WAL) != 0) {
    lastErrno = EACCES;
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  if (fault == BooksFaultVfs::Fault::logNotMade && (flags & SQLITE_OPEN_WAL) != 0) {
    lastErrno = 0;
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  if (fault == BooksFaultVfs::Fault::readOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) != 0 &&
      (flags & SQLITE_OPEN_READWRITE) != 0) {
    lastErrno = EACCES;
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  const int rc = realVfs->xOpen(realVfs, name, file, flags, outFlags);
  if (rc != SQLITE_OK || file->pMethods == nullptr) return rc;
  for (Methods& kind : kinds) {
    if (kind.real == nullptr) {
      kind.real = file->pMethods;
      kind.failing = *file->pMethods;
      kind.failing.xWrite = faultWrite;
    }
    if (kind.real == file->pMethods) {
      file->pMethods = &kind.failing;
      return rc;
    }
  }
  // More kinds than this file system knows of: such a file would be written, so none is opened.
  file->pMethods->xClose(file);
  file->pMethods = nullptr;
  return SQLITE_CANTOPEN;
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
  // Connections still open through it write as usual from now on.
  fault = Fault::none;
  sqlite3_vfs_unregister(&faultVfs);
  sqlite3_vfs_register(realVfs, 1);
}

void BooksFaultVfs::setFault(Fault chosen) { fault = chosen; }

}  // namespace quellix::testing
