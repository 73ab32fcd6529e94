#pragma once

namespace quellix {

// What happened to the session. A new listener first receives `initialSession`.
enum class AuthChangeEvent { initialSession, signedIn, signedOut, tokenRefreshed, userUpdated, passwordRecovery };

inline const char* authChangeEventName(AuthChangeEvent event) {
  switch (event) {
    case AuthChangeEvent::initialSession:
      return "initialSession";
    case AuthChangeEvent::signedIn:
      return "signedIn";
    case AuthChangeEvent::signedOut:
      return "signedOut";
    case AuthChangeEvent::tokenRefreshed:
      return "tokenRefreshed";
    case AuthChangeEvent::userUpdated:
      return "userUpdated";
    case AuthChangeEvent::passwordRecovery:
      return "passwordRecovery";
  }
  return "";
}

}  // namespace quellix
