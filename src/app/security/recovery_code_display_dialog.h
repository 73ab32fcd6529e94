#pragma once

#include <QFrame>
#include <functional>

#include "app/shell/screen_context.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quellix::app {

class CustomButton;
class QuellDialogOverlay;

// Shows a freshly made recovery code once. "Continue" stays disabled until the owner ticks that
// the code was saved; a click outside never closes it.
class RecoveryCodeDisplayDialog : public QFrame {
  Q_OBJECT

 public:
  RecoveryCodeDisplayDialog(const ScreenContext& context, const QString& code, QWidget* parent = nullptr);

  // Opens over the window of `host`; `done` runs once the owner pressed "Continue".
  static QuellDialogOverlay* open(QWidget* host, const ScreenContext& context, const QString& code,
                                  std::function<void()> done);

  void copyCode();
  void setConfirmed(bool confirmed);
  bool isCopied() const { return copied_; }
  QLabel* codeLabel() const { return code_; }
  QPushButton* copyButton() const { return copy_; }
  QCheckBox* confirmation() const { return confirm_; }
  CustomButton* continueButton() const { return continue_; }

 private:
  ScreenContext context_;
  QString codeText_;
  bool copied_ = false;
  QLabel* code_ = nullptr;
  QPushButton* copy_ = nullptr;
  QCheckBox* confirm_ = nullptr;
  CustomButton* continue_ = nullptr;
};

}  // namespace quellix::app
