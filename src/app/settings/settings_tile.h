#pragma once

#include <QLabel>
#include <QString>
#include <functional>
#include <optional>

#include "app/theme/theme_data.h"

namespace quellix::app {

// One settings row: a leading 24-px line icon in the secondary colour, the title with an optional
// subtitle under it, and a trailing view (a chevron by default; a switch or nothing on some pages).
// Without `onTap` the row does not react.
class SettingsTile : public QWidget {
  Q_OBJECT

 public:
  enum class Trailing { chevron, none, widget };

  struct Options {
    QString subtitle;
    QString iconName;  // a line icon of the kit; empty: no leading icon
    Trailing trailing = Trailing::chevron;
    QWidget* trailingWidget = nullptr;  // with Trailing::widget
    std::function<void()> onTap;
    std::optional<Argb> titleColor;
  };

  SettingsTile(const ThemeData& theme, const QString& title, Options options, QWidget* parent = nullptr);

  bool isTappable() const { return static_cast<bool>(onTap_); }
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  QWidget* trailingView() const { return trailing_; }
  void setSubtitle(const QString& text);
  // Runs the row's action as a click would (for keyboard activation and tests).
  void activate();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> onTap_;
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QWidget* trailing_ = nullptr;
  Argb inkColour_ = 0;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace quellix::app
