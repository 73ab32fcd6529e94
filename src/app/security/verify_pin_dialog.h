#pragma once

#include <QFrame>
#include <functional>
#include <memory>

#include "app/shell/screen_context.h"
#include "core/screens/security/verify_pin_form.h"

namespace quellix {
class SecurityController;
}

namespace quellix::app {

class CustomTextField;
class PinDialogErrorSlot;
class QuellDialogOverlay;

// "Confirm Identity": the owner's PIN before a protected action, whoever's profile is in use.
// Closes with true for the right PIN and false on Cancel.
class VerifyPinDialog : public QFrame {
  Q_OBJECT

 public:
  explicit VerifyPinDialog(const ScreenContext& context, QWidget* parent = nullptr);

  // Opens the dialog over the window of `host`. `done` hears true only for the right PIN; Cancel,
  // and a click outside where `dismissible` allows it, give false.
  static QuellDialogOverlay* open(QWidget* host, const ScreenContext& context, bool dismissible,
                                  std::function<void(bool verified)> done);

  void verify();
  CustomTextField* pinField() const { return pin_; }
  PinDialogErrorSlot* errorSlot() const { return error_; }

 private:
  std::shared_ptr<SecurityController> controller_;
  VerifyPinForm form_;
  CustomTextField* pin_ = nullptr;
  PinDialogErrorSlot* error_ = nullptr;
};

}  // namespace quellix::app
