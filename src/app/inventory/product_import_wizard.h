#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/kit/button_type.h"
#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/screens/inventory/product_import_wizard.h"

class QLabel;
class QListView;

namespace quellix::app {

// The spreadsheet import page ("/inventory/import"): choose a workbook, see the engine's dry
// run, import, see the outcome. The steps' rules live in ProductImportWizard.
class ExcelImportWizard : public QWidget {
  Q_OBJECT

 public:
  // Asks for one .xlsx file; none when cancelled.
  using FilePicker = std::function<std::optional<QString>(QWidget* parent)>;

  // `gateway` null: the program's own services.
  explicit ExcelImportWizard(const ScreenContext& context, std::shared_ptr<ProductImportGateway> gateway = nullptr,
                             QWidget* parent = nullptr);
  ~ExcelImportWizard() override;

  void setFilePicker(FilePicker picker) { pickFile_ = std::move(picker); }
  ProductImportWizard& wizard() { return *wizard_; }
  // The step's buttons, by object name, for tests: "selectFile", "downloadTemplate", "import", "back",
  // "backToFileSelection", "backToInventory".
  void press(const QString& button);
  QWidget* stepContent() const { return content_; }
  QListView* issuesList() const { return issues_; }

 private:
  void pickFile();
  void redraw();
  QWidget* stepBar();
  QWidget* selectFileStep();
  QWidget* previewStep();
  QWidget* finishStep();
  QWidget* optionRow(const QString& icon, const QString& title, const QString& description, bool on,
                     std::function<void(bool)> onToggled);
  QWidget* button(const QString& name, const QString& label, ButtonType type, const QString& icon,
                  std::function<void()> onPressed, bool busy = false, bool enabled = true);
  QWidget* statCard(const QString& icon, int64_t value, const QString& label, Argb colour);

  ScreenContext context_;
  std::shared_ptr<ProductImportGateway> gateway_;
  std::unique_ptr<ProductImportWizard> wizard_;
  FilePicker pickFile_;
  QWidget* bar_ = nullptr;
  QWidget* content_ = nullptr;
  QListView* issues_ = nullptr;
};

}  // namespace quellix::app
