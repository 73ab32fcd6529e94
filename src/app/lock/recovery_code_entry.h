#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace quellix::app {

struct ScreenContext;

// Asks for the owner's recovery code and checks it with the lock controller; `done` gets the
// accepted code as typed (upper case, grouped) or none when the user cancelled.
void openRecoveryCodeEntry(QWidget* context, const ScreenContext& screen, const std::optional<std::string>& userId,
                           std::function<void(std::optional<std::string>)> done);

// Shows a newly issued recovery code once; `done` runs when the user has confirmed saving it.
void showNewRecoveryCode(QWidget* context, const ScreenContext& screen, const std::string& code,
                         std::function<void()> done);

// The owner's PIN dialogs the security settings open: set up, change or switch off the PIN.
enum class PinChange { setup, change, disable };
void openPinChange(QWidget* context, const ScreenContext& screen, PinChange change);
// Asks for the owner's PIN before a protected action; `done` hears true only for the right PIN.
void confirmOwnerPin(QWidget* context, const ScreenContext& screen, std::function<void(bool verified)> done);

}  // namespace quellix::app
