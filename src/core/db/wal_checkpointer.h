#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace quellix::db {

// Copies the write-ahead log back into the database file on a thread of its own, through a
// connection of its own, so that the commit that happens to fill the log does not pay for the
// copy. The writer's connection turns SQLite's automatic checkpoint off and calls `logGrew`
// after each commit. Passive checkpoints only: they never wait for readers or the writer, so
// they change nothing of what a transaction sees or how durable it is.
class WalCheckpointer {
 public:
  // Pages the log may hold before a checkpoint is asked for (SQLite's own default).
  static constexpr int kPagesBeforeCheckpoint = 1000;
  // A log this long at two commits in a row means the thread cannot keep up: a writer that
  // never pauses commits again before each checkpoint ends, so the log is never started over and
  // keeps growing (and a crash leaves all of it to be read back on the next open). The commit
  // then checkpoints itself, which copies little since the thread has copied most of the log
  // already. One large transaction that makes the log this long at once (a restore) is copied
  // back by the thread like any other.
  static constexpr int kPagesBeforeCommitCheckpoints = 4 * kPagesBeforeCheckpoint;

  explicit WalCheckpointer(std::string path) : path_(std::move(path)) {}
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Called on the writer's thread after a commit left `pages` pages in the log. Starts the
  // thread on first need. True when the writer should checkpoint at once itself.
  bool logGrew(int pages);
  // Ends the thread, after the checkpoint under way if any, for a caller about to close the
  // database; later calls to `logGrew` ask for nothing more.
  void stop();
  // While held, nothing is copied back into the database file (the books are not yet known to
  // be sound); the log only grows. Releasing asks for a copy at the next commit as usual.
  void hold(bool held) { held_.store(held); }
  bool held() const { return held_.load(); }

 private:
  // Whether the log may be copied back now: not while held, nor into a file found damaged.
  bool mayCopyBack() const;

  void run();

  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  std::atomic<bool> held_{false};
  bool requested_ = false;
  bool stopping_ = false;
  int pagesAtLastCommit_ = 0;
};

}  // namespace quellix::db
