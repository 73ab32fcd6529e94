#pragma once

#include "app/auth/auth_screen_base.h"
#include "app/shell/screen_context.h"
#include "core/screens/lock/reset_pin_model.h"

class QLabel;

namespace quellix::app {

// "/reset-pin": the owner's new PIN after a checked recovery code or a verified e-mailed link.
// How it opens is decided once; a change of look keeps that decision and what was typed.
class ResetPinScreen : public AuthScreenBase, public RestylingScreen {
  Q_OBJECT

 public:
  ResetPinScreen(const ScreenContext& context, ResetPinModel::Request request, QWidget* parent = nullptr);

  const ResetPinModel& model() const { return model_; }
  CustomTextField* newPinInput() const { return newPin_; }
  CustomTextField* confirmationInput() const { return confirmation_; }
  void setNewPin();
  void applyContext(const ScreenContext& context) override;

 private:
  void buildFrame();
  void redraw();
  QWidget* failureView();
  QWidget* formView();

  ResetPinModel model_;
  TextBuffer* newPinText_;
  TextBuffer* confirmationText_;
  QWidget* body_ = nullptr;
  CustomTextField* newPin_ = nullptr;
  CustomTextField* confirmation_ = nullptr;
  QLabel* formError_ = nullptr;
  QWidget* buttonHolder_ = nullptr;
  std::optional<std::string> shownFormError_;
};

}  // namespace quellix::app
