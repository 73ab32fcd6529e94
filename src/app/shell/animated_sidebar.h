#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/theme/theme_data.h"

class QLabel;
class QPropertyAnimation;
class QVBoxLayout;

namespace quellix::app {

class SidebarEntryWidget;

// One entry the sidebar shows: an icon of the program's icon set and its label.
struct SidebarItem {
  QString icon;
  QString label;
};

// The main frame's navigation column: the brand, the entries, an optional switch-profile
// footer and the collapse toggle. 250 px wide, 80 px collapsed; the width animates over 200 ms
// and labels show only while there is room for them.
class AnimatedSidebar : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int sidebarWidth READ sidebarWidth WRITE setSidebarWidth)

 public:
  static constexpr int kExpandedWidth = 250;
  static constexpr int kCollapsedWidth = 80;
  static constexpr int kAnimationMs = 200;
  static constexpr int kLabelMinWidth = 90;
  static constexpr int kBrandMinWidth = 105;

  AnimatedSidebar(const ThemeData& theme, QWidget* parent = nullptr);

  void setItems(const std::vector<SidebarItem>& items, int selectedIndex);
  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }
  // Shows the switch-profile footer with its label, or hides it (an empty label).
  void setFooterLabel(const QString& label);
  bool hasFooter() const;
  void setToggleTooltip(const QString& text);
  void applyTheme(const ThemeData& theme);

  bool collapsed() const { return collapsed_; }
  void toggle();
  // Expanded at once, without the animation.
  void expandAtOnce();

  int sidebarWidth() const { return width_; }
  void setSidebarWidth(int width);

  int count() const { return static_cast<int>(entries_.size()); }
  SidebarEntryWidget* entry(int index) const { return entries_.at(static_cast<size_t>(index)); }
  SidebarEntryWidget* footer() const { return footer_; }
  QLabel* brandLabel() const { return brand_; }

 signals:
  void itemTapped(int index);
  void footerTapped();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateLabels();
  void styleChrome();

  ThemeData theme_;
  std::vector<SidebarEntryWidget*> entries_;
  QVBoxLayout* entryLayout_ = nullptr;
  SidebarEntryWidget* footer_ = nullptr;
  QWidget* footerDivider_ = nullptr;
  QLabel* brand_ = nullptr;
  QLabel* logo_ = nullptr;
  QWidget* toggle_ = nullptr;
  QLabel* toggleIcon_ = nullptr;
  QPropertyAnimation* animation_ = nullptr;
  int selected_ = 0;
  int width_ = kExpandedWidth;
  bool collapsed_ = false;
};

}  // namespace quellix::app
