#pragma once

#include <map>
#include <string>

#include "core/platform/secure_store.h"
#include "core/util/error.h"

namespace quellix {

// Secrets held in memory, for tests. Reads or writes can be made to fail, as an unreachable
// keyring would.
class MemorySecureStore final : public SecureStore {
 public:
  std::optional<std::string> read(const std::string& key) override {
    if (failReads_) throw Error("The secure store could not be read.");
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void write(const std::string& key, const std::string& value) override {
    if (failWrites_) throw Error("The secure store could not be written.");
    values_[key] = value;
  }
  void remove(const std::string& key) override {
    if (failWrites_) throw Error("The secure store could not be written.");
    values_.erase(key);
  }

  void setFailReads(bool fail) { failReads_ = fail; }
  void setFailWrites(bool fail) { failWrites_ = fail; }
  size_t size() const { return values_.size(); }

 private:
  std::map<std::string, std::string> values_;
  bool failReads_ = false;
  bool failWrites_ = false;
};

}  // namespace quellix
