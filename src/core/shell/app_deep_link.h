#pragma once

#include <string>

namespace quellix {

class PendingEmailRecoveryCsrf;
class RootNavigator;

// Handles one link of the program's URL scheme that the desktop delivered: a password-reset
// token goes to the reset-PIN screen, a returning e-mailed PIN recovery goes there only when its
// state matches the pending one; everything else, and every malformed link, leads nowhere.
void dispatchAppDeepLink(const std::string& link, const std::string& urlScheme, RootNavigator& navigator,
                         PendingEmailRecoveryCsrf& pendingRecovery);

// Whether a recovery token may travel into a location: 1 to 512 letters, digits, ".", "_", "-".
bool isWellFormedRecoveryToken(const std::string& token);

}  // namespace quellix
