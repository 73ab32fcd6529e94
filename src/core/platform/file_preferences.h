#pragma once

#include <filesystem>

#include "core/platform/file_system.h"
#include "core/platform/json_object_file.h"
#include "core/platform/preferences.h"

namespace quellix {

class Folders;

// Preferences kept as a JSON object in "preferences.json" in the user's configuration folder.
// Read once when made; every write replaces the file atomically (mode 0600). A damaged file reads
// as empty and stays as it is until the next write replaces it.
class FilePreferences final : public Preferences {
 public:
  FilePreferences(FileSystem& files, std::filesystem::path file);

  static std::filesystem::path defaultFile(const Folders& folders);
  // Whether the file was damaged when it was read.
  bool wasDamaged() const { return damaged_; }

 protected:
  std::optional<Json> lookup(std::string_view key) const override;
  void store(std::string_view key, std::optional<Json> value) override;

 private:
  JsonObjectFile file_;
  Json values_;
  bool damaged_ = false;
};

}  // namespace quellix
