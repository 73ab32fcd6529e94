#pragma once

#include <QString>
#include <QWidget>

#include "app/shell/theme_toggle_button.h"
#include "app/theme/theme_data.h"
#include "core/shell/frame_rules.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class KitSpinner;

// The main frame's top bar: back button, page title, the profile and theme buttons, the cloud
// sync, the notification menu and the caption buttons. It is also the window's drag area: a
// drag on it moves the window, a double click maximises or restores it.
class TopBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 64;

  TopBar(const ThemeData& theme, const AppLocalizations& l10n, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setBackAction(const BackAction& action);
  void setDark(bool dark);
  void setSyncing(bool syncing);
  bool syncing() const { return syncing_; }
  // Why the last cloud upload failed (plain text), shown on the sync button until one succeeds;
  // empty when it went well.
  void setUploadProblem(const QString& reason);
  const QString& uploadProblem() const { return uploadProblem_; }
  void applyLook(const ThemeData& theme, const AppLocalizations& l10n);

  // Where the profile button and the notification menu go when their screens provide them.
  QHBoxLayout* profileSlot() const { return profileSlot_; }
  QHBoxLayout* notificationSlot() const { return notificationSlot_; }

  QLabel* titleLabel() const { return title_; }
  QToolButton* backButton() const { return back_; }
  QToolButton* syncButton() const { return sync_; }
  ThemeToggleButton* themeButton() const { return themeButton_; }
  QToolButton* minimizeButton() const { return minimize_; }
  QToolButton* maximizeButton() const { return maximize_; }
  QToolButton* closeButton() const { return close_; }
  const BackAction& backAction() const { return backAction_; }

 signals:
  void backRequested(const BackAction& action);
  void syncRequested();
  void themeToggleRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QToolButton* iconButton(const QString& objectName);
  static void setUpIconButton(QToolButton* button, const QString& objectName);
  void restyle();

  ThemeData theme_;
  const AppLocalizations* l10n_;
  BackAction backAction_;
  bool dark_ = false;
  bool syncing_ = false;
  QString uploadProblem_;
  QToolButton* back_ = nullptr;
  QWidget* backGap_ = nullptr;
  QLabel* title_ = nullptr;
  QHBoxLayout* profileSlot_ = nullptr;
  ThemeToggleButton* themeButton_ = nullptr;
  QToolButton* sync_ = nullptr;
  KitSpinner* spinner_ = nullptr;
  QHBoxLayout* notificationSlot_ = nullptr;
  QToolButton* minimize_ = nullptr;
  QToolButton* maximize_ = nullptr;
  QToolButton* close_ = nullptr;
};

}  // namespace quellix::app
