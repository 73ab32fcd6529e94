#include "core/util/cancellation.h"

namespace quellix {

namespace {
// The flag of the work running on this thread (null: none). A raw pointer: the token a scope
// is made with outlives the scope.
thread_local const std::atomic<bool>* currentFlag = nullptr;
}  // namespace

CancellationToken::Scope::Scope(const CancellationToken& token) : previous_(currentFlag) {
  currentFlag = token.flag_.get();
}

CancellationToken::Scope::~Scope() { currentFlag = previous_; }

bool cancellationRequested() {
  const std::atomic<bool>* flag = currentFlag;
  return flag != nullptr && flag->load(std::memory_order_relaxed);
}

}  // namespace quellix
