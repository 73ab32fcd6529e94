#include "core/db/wal_checkpointer.h"

#include <sqlite3.h>

#include "core/db/errors.h"
#include "core/util/logger.h"

namespace quellix::db {

WalCheckpointer::~WalCheckpointer() { stop(); }

bool WalCheckpointer::mayCopyBack() const { return !held_.load() && !knownDamaged(path_); }

bool WalCheckpointer::logGrew(int pages) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int before = std::exchange(pagesAtLastCommit_, pages);
  if (pages < kPagesBeforeCheckpoint || !mayCopyBack()) return false;
  if (pages >= kPagesBeforeCommitCheckpoints && before >= kPagesBeforeCommitCheckpoints) return true;
  if (stopping_) return false;
  requested_ = true;
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { run(); });
  } else {
    wake_.notify_one();
  }
  return false;
}

void WalCheckpointer::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void WalCheckpointer::run() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    Logger::warning(std::string("The database log could not be checkpointed: ") +
                    (db ? sqlite3_errmsg(db) : "the database did not open"));
    sqlite3_close_v2(db);
    return;  // commits then checkpoint themselves once the log is long (see logGrew)
  }
  // This connection never writes itself, so it must not try to checkpoint on its own either.
  sqlite3_wal_autocheckpoint(db, 0);
  // A connection finds the log only when it first reads; until then a checkpoint does nothing.
  sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) break;
    requested_ = false;
    lock.unlock();
    // Busy (another checkpoint or a closing connection) is no failure: the next commit asks again.
    if (mayCopyBack()) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
  }
  lock.unlock();
  sqlite3_close_v2(db);
}

}  // namespace quellix::db
