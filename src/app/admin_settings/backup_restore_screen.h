#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/backend/storage_object.h"

namespace quellix {
class BackupRestoreActions;
class CloudStorageService;
}

namespace quellix::app {

class BusyOverlay;
class CustomButton;

// Moves whole-database backups between the database, the user's files and the cloud: export,
// import (after ownership checks and a confirmation), upload and download.
class BackupRestoreScreen : public QWidget {
  Q_OBJECT

 public:
  explicit BackupRestoreScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~BackupRestoreScreen() override;

  void handleExport();
  void handleImport();
  // Asks before the chosen backup, already found to be the account's own, replaces the books.
  void confirmRestore(const std::filesystem::path& path, const std::string& userId);
  void handleUploadToCloud();
  void handleDownloadFromCloud();

  bool isLoading() const { return isLoading_; }
  CustomButton* uploadButton() const { return buttons_[0]; }
  CustomButton* downloadButton() const { return buttons_[1]; }
  CustomButton* exportButton() const { return buttons_[2]; }
  CustomButton* importButton() const { return buttons_[3]; }

 private:
  void setLoading(bool loading);
  void chooseCloudBackup(std::vector<StorageObject> backups);
  void downloadAndSave(const std::string& objectName);
  QWidget* card(const QString& icon, const QString& title, const QString& text, std::vector<CustomButton*> buttons);

  ScreenContext context_;
  ThemeData theme_;
  std::shared_ptr<BackupRestoreActions> actions_;
  std::shared_ptr<CloudStorageService> cloud_;
  bool isLoading_ = false;
  std::vector<CustomButton*> buttons_;
  QPointer<BusyOverlay> overlay_;
};

}  // namespace quellix::app
