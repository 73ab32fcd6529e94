#pragma once

#include <string>

namespace quellix {

// Whether the window, shown again after it was hidden while the application locked, should put
// the lock screen in front. Not while the lock is off, and not over the sign-in and recovery
// pages: a recovery link may have opened the reset-PIN page meanwhile.
bool showsLockScreenOnReturn(bool locked, const std::string& path);

}  // namespace quellix
