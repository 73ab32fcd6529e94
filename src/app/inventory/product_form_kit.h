#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QString>
#include <functional>
#include <string_view>

#include "app/kit/button_type.h"
#include "app/theme/theme_data.h"

class QLayout;

namespace quellix::app {

// Small pieces the product form, the import wizard and the stock history share.
class ProductFormKit {
 public:
  static QString text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  // A label that never reads its text as markup.
  static QLabel* label(const QString& text, const TextStyle& style, std::optional<int> weight, Argb colour);
  // A switch row: a title, a line under it, and the box on the right.
  static QWidget* switchRow(const ThemeData& theme, const QString& title, const QString& subtitle, bool on,
                            std::function<void(bool)> onToggled, QCheckBox** box = nullptr);
  // Replaces what `holder` shows with one button.
  static void setButton(const ThemeData& theme, QWidget* holder, const QString& label, bool busy,
                        std::function<void()> onPressed, ButtonType type = ButtonType::primary,
                        std::optional<Argb> background = std::nullopt, const QIcon& icon = {});
  // Empties a holder's layout (making a vertical one when it has none).
  static QLayout* emptied(QWidget* holder);
};

}  // namespace quellix::app
