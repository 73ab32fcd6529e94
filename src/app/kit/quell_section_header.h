#pragma once

#include <QIcon>
#include <QLabel>
#include <QString>
#include <optional>

#include "app/theme/theme_data.h"

namespace quellix::app {

// A heading above a group of fields or rows, with an optional icon, divider and trailing action.
class QuellSectionHeader : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QIcon icon;
    std::optional<Argb> colour;
    bool divider = false;
    QWidget* trailingAction = nullptr;
    bool compact = false;
  };

  QuellSectionHeader(const ThemeData& theme, const QString& title, Options options, QWidget* parent = nullptr);
  QuellSectionHeader(const ThemeData& theme, const QString& title, QWidget* parent = nullptr)
      : QuellSectionHeader(theme, title, Options{}, parent) {}

  QLabel* titleLabel() const { return title_; }
  QWidget* dividerLine() const { return divider_; }

 private:
  QLabel* title_;
  QWidget* divider_ = nullptr;
};

}  // namespace quellix::app
