#pragma once

#include <functional>
#include <string>

#include "core/util/error.h"

struct sqlite3;

namespace quellix::db {

// A put would give a unique index two records with the same key. The transaction the put
// ran in is abandoned as a whole.
class UniqueConstraintError : public Error {
 public:
  explicit UniqueConstraintError(const std::string& message) : Error(message) {}
};

// Why the storage engine failed, as far as the person at the machine can act on it. Only `busy`
// and `other` may pass by trying again; the rest need something done first (room made, the
// folder made writable, a backup restored, the program updated).
enum class StorageFault {
  other,
  full,         // the disk (or the books' size limit) has no room left
  readOnly,     // the books' folder cannot be written (nor new files made in it)
  readOnlyFile, // the file that holds the books (or its log) cannot be written
  busy,         // another program holds the books past the wait
  damaged,      // the file is not a database, or a page of it is malformed
  newerFormat,  // the books were made by a newer version of the program
};

// Any other failure of the storage engine (disk full, damaged file, database too large).
class StorageError : public Error {
 public:
  explicit StorageError(const std::string& message, StorageFault fault = StorageFault::other)
      : Error(message), fault_(fault) {}
  StorageFault fault() const { return fault_; }

 private:
  StorageFault fault_;
};

// The fault behind an SQLite result code and the system's errno that came with it.
StorageFault storageFaultOf(int extendedCode, int systemErrno);
// The fault of the last failure on `handle`.
StorageFault lastStorageFault(sqlite3* handle);
// The fault of a failure of the file system (an errno value).
StorageFault storageFaultOfErrno(int systemErrno);
// What stops writes to the database `file`, told by the file and its folder themselves: a file
// (or its log) that may not be written is readOnlyFile, a folder that takes no new files is
// readOnly, neither is other. A write or an open that failed for a reason SQLite cannot name
// (its log could not be made, say) asks here. The owner's write bit counts as well as what the
// system allows this process: an administrator may write where the owner may not, yet the file
// is meant to be left alone.
StorageFault writeFaultOfFiles(const std::string& file);

// The StorageError of the last failure on `handle`: `message`, then the engine's own words. Damage
// met here is also told to the damage observer, wherever in the program it was met.
StorageError storageErrorOf(sqlite3* handle, const std::string& message);

// Told (on whichever thread met it) the first time, and each time after, that a statement found
// the books damaged; the program then shows the damaged-books window. Set once at start; empty
// by default. `path` is the database file.
void setDamageObserver(std::function<void(const std::string& path)> observer);

// The database files this process has found damaged. Nothing more is written to such a file:
// no transaction begins on it, its log is not copied back into it, and closing it leaves the
// log beside it. Damage met by storageErrorOf or a check of the books is noted here, on
// whichever thread met it. `forgetDamage` is for a file moved aside: new books at its path are
// not damaged.
void noteDamaged(const std::string& file);
bool knownDamaged(const std::string& file);
void forgetDamage(const std::string& file);

}  // namespace quellix::db
