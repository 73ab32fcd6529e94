#pragma once

#include <map>
#include <mutex>

#include "core/backend/auth_storage.h"

namespace quellix {

// AuthStorage that forgets everything when the program ends.
class MemoryAuthStorage final : public AuthStorage {
 public:
  std::optional<std::string> read(const std::string& key) override {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void write(const std::string& key, const std::string& value) override {
    std::lock_guard lock(mutex_);
    values_[key] = value;
  }
  void remove(const std::string& key) override {
    std::lock_guard lock(mutex_);
    values_.erase(key);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> values_;
};

}  // namespace quellix
