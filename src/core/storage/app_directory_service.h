#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quellix {

class FileSystem;
class Folders;

// The program's folder tree under the user's documents folder: one folder each for databases,
// backups, import templates and company logos, with one subfolder per user.
class AppDirectoryService {
 public:
  static constexpr const char* kRootName = "Quellix Ledger Documents";
  static constexpr const char* kUnauthenticated = "unauthenticated";

  AppDirectoryService(const Folders& folders, FileSystem& fileSystem) : folders_(folders), fs_(fileSystem) {}

  // The root folder, whether or not it exists.
  std::filesystem::path rootPath() const;
  // Each returns the folder after creating it (and its parents) when missing.
  std::filesystem::path getRootDir() const;
  std::filesystem::path getDatabaseDir(const std::optional<std::string>& userId) const;
  std::filesystem::path getBackupsDir(const std::optional<std::string>& userId) const;
  std::filesystem::path getTemplatesDir(const std::optional<std::string>& userId) const;
  std::filesystem::path getCompanyLogosDir(const std::optional<std::string>& userId) const;

  // Deletes the plain files an older version left directly in the four shared folders; the
  // per-user folders and their contents stay.
  void cleanupLegacySharedStorage() const;

  // The folder name for a user: the id itself, or "unauthenticated" when absent or empty.
  // Throws quellix::Error when the id is not a single safe path segment.
  static std::string userFolderName(const std::optional<std::string>& userId);

 private:
  std::filesystem::path userDir(const char* kind, const std::optional<std::string>& userId) const;

  const Folders& folders_;
  FileSystem& fs_;
};

}  // namespace quellix
