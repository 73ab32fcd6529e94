#pragma once

#include <QWidget>
#include <functional>

#include "app/theme/theme_data.h"
#include "core/shell/app_close_handler.h"

class QLabel;
class QPushButton;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

// The dialog shown while closing waits for a backup: the phase and, after a while, "Close
// Now". It sits over the whole window on a dark barrier; neither a click beside it nor Escape
// closes it.
class SavingDialog : public QWidget {
  Q_OBJECT

 public:
  SavingDialog(QWidget* window, const ThemeData& theme, const AppLocalizations& l10n, std::function<void()> onCloseNow);

  void setState(const SavingDialogState& state);
  QLabel* phaseLabel() const { return phase_; }
  QPushButton* closeNowButton() const { return closeNow_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const AppLocalizations& l10n_;
  QWidget* card_ = nullptr;
  QLabel* phase_ = nullptr;
  QPushButton* closeNow_ = nullptr;
};

}  // namespace quellix::app
