#pragma once

#include <QFrame>
#include <QString>
#include <functional>

#include "app/theme/theme_data.h"

namespace quellix::app {

// One of today's figures: the title with a tinted icon at the end of its line, and the value
// below, shrunk to fit the card's width. With a tap action the whole card reacts to a click.
class SummaryCard : public QFrame {
  Q_OBJECT

 public:
  SummaryCard(const ThemeData& theme, QString title, QString icon, Argb tint, std::function<void()> onTap,
              QWidget* parent = nullptr);

  void setValue(const QString& value, Argb tint);
  const QString& title() const { return title_; }
  const QString& value() const { return value_; }
  Argb tint() const { return tint_; }
  bool isTappable() const { return static_cast<bool>(onTap_); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ThemeData theme_;
  QString title_;
  QString icon_;
  Argb tint_;
  QString value_;
  std::function<void()> onTap_;
  bool pressed_ = false;
};

}  // namespace quellix::app
