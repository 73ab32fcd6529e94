#include "core/storage/app_directory_service.h"

#include "core/platform/file_system.h"
#include "core/platform/folders.h"
#include "core/util/error.h"

namespace quellix {

std::string AppDirectoryService::userFolderName(const std::optional<std::string>& userId) {
  if (!userId || userId->empty()) return kUnauthenticated;
  // The id comes from the backend; joined into a path it must stay one folder below ours.
  for (char c : *userId) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!safe) throw Error("The account id \"" + *userId + "\" cannot be used as a folder name.");
  }
  return *userId;
}

std::filesystem::path AppDirectoryService::rootPath() const { return folders_.documentsFolder() / kRootName; }

std::filesystem::path AppDirectoryService::getRootDir() const {
  const std::filesystem::path root = rootPath();
  fs_.createFolders(root);
  return root;
}

std::filesystem::path AppDirectoryService::userDir(const char* kind, const std::optional<std::string>& userId) const {
  const std::string name = userFolderName(userId);
  const std::filesystem::path dir = getRootDir() / kind / name;
  fs_.createFolders(dir);
  return dir;
}

std::filesystem::path AppDirectoryService::getDatabaseDir(const std::optional<std::string>& userId) const {
  return userDir("database", userId);
}
std::filesystem::path AppDirectoryService::getBackupsDir(const std::optional<std::string>& userId) const {
  return userDir("backups", userId);
}
std::filesystem::path AppDirectoryService::getTemplatesDir(const std::optional<std::string>& userId) const {
  return userDir("templates", userId);
}
std::filesystem::path AppDirectoryService::getCompanyLogosDir(const std::optional<std::string>& userId) const {
  return userDir("company_logos", userId);
}

void AppDirectoryService::cleanupLegacySharedStorage() const {
  const std::filesystem::path root = getRootDir();
  for (const char* name : {"database", "backups", "company_logos", "templates"}) {
    const std::filesystem::path folder = root / name;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) continue;
    for (const FolderEntry& entry : fs_.listFolder(folder)) {
      if (entry.kind != FolderEntry::Kind::file) continue;
      try {
        fs_.removeFile(folder / entry.name);
      } catch (const std::exception&) {
        // A file that cannot be deleted stays; the next start tries again.
      }
    }
  }
}

}  // namespace quellix
