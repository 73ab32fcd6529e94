#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/state/state.h"
#include "core/util/subscription.h"

namespace quellix {

// The search text a list screen sets on every keystroke. Besides the container's own watchers it
// tells observers of each new text, so a debounced copy can follow it without being rebuilt (and
// without rebuilding the lists that watch the copy) on every keystroke.
class PartySearchText final : public Notifier<std::string> {
 public:
  PartySearchText() : observers_(std::make_shared<Observers>()) {}

  // Setting the text it already holds changes nothing.
  void setState(std::string text);
  Subscription observe(std::function<void(const std::string&)> observer);

 protected:
  std::string build(Ref&) override { return {}; }

 private:
  struct Observers {
    std::map<uint64_t, std::function<void(const std::string&)>> byId;
    uint64_t nextId = 1;
  };
  std::shared_ptr<Observers> observers_;
};

// A copy of a PartySearchText that takes each new text only once the text has rested for
// `delay`: every change restarts one timer on the program's scheduler. Starts empty; discarding
// it cancels a pending timer.
class DebouncedPartySearchText final : public Notifier<std::string> {
 public:
  DebouncedPartySearchText(const NotifierProvider<PartySearchText>& source, std::chrono::milliseconds delay)
      : source_(source), delay_(delay) {}

 protected:
  std::string build(Ref& ref) override;

 private:
  NotifierProvider<PartySearchText> source_;
  std::chrono::milliseconds delay_;
};

}  // namespace quellix
