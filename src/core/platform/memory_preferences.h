#pragma once

#include <map>
#include <string>

#include "core/platform/preferences.h"
#include "core/util/error.h"

namespace quellix {

// Preferences held in memory, for tests. setFailing(true) makes every write throw.
class MemoryPreferences final : public Preferences {
 public:
  void setFailing(bool failing) { failing_ = failing; }
  size_t size() const { return values_.size(); }

 protected:
  std::optional<Json> lookup(std::string_view key) const override {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void store(std::string_view key, std::optional<Json> value) override {
    if (failing_) throw Error("The settings could not be saved.");
    if (value) values_[std::string(key)] = std::move(*value);
    else values_.erase(std::string(key));
  }

 private:
  std::map<std::string, Json> values_;
  bool failing_ = false;
};

}  // namespace quellix
