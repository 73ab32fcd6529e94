#pragma once

#include <QFrame>

#include "app/theme/theme_data.h"
#include "core/shell/update_prompt.h"

class QLabel;
class QToolButton;

namespace quellix::app {

// The dashboard's strip announcing a newer release: a click anywhere opens the download address
// in the browser; the close icon (absent for a mandatory update) hides the banner, which then
// takes no space.
class UpdateBanner : public QFrame {
  Q_OBJECT

 public:
  UpdateBanner(const ThemeData& theme, AppUpdateInfo info, UpdatePrompt::OpenUrl openUrl = {},
               QWidget* parent = nullptr);

  QToolButton* dismissButton() const { return dismiss_; }
  QLabel* titleLabel() const { return title_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  UpdatePrompt prompt_;
  UpdatePrompt::OpenUrl openUrl_;
  QLabel* title_ = nullptr;
  QToolButton* dismiss_ = nullptr;
};

}  // namespace quellix::app
