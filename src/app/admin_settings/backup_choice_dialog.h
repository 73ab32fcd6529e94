#pragma once

#include <QFrame>
#include <functional>
#include <vector>

#include "app/kit/quell_base_dialog.h"
#include "core/screens/admin_settings/backup_choice.h"

namespace quellix::app {

class QuellDialogOverlay;

// "Select Backup Version": one option per cloud backup, newest first; a tap answers its index.
class BackupChoiceDialog : public QuellBaseDialog {
  Q_OBJECT

 public:
  BackupChoiceDialog(const ThemeData& theme, const std::vector<BackupChoiceRow>& rows, QWidget* parent = nullptr);
  // Shows the dialog; `done` gets the chosen option's index, none when dismissed.
  static QuellDialogOverlay* open(QWidget* context, const ThemeData& theme, const std::vector<BackupChoiceRow>& rows,
                                  std::function<void(std::optional<size_t>)> done);

  QWidget* option(size_t index) const { return options_.at(index); }
  // Answers the option as a tap would.
  void choose(size_t index);

 private:
  std::vector<QWidget*> options_;
};

}  // namespace quellix::app
