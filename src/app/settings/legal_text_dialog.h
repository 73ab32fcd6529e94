#pragma once

#include <QString>

#include "app/kit/quell_base_dialog.h"

class QLabel;

namespace quellix::app {

class QuellDialogOverlay;

// A long text (terms, policy, licences) in a selectable block that scrolls inside the dialog,
// closed with its "Close" button or a click outside.
class LegalTextDialog : public QuellBaseDialog {
  Q_OBJECT

 public:
  LegalTextDialog(const ThemeData& theme, const QString& title, const QString& text, const QString& closeLabel,
                  QWidget* parent = nullptr);

  static QuellDialogOverlay* open(QWidget* context, const ThemeData& theme, const QString& title, const QString& text,
                                  const QString& closeLabel);

  QLabel* textLabel() const { return text_; }

 private:
  QLabel* text_ = nullptr;
};

}  // namespace quellix::app
