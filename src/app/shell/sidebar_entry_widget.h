#pragma once

#include <QString>
#include <QWidget>

#include "app/theme/theme_data.h"

namespace quellix::app {

// One sidebar row: a rounded box with the tinted icon and, when there is room, the label. Its
// colours follow selected and hovered; a click reports a tap.
class SidebarEntryWidget : public QWidget {
  Q_OBJECT

 public:
  SidebarEntryWidget(const ThemeData& theme, QString icon, QString label, QWidget* parent = nullptr);

  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  bool isHovered() const { return hovered_; }
  void setShowLabel(bool show);
  bool showsLabel() const { return showLabel_; }
  void setLabel(const QString& label);
  const QString& label() const { return label_; }
  void setTheme(const ThemeData& theme);
  // Footer rows draw their icon at 70 % whatever their state.
  void setMutedIcon(bool muted) { mutedIcon_ = muted; update(); }

  // The colours of the current state, as drawn.
  QColor iconColour() const;
  QColor labelColour() const;
  QColor backgroundColour() const;

  QSize sizeHint() const override;

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ThemeData theme_;
  QString icon_;
  QString label_;
  bool selected_ = false;
  bool hovered_ = false;
  bool showLabel_ = true;
  bool mutedIcon_ = false;
};

}  // namespace quellix::app
