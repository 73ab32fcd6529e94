#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <string_view>

#include "app/theme/theme_data.h"

class QVBoxLayout;

namespace quellix::app {

class CustomButton;

// Small pieces the administration pages share.
class AdminSettingsParts {
 public:
  static QString text(std::string_view utf8);
  // A failure as the toasts show it (see adminFailureText).
  static QString failure(const std::exception_ptr& error);
  // A plain-text label in a style of the theme.
  static QLabel* label(const ThemeData& theme, const QString& text, const TextStyle& style, int weight, Argb colour,
                       bool wrap = false);
  // The page: a scroll area over `page` filling it, whose returned column takes the content.
  static QVBoxLayout* scrollingColumn(QWidget* page, int maxWidth = 900);
  // Puts a new button in the place of `old` in its parent's layout (the kit's button takes its
  // busy state when made) and returns it.
  static CustomButton* replaceButton(CustomButton* old, CustomButton* replacement);
  // A thin horizontal line in the divider colour.
  static QWidget* divider(const ThemeData& theme);
};

// An area that runs an action when clicked inside it (an option row, a date box, the avatar).
class TapArea : public QFrame {
 public:
  explicit TapArea(std::function<void()> onTap, QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
};

// A translucent black layer over its parent with a spinner (and an optional message), shown
// while a page's operation runs; it keeps its parent's size.
class BusyOverlay : public QWidget {
  Q_OBJECT

 public:
  BusyOverlay(const ThemeData& theme, double opacity, const QString& message, QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  double opacity_;
};

}  // namespace quellix::app
