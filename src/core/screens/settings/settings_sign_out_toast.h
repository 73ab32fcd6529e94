#pragma once

#include <string>

#include "core/screens/auth/auth_outcome.h"

namespace quellix {

class AppLocalizations;

// A toast of the secure sign-out in the words of the catalogue: the settings speak the user's
// language where the profile switcher keeps to English.
std::string settingsSignOutToastText(const AuthToast& toast, const AppLocalizations& l10n);

}  // namespace quellix
