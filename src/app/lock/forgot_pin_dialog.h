#pragma once

#include <optional>
#include <string>

class QWidget;

namespace quellix::app {

class QuellDialogOverlay;
struct ScreenContext;

// "Recover Access": the two roads to a new PIN. The recovery code is checked in its own dialog
// and then opens the reset-PIN screen with it; the e-mailed link starts on the e-mail recovery
// screen. `userId` names the owner whose PIN is forgotten; none works on the lock's own profile.
// A click outside closes it.
QuellDialogOverlay* showForgotPinDialog(QWidget* context, const ScreenContext& screen,
                                        const std::optional<std::string>& userId);

}  // namespace quellix::app
