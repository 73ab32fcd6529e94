#pragma once

#include <QFrame>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/screen_context.h"
#include "core/screens/security/admin_pin_unlock_form.h"

namespace quellix {
class SecurityController;
}

namespace quellix::app {

class CustomTextField;
class PinDialogErrorSlot;
class QuellDialogOverlay;

// The owner's PIN for one given owner profile, before the switcher lets the owner in or the team
// settings delete a member. Closes with true for the right PIN and false on Cancel.
class AdminPinUnlockDialog : public QFrame {
  Q_OBJECT

 public:
  // What "Recover PIN" opens for the profile's account (the forgot-PIN dialog); without one the
  // link is not offered.
  using RecoverPinOpener = std::function<void(QWidget* host, const ScreenContext& context, const std::string& userId)>;
  static void setRecoverPinOpener(RecoverPinOpener opener);

  AdminPinUnlockDialog(const ScreenContext& context, SwitcherProfile owner, QWidget* parent = nullptr);

  // Opens over the window of `host`, not closed by a click outside. `done` hears true only for the
  // right PIN.
  static QuellDialogOverlay* open(QWidget* host, const ScreenContext& context, SwitcherProfile owner,
                                  std::function<void(bool unlocked)> done);

  void unlock();
  CustomTextField* pinField() const { return pin_; }
  PinDialogErrorSlot* errorSlot() const { return error_; }

 private:
  std::shared_ptr<SecurityController> controller_;
  AdminPinUnlockForm form_;
  CustomTextField* pin_ = nullptr;
  PinDialogErrorSlot* error_ = nullptr;
};

}  // namespace quellix::app
