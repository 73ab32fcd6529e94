#pragma once

#include <QFrame>
#include <functional>
#include <memory>

#include "app/shell/screen_context.h"
#include "core/screens/security/pin_dialog_mode.h"
#include "core/screens/security/pin_setup_form.h"

class QLabel;
class QStackedWidget;
class QToolButton;

namespace quellix {
class RecoveryCodeService;
class SecurityController;
}  // namespace quellix

namespace quellix::app {

class CustomButton;
class CustomTextField;
class PinDialogErrorSlot;
class QuellDialogOverlay;

// Sets up, changes or switches off the owner's PIN in up to three steps. A set-up or change shows
// the new recovery code before the dialog closes with true; Cancel closes it with false.
class PinSetupDialog : public QFrame {
  Q_OBJECT

 public:
  PinSetupDialog(const ScreenContext& context, PinDialogMode mode, QWidget* parent = nullptr);

  // Opens over the window of `host`, not closed by a click outside. `done` hears true when the
  // PIN was set, changed or disabled (after the recovery code was shown), false on Cancel.
  static QuellDialogOverlay* open(QWidget* host, const ScreenContext& context, PinDialogMode mode,
                                  std::function<void(bool changed)> done);

  void submit();
  void back();
  const PinSetupForm& form() const { return form_; }
  // The field of the step shown.
  CustomTextField* shownField() const;
  PinDialogErrorSlot* errorSlot() const { return error_; }
  CustomButton* primaryButton() const { return primary_; }

 private:
  void refresh();
  void rebuildButtons();
  void finishSaved();

  ScreenContext context_;
  std::shared_ptr<SecurityController> controller_;
  std::shared_ptr<RecoveryCodeService> recoveryCodes_;
  PinSetupForm form_;
  QToolButton* backArrow_ = nullptr;
  QLabel* stepTitle_ = nullptr;
  QStackedWidget* fields_ = nullptr;
  CustomTextField* current_ = nullptr;
  CustomTextField* newPin_ = nullptr;
  CustomTextField* confirmation_ = nullptr;
  PinDialogErrorSlot* error_ = nullptr;
  QWidget* buttonHolder_ = nullptr;
  CustomButton* primary_ = nullptr;
};

}  // namespace quellix::app
