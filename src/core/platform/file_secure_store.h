#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/platform/file_system.h"
#include "core/platform/json_object_file.h"
#include "core/platform/secure_store.h"
#include "core/util/json.h"

namespace quellix {

class Folders;

// Secrets in a JSON file readable by the user alone (mode 0600, in a 0700 folder), for systems
// where no Secret Service is reachable. Protection rests on the file's permissions only.
// Every write replaces the file atomically. A damaged file reads as empty; before the next
// write replaces it, it is kept beside it as "<name>.damaged", so a backup key in it can still
// be recovered by hand.
class FileSecureStore final : public SecureStore {
 public:
  FileSecureStore(FileSystem& files, std::filesystem::path file);

  static std::filesystem::path defaultFile(const Folders& folders);
  bool wasDamaged() const { return damaged_; }

  // The names of the secrets held, for moving them elsewhere.
  std::vector<std::string> keys() const;
  std::optional<std::string> read(const std::string& key) override;
  void write(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;

 private:
  void save(Json next);

  JsonObjectFile file_;
  Json values_;
  bool damaged_ = false;
  bool damagedCopyKept_ = false;
};

}  // namespace quellix
