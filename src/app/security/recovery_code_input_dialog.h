#pragma once

#include <QFrame>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/screen_context.h"
#include "core/screens/security/recovery_code_input_form.h"

class QLabel;

namespace quellix {
class SecurityController;
}

namespace quellix::app {

class CustomButton;
class CustomTextField;
class QuellDialogOverlay;

// Asks the owner for the recovery code and checks it with the lock controller. Closes with the
// accepted code as the field shows it ("ABCD-2345-EFGH"), or with nothing on Cancel.
class RecoveryCodeInputDialog : public QFrame {
  Q_OBJECT

 public:
  RecoveryCodeInputDialog(const ScreenContext& context, std::optional<std::string> userId, QWidget* parent = nullptr);

  // Opens over the window of `host`, not closed by a click outside.
  static QuellDialogOverlay* open(QWidget* host, const ScreenContext& context, std::optional<std::string> userId,
                                  std::function<void(std::optional<QString> code)> done);

  void verify();
  CustomTextField* codeField() const { return code_; }
  // The error box's text; empty when none shows.
  QString errorText() const;

 private:
  void showError();

  std::shared_ptr<SecurityController> controller_;
  RecoveryCodeInputForm form_;
  CustomTextField* code_ = nullptr;
  QFrame* errorBox_ = nullptr;
  QLabel* errorText_ = nullptr;
  CustomButton* cancel_ = nullptr;
};

}  // namespace quellix::app
