#pragma once

#include <QFrame>
#include <QString>
#include <vector>

#include "app/theme/theme_data.h"

class QBoxLayout;
class QLabel;
class QScrollArea;

namespace quellix::app {

// The frame larger dialogs draw themselves with: a bold title, the content in a vertical scroll
// area and the action row at the bottom right (its buttons stacked, right-aligned, when a
// translation makes them wider than the dialog); 12-px corners and the width rule of
// QuellDialogMetrics::baseWidth. Showing it as a modal dialog is its caller's business.
class QuellBaseDialog : public QFrame {
  Q_OBJECT

 public:
  QuellBaseDialog(const QString& title, QWidget* content, const std::vector<QWidget*>& actions,
                  const ThemeData& theme, QWidget* parent = nullptr);

  // Gives a label of the kit's dialogs a text style, a weight and a colour.
  static void styleText(QLabel* label, const TextStyle& style, int weight, Argb colour);

  // Takes the width the rule gives for a window this wide; a dialog with a wider fixed content
  // overrides it.
  virtual void fitTo(int windowWidth);

  QLabel* titleLabel() const { return title_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The row of actions: side by side while they fit the width, one under the other otherwise.
  QBoxLayout* actionRow() const { return actions_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrangeActions();

  QLabel* title_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QBoxLayout* actions_ = nullptr;
};

}  // namespace quellix::app
