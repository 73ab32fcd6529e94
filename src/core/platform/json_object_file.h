#pragma once

#include <filesystem>

#include "core/platform/file_system.h"
#include "core/util/json.h"

namespace quellix {

// One JSON object kept in a private file (mode 0600) and replaced atomically on every save.
// Shared by the file-backed preferences and secure store.
class JsonObjectFile {
 public:
  struct Loaded {
    Json object = Json::object();
    // The file exists but is not a JSON object (cut short, edited by hand, unreadable).
    bool damaged = false;
  };

  JsonObjectFile(FileSystem& files, std::filesystem::path path) : files_(files), path_(std::move(path)) {}

  // A missing file is an empty object; a damaged one is an empty object marked damaged.
  Loaded load() const;
  void save(const Json& object) const;
  const std::filesystem::path& path() const { return path_; }
  FileSystem& files() const { return files_; }

 private:
  FileSystem& files_;
  std::filesystem::path path_;
};

}  // namespace quellix
