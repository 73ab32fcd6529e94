#pragma once

#include <QFrame>
#include <QString>
#include <vector>

#include "app/theme/theme_data.h"

namespace quellix::app {

// The card of one group of settings rows: an optional title row (a line icon and a bold large
// title), then the rows in order, followed by 24 px of space before the next group.
class SettingsContainer : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;     // empty: no title row
    QString iconName;  // a line icon of the kit, drawn in the primary colour; empty: none
  };

  SettingsContainer(const ThemeData& theme, Options options, std::vector<QWidget*> children,
                    QWidget* parent = nullptr);
  SettingsContainer(const ThemeData& theme, std::vector<QWidget*> children, QWidget* parent = nullptr)
      : SettingsContainer(theme, Options{}, std::move(children), parent) {}

  // Rows separated by 1-px dividers, as the groups of the settings pages show them.
  static std::vector<QWidget*> withDividers(const ThemeData& theme, const std::vector<QWidget*>& rows);
  // One such divider: a 1-px line in the theme's divider colour.
  static QWidget* divider(const ThemeData& theme);

  QWidget* titleRow() const { return titleRow_; }
  QFrame* card() const { return card_; }

 private:
  QWidget* titleRow_ = nullptr;
  QFrame* card_ = nullptr;
};

}  // namespace quellix::app
