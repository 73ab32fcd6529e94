#pragma once

#include <optional>
#include <string>

namespace quellix {

enum class AuthToastKind { success, error, info };

struct AuthToast {
  AuthToastKind kind = AuthToastKind::info;
  std::string text;

  bool operator==(const AuthToast&) const = default;
};

// What a screen does once an account call has ended: a toast, a navigation (go), both or neither.
struct AuthOutcome {
  std::optional<AuthToast> toast;
  std::optional<std::string> go;

  bool operator==(const AuthOutcome&) const = default;
};

}  // namespace quellix
