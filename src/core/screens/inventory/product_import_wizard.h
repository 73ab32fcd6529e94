#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/inventory/import/excel_import_result.h"
#include "core/inventory/import/import_config.h"
#include "core/screens/inventory/product_import_gateway.h"

namespace quellix {

class Scheduler;

// The import wizard's steps and what it shows on each. The file's bytes are kept from the
// moment it is chosen; the preview and the import run as posted tasks, so the busy state shows
// first and the step can change meanwhile. Results that arrive after the wizard is gone are
// dropped.
class ProductImportWizard {
 public:
  enum class Step { selectFile = 0, preview = 1, finish = 2 };
  struct Toast {
    enum class Kind { error, info };
    Kind kind = Kind::error;
    std::string text;
    bool okAction = false;  // an "OK" action that only closes the toast
  };

  ProductImportWizard(ProductImportGateway& gateway, Scheduler& scheduler);
  ~ProductImportWizard();
  ProductImportWizard(const ProductImportWizard&) = delete;
  ProductImportWizard& operator=(const ProductImportWizard&) = delete;

  // Called after every change of what the wizard shows, and for every toast.
  std::function<void()> onChanged;
  std::function<void(const Toast&)> onToast;

  Step step() const { return step_; }
  bool analysing() const { return analysing_; }
  bool importing() const { return importing_; }
  bool hasFile() const { return file_.has_value(); }
  const std::optional<ExcelImportResult>& result() const { return result_; }
  const ImportConfig& config() const { return config_; }

  // A file was chosen: its bytes are kept, the Preview step shows and the preview starts.
  void fileChosen(std::string bytes);
  // The file dialog or reading the file failed.
  void filePickFailed(const std::string& failureText);
  void cycleDuplicateHandling();
  void setCreateMissingCategories(bool on);
  void setImportOpeningStock(bool on);
  // "Back" and "Back to File Selection": the file and the result stay.
  void backToFileSelection();
  void startImport();
  void downloadTemplate();

  // What the steps show.
  bool canImport() const;
  std::string importButtonLabel() const;
  // The Finish step: the counts' lines, or, when the import failed as a whole, its error.
  std::optional<std::string> finishError() const;
  std::string finishSuccessLine() const;
  std::optional<std::string> finishFailedRowsLine() const;
  static std::string duplicateHandlingDescription(DuplicateHandling handling);

 private:
  void changed();
  void toast(Toast::Kind kind, std::string text, bool okAction = false);
  void runPreview();

  ProductImportGateway& gateway_;
  Scheduler& scheduler_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Step step_ = Step::selectFile;
  std::optional<std::string> file_;
  std::optional<ExcelImportResult> result_;
  bool analysing_ = false;
  bool importing_ = false;
  ImportConfig config_;
};

}  // namespace quellix
