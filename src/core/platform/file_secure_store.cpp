#include "core/platform/file_secure_store.h"

#include "core/platform/folders.h"

namespace quellix {

FileSecureStore::FileSecureStore(FileSystem& files, std::filesystem::path file) : file_(files, std::move(file)) {
  JsonObjectFile::Loaded loaded = file_.load();
  values_ = std::move(loaded.object);
  damaged_ = loaded.damaged;
}

std::filesystem::path FileSecureStore::defaultFile(const Folders& folders) {
  return folders.dataFolder() / "secrets.json";
}

std::vector<std::string> FileSecureStore::keys() const {
  std::vector<std::string> names;
  if (!values_.is_object()) return names;
  for (const auto& [key, value] : values_.items()) {
    if (value.is_string()) names.push_back(key);
  }
  return names;
}

std::optional<std::string> FileSecureStore::read(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

void FileSecureStore::write(const std::string& key, const std::string& value) {
  Json next = values_;
  next[key] = value;
  save(std::move(next));
}

void FileSecureStore::remove(const std::string& key) {
  if (!values_.contains(key)) return;
  Json next = values_;
  next.erase(key);
  save(std::move(next));
}

void FileSecureStore::save(Json next) {
  if (damaged_ && !damagedCopyKept_) {
    std::filesystem::path aside = file_.path();
    aside += ".damaged";
    try {
      file_.files().renameFile(file_.path(), aside);
    } catch (const std::exception&) {
      // Nothing to keep if the damaged file has gone meanwhile; otherwise do not overwrite it.
      if (file_.files().readFileIfExists(file_.path())) throw;
    }
    damagedCopyKept_ = true;
  }
  file_.save(next);
  values_ = std::move(next);
}

}  // namespace quellix
