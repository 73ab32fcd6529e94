#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "core/platform/file_system.h"

namespace quellix {

// Passes every call to another file system, failing on command: writes after a byte budget is
// spent (the bytes that fit are written first, like a full disk), renames, or syncs. Used to
// prove that a writer leaves the previous file intact, and to stop a writer between files.
class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base) : base_(base) {}

  // Appends fail once `bytes` more bytes have been written, across all files.
  void failWritesAfter(size_t bytes) { byteBudget_ = bytes; }
  void failRenames(bool fail) { failRenames_ = fail; }
  void failSyncs(bool fail) { failSyncs_ = fail; }
  void clearFaults() {
    byteBudget_.reset();
    failRenames_ = failSyncs_ = false;
  }
  size_t bytesWritten() const { return bytesWritten_; }
  // Called on the writer's thread before each file is made, to hold a writer at a known point.
  std::function<void()> beforeEachFile;

  TempFile createTempFile(const std::filesystem::path& folder, const std::string& prefix, uint32_t mode) override;
  void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool renameToNewName(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void syncFolder(const std::filesystem::path& folder) override;
  std::optional<std::string> readFileIfExists(const std::filesystem::path& file) override {
    return base_.readFileIfExists(file);
  }
  std::vector<FolderEntry> listFolder(const std::filesystem::path& folder) override {
    return base_.listFolder(folder);
  }
  bool removeFile(const std::filesystem::path& file) override { return base_.removeFile(file); }
  void createFolders(const std::filesystem::path& folder) override { base_.createFolders(folder); }

 private:
  class File;

  FileSystem& base_;
  std::optional<size_t> byteBudget_;
  size_t bytesWritten_ = 0;
  bool failRenames_ = false;
  bool failSyncs_ = false;
};

}  // namespace quellix
