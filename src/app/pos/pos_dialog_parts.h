#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <exception>

#include "app/theme/theme_data.h"

namespace quellix::app {

// Small pieces the point-of-sale dialogs and the cart pane share.
class PosDialogParts {
 public:
  static QPushButton* textButton(const ThemeData& theme, const QString& text);
  static QPushButton* primaryButton(const ThemeData& theme, const QString& text);
  // A label for outside text (names people typed): never read as markup.
  static QLabel* plainLabel(const QString& text, const TextStyle& style, int weight, Argb colour,
                            QWidget* parent = nullptr);
  // The text of a failure, for an error panel.
  static QString errorText(const std::exception_ptr& error);
};

}  // namespace quellix::app
