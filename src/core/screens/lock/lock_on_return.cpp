#include "core/screens/lock/lock_on_return.h"

#include "core/navigation/redirect_rules.h"

namespace quellix {

bool showsLockScreenOnReturn(bool locked, const std::string& path) {
  if (!locked || path == "/lock-screen" || isSignInRoute(path)) return false;
  return path != "/email-recovery" && path != "/reset-pin";
}

}  // namespace quellix
