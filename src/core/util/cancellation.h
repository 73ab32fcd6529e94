#pragma once

#include <atomic>
#include <exception>
#include <memory>

namespace quellix {

// Set by the thread that no longer wants a piece of background work's result; read by the worker
// that computes it. Copies share one flag.
class CancellationToken {
 public:
  CancellationToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

  void cancel() const { flag_->store(true, std::memory_order_relaxed); }
  bool cancelled() const { return flag_->load(std::memory_order_relaxed); }

  // Makes `token` (which must outlive the scope) the one this thread's work answers to while the
  // scope lasts: the worker's database reads stop at their next step once it is cancelled (see
  // cancellationRequested).
  class Scope {
   public:
    explicit Scope(const CancellationToken& token);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    const std::atomic<bool>* previous_;
  };

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

// Whether the work running on this thread was cancelled; false outside any scope. Cheap enough
// for a loop's every step and for SQLite's progress handler.
bool cancellationRequested();

// Thrown by work that stopped because its result is no longer wanted: not a failure, and whoever
// discarded the work reports nothing for it.
class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "The work was cancelled."; }
};

// Throws Cancelled when the work running on this thread was cancelled: for long loops that do
// not read the database.
inline void throwIfCancelled() {
  if (cancellationRequested()) throw Cancelled();
}

}  // namespace quellix
