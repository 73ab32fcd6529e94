#pragma once

#include <string>

namespace quellix {

// What a validated form sends: the e-mail trimmed, the password exactly as typed. It has no
// printing operator on purpose, so the password cannot end up in a log line.
struct AccountRequest {
  std::string email;
  std::string password;
};

}  // namespace quellix
