#include "app/admin_settings/backup_restore_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/admin_settings/admin_settings_hooks.h"
#include "app/admin_settings/admin_settings_parts.h"
#include "app/admin_settings/backup_choice_dialog.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "core/screens/admin_settings/backup_choice.h"
#include "core/screens/admin_settings/backup_ownership_check.h"
#include "core/screens/admin_settings/backup_restore_actions.h"
#include "core/screens/admin_settings/data_provider_invalidation.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/cloud_storage_providers.h"
#include "core/storage/cloud_storage_service.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix::app {

namespace {

const QString kBackupFilter = QStringLiteral("Backup (*.json)");

void toastBackupFailure(QWidget* page, const QString& prefix, const std::exception_ptr& error) {
  showAppToast(page, prefix + AdminSettingsParts::failure(error), {.type = ToastType::error});
}

}  // namespace

BackupRestoreScreen::BackupRestoreScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme) {
  setObjectName(QStringLiteral("BackupRestoreScreen"));
  ProviderContainer& container = *context_.container;
  cloud_ = container.read(cloudStorageServiceProvider);
  actions_ = std::make_shared<BackupRestoreActions>(container.read(localStorageServiceProvider), cloud_);

  const auto button = [this](const QString& label, ButtonType type, const QString& icon, void (BackupRestoreScreen::*run)()) {
    const QColor tint = ThemeStyle::color(type == ButtonType::primary ? theme_.colors.onPrimary : theme_.colors.primary);
    auto* made = new CustomButton(theme_, label, {.onPressed = [this, run] {
                                                    if (!isLoading_) (this->*run)();
                                                  },
                                                  .type = type,
                                                  .icon = appIcon(icon, tint)});
    buttons_.push_back(made);
    return made;
  };
  CustomButton* upload = button(QStringLiteral("Backup to Cloud"), ButtonType::primary, QStringLiteral("cloud-upload"),
                                &BackupRestoreScreen::handleUploadToCloud);
  CustomButton* download = button(QStringLiteral("Download Backup"), ButtonType::secondary,
                                  QStringLiteral("cloud-download"), &BackupRestoreScreen::handleDownloadFromCloud);
  CustomButton* exporting = button(QStringLiteral("Export Data"), ButtonType::secondary, QStringLiteral("download"),
                                   &BackupRestoreScreen::handleExport);
  CustomButton* importing = button(QStringLiteral("Import Data"), ButtonType::secondary, QStringLiteral("upload"),
                                   &BackupRestoreScreen::handleImport);

  QVBoxLayout* column = AdminSettingsParts::scrollingColumn(this);
  column->setSpacing(16);
  column->addWidget(card(QStringLiteral("cloud"), QStringLiteral("Cloud Backup"),
                         QStringLiteral("Save a complete snapshot of your data to your secure cloud storage."),
                         {upload, download}));
  column->addWidget(AdminSettingsParts::divider(theme_));
  column->addWidget(AdminSettingsParts::label(theme_, QStringLiteral("Local Backup"), theme_.textTheme.titleMedium, 700,
                                              theme_.colors.onSurface));
  column->addWidget(card(QStringLiteral("file-text"), QStringLiteral("Export to File"),
                         QStringLiteral("Save a copy of your data to your computer."), {exporting}));
  column->addWidget(card(QStringLiteral("hard-drive"), QStringLiteral("Import from File"),
                         QStringLiteral("Restore data from a previously exported file."), {importing}));
  column->addStretch(1);
}

BackupRestoreScreen::~BackupRestoreScreen() = default;

QWidget* BackupRestoreScreen::card(const QString& icon, const QString& title, const QString& text,
                                   std::vector<CustomButton*> buttons) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(12);
  auto* mark = new QLabel;
  mark->setPixmap(appIconPixmap(icon, ThemeStyle::color(theme_.colors.primary), 28));
  heading->addWidget(mark);
  heading->addWidget(AdminSettingsParts::label(theme_, title, theme_.textTheme.titleMedium, 700, theme_.colors.onSurface),
                     1);
  column->addLayout(heading);
  column->addWidget(
      AdminSettingsParts::label(theme_, text, theme_.textTheme.bodyMedium, 400, theme_.colors.onSurfaceVariant, true));
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  for (CustomButton* button : buttons) row->addWidget(button, 1);
  column->addLayout(row);
  return new QuellCard(theme_, content, {.padding = QMargins(20, 20, 20, 20)});
}

void BackupRestoreScreen::setLoading(bool loading) {
  isLoading_ = loading;
  for (CustomButton* button : buttons_) button->setEnabled(!loading);
  if (loading && !overlay_) {
    overlay_ = new BusyOverlay(theme_, 0.12, QString(), this);
  } else if (!loading && overlay_) {
    overlay_->deleteLater();
    overlay_ = nullptr;
  }
}

void BackupRestoreScreen::handleExport() {
  setLoading(true);
  QPointer<BackupRestoreScreen> self(this);
  actions_->exportToFile([self](std::exception_ptr error, std::filesystem::path file) {
    if (!self) return;
    if (error) {
      toastBackupFailure(self, QStringLiteral("Export Failed: "), error);
    } else {
      showAppToast(self, QStringLiteral("Exported to: ") + QString::fromStdString(file.string()),
                   {.type = ToastType::success});
    }
    self->setLoading(false);
  });
}

void BackupRestoreScreen::handleImport() {
  const std::optional<QString> chosen = adminSettingsHooks().openFile(this, QStringLiteral("Import Backup"), kBackupFilter);
  if (!chosen) return;
  const std::optional<std::string> userId = cloud_->currentUserId();
  if (!userId) {
    toastBackupFailure(this, QStringLiteral("Import Failed: "),
                       std::make_exception_ptr(Error("Cannot restore: no signed-in user.")));
    return;
  }
  // The file is read and checked off the window's thread: a backup can be as large as the books.
  QPointer<BackupRestoreScreen> self(this);
  const std::filesystem::path path = chosen->toStdString();
  actions_->checkOwnership(path, *userId, [self, path, userId](BackupOwnership ownership) {
    if (!self) return;
    if (ownership != BackupOwnership::ok) {
      showAppToast(self, AdminSettingsParts::text(backupOwnershipMessage(ownership)), {.type = ToastType::error});
      return;
    }
    self->confirmRestore(path, *userId);
  });
}

void BackupRestoreScreen::confirmRestore(const std::filesystem::path& path, const std::string& userId) {
  QPointer<BackupRestoreScreen> self(this);
  QuellDialog::confirmation(
      this, QStringLiteral("Confirm Restore"),
      QStringLiteral("WARNING: This will overwrite ALL current local data with the backup file.\n\n"
                     "This action cannot be undone."),
      QStringLiteral("Restore Data"), {.isDestructive = true}, [self, path, userId](std::optional<bool> answer) {
        if (!self || answer != true) return;
        self->setLoading(true);
        ProviderContainer* container = self->context_.container;
        self->actions_->importFile(path, userId, [self, container](std::exception_ptr error) {
          if (!error) {
            try {
              invalidateDataProviders(*container);
            } catch (...) {
              error = std::current_exception();
            }
          }
          if (!self) return;
          if (error) {
            toastBackupFailure(self, QStringLiteral("Import Failed: "), error);
          } else {
            showAppToast(self, QStringLiteral("Data Restored Successfully!"), {.type = ToastType::success});
          }
          self->setLoading(false);
        });
      });
}

void BackupRestoreScreen::handleUploadToCloud() {
  setLoading(true);
  QPointer<BackupRestoreScreen> self(this);
  actions_->uploadToCloud([self](std::exception_ptr error) {
    if (!self) return;
    if (error) {
      toastBackupFailure(self, QStringLiteral("Cloud Upload Failed: "), error);
    } else {
      showAppToast(self, QStringLiteral("Backup successfully uploaded to Cloud & Saved Locally!"),
                   {.type = ToastType::success});
    }
    self->setLoading(false);
  });
}

void BackupRestoreScreen::handleDownloadFromCloud() {
  setLoading(true);
  QPointer<BackupRestoreScreen> self(this);
  actions_->listCloudBackups([self](std::exception_ptr error, std::vector<StorageObject> backups) {
    if (!self) return;
    if (error) {
      toastBackupFailure(self, QStringLiteral("Download Failed: "), error);
      self->setLoading(false);
      return;
    }
    if (backups.empty()) {
      showAppToast(self, QStringLiteral("No backups found in the cloud."), {.type = ToastType::error});
      self->setLoading(false);
      return;
    }
    self->chooseCloudBackup(std::move(backups));
  });
}

void BackupRestoreScreen::chooseCloudBackup(std::vector<StorageObject> backups) {
  if (backups.size() == 1) return downloadAndSave(backups.front().name);
  if (backups.size() > CloudStorageService::kListedBackups) backups.resize(CloudStorageService::kListedBackups);
  const std::vector<BackupChoiceRow> rows = backupChoiceRows(backups, context_.container->read(clockProvider)->now());
  QPointer<BackupRestoreScreen> self(this);
  BackupChoiceDialog::open(this, theme_, rows, [self, rows](std::optional<size_t> index) {
    if (!self) return;
    if (!index || *index >= rows.size()) return self->setLoading(false);
    self->downloadAndSave(rows[*index].objectName);
  });
}

void BackupRestoreScreen::downloadAndSave(const std::string& objectName) {
  QPointer<BackupRestoreScreen> self(this);
  actions_->downloadCloudBackup(objectName, [self, objectName](std::exception_ptr error, std::filesystem::path temp) {
    if (!error && self) {
      try {
        const std::optional<QString> target = adminSettingsHooks().saveFile(
            self, QStringLiteral("Save Cloud Backup"), AdminSettingsParts::text(checkedBackupFileName(objectName)),
            kBackupFilter);
        if (self) {
          if (!target) {
            showAppToast(self, QStringLiteral("Download cancelled."), {.type = ToastType::info});
          } else {
            BackupRestoreActions::saveDownloadedCopy(temp, target->toStdString());
            if (self) {
              showAppToast(self,
                           QStringLiteral("Backup downloaded to: ") + *target +
                               QStringLiteral("\nUse 'Import from File' to restore it."),
                           {.type = ToastType::success});
            }
          }
        }
      } catch (...) {
        error = std::current_exception();
      }
    }
    // The downloaded copy lies in a temporary folder: it goes whatever happened above.
    if (!temp.empty()) CloudStorageService::removeDownloadedBackup(temp);
    if (!self) return;
    if (error) toastBackupFailure(self, QStringLiteral("Download Failed: "), error);
    self->setLoading(false);
  });
}

}  // namespace quellix::app
