#include "core/platform/faulty_file_system.h"

#include <algorithm>

#include "core/util/error.h"

namespace quellix {

class FaultyFileSystem::File final : public WritableFile {
 public:
  File(FaultyFileSystem& owner, std::unique_ptr<WritableFile> inner) : owner_(owner), inner_(std::move(inner)) {}

  void append(std::string_view data) override {
    if (owner_.byteBudget_) {
      const size_t fits = std::min(*owner_.byteBudget_, data.size());
      inner_->append(data.substr(0, fits));
      *owner_.byteBudget_ -= fits;
      owner_.bytesWritten_ += fits;
      if (fits < data.size()) throw Error("No space is left on the device (injected fault).");
      return;
    }
    inner_->append(data);
    owner_.bytesWritten_ += data.size();
  }
  void sync() override {
    if (owner_.failSyncs_) throw Error("The file could not be saved to disk (injected fault).");
    inner_->sync();
  }
  void close() override { inner_->close(); }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<WritableFile> inner_;
};

FileSystem::TempFile FaultyFileSystem::createTempFile(const std::filesystem::path& folder, const std::string& prefix,
                                                      uint32_t mode) {
  if (beforeEachFile) beforeEachFile();
  TempFile temp = base_.createTempFile(folder, prefix, mode);
  temp.file = std::make_unique<File>(*this, std::move(temp.file));
  return temp;
}

void FaultyFileSystem::renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (failRenames_) throw Error("The file " + to.string() + " could not be replaced (injected fault).");
  base_.renameFile(from, to);
}

bool FaultyFileSystem::renameToNewName(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (failRenames_) throw Error("The file " + to.string() + " could not be renamed (injected fault).");
  return base_.renameToNewName(from, to);
}

void FaultyFileSystem::syncFolder(const std::filesystem::path& folder) {
  if (failSyncs_) throw Error("The folder could not be saved to disk (injected fault).");
  base_.syncFolder(folder);
}

}  // namespace quellix
