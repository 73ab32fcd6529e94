#pragma once

#include "app/auth/auth_screen_base.h"
#include "core/screens/lock/lock_screen_model.h"

class QLabel;

namespace quellix::app {

// "/lock-screen": the owner unlocks the application with the PIN, or turns to PIN recovery or
// to the profile switcher. Drawn outside the main frame with its own window chrome.
class LockScreen : public AuthScreenBase {
  Q_OBJECT

 public:
  explicit LockScreen(const ScreenContext& context, QWidget* parent = nullptr);

  CustomTextField* pinInput() const { return pin_; }
  const LockScreenModel& model() const { return model_; }
  void unlock();
  void recoverPin();
  void switchUser();

 private:
  void redraw();

  LockScreenModel model_;
  TextBuffer* pinText_;
  CustomTextField* pin_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* buttonHolder_ = nullptr;
};

}  // namespace quellix::app
