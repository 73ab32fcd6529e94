#pragma once

#include <QColor>
#include <QString>

#include "app/theme/theme_data.h"

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace quellix::app {

class QuellDialogOverlay;

// What the transaction details and tax entry dialogs share: the rounded frame, the heading with
// its avatar, name, badge line and close button, and the labelled value lines.
class TransactionDialogParts {
 public:
  struct Header {
    QWidget* widget = nullptr;
    QLabel* title = nullptr;
    QLabel* badge = nullptr;
    QLabel* detail = nullptr;
    QToolButton* close = nullptr;
  };

  // Styles `dialog` as a surface with rounded corners and returns its column.
  static QVBoxLayout* frame(QFrame* dialog, const ThemeData& theme, int radius);
  static Header header(const ThemeData& theme, const QColor& colour, const QString& icon, const QString& title,
                       const QString& badge, const QString& detail, int titlePixelSize);
  // A label in a fixed column and the value right of it (right-aligned when `alignValueRight`).
  static QWidget* valueLine(const ThemeData& theme, const QString& label, const QString& value, int labelWidth,
                            int valuePixelSize, bool bold, const QColor& valueColour, bool alignValueRight);
  static QFrame* divider(const ThemeData& theme, int thickness = 1);
  // Shows `dialog` over `context`'s window, `width` wide (less on a narrow window) and at most
  // `maxHeight` high; `close` closes it.
  static QuellDialogOverlay* present(QWidget* context, QFrame* dialog, int width, int maxHeight, QToolButton* close);
};

}  // namespace quellix::app
