#include "core/platform/file_preferences.h"

#include "core/platform/folders.h"

namespace quellix {

FilePreferences::FilePreferences(FileSystem& files, std::filesystem::path file) : file_(files, std::move(file)) {
  JsonObjectFile::Loaded loaded = file_.load();
  values_ = std::move(loaded.object);
  damaged_ = loaded.damaged;
}

std::filesystem::path FilePreferences::defaultFile(const Folders& folders) {
  return folders.configFolder() / "preferences.json";
}

std::optional<Json> FilePreferences::lookup(std::string_view key) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end() || it->is_null()) return std::nullopt;
  return *it;
}

void FilePreferences::store(std::string_view key, std::optional<Json> value) {
  Json next = values_;
  if (value) next[std::string(key)] = std::move(*value);
  else next.erase(std::string(key));
  file_.save(next);  // throws, leaving memory and file as they were
  values_ = std::move(next);
}

}  // namespace quellix
