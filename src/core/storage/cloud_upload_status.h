#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/util/date_time.h"

namespace quellix {

// Why the last automatic cloud backup did not reach the cloud, for the top bar's sync button to
// show. Background jobs never show their failures themselves; this is where a person finds them.
// Lives as long as the program, across the databases it opens. UI thread only.
class CloudUploadStatus {
 public:
  struct Problem {
    std::string reason;  // the error's sentence
    DateTime at;
  };
  using Listener = std::function<void(const std::optional<Problem>&)>;

  const std::optional<Problem>& problem() const { return problem_; }
  void reportFailure(std::string reason, DateTime at) { set(Problem{std::move(reason), at}); }
  void reportSuccess() {
    if (problem_) set(std::nullopt);
  }
  // Returns an id for removeListener.
  size_t addListener(Listener listener) {
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  void removeListener(size_t id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }

 private:
  void set(std::optional<Problem> problem) {
    problem_ = std::move(problem);
    auto listeners = listeners_;  // a listener may remove itself
    for (auto& [id, listener] : listeners) listener(problem_);
  }

  std::optional<Problem> problem_;
  std::vector<std::pair<size_t, Listener>> listeners_;
  size_t lastId_ = 0;
};

}  // namespace quellix
