#pragma once

#include <string>
#include <utility>

#include "core/backend/backend_error.h"

namespace quellix {

// The authentication service refused a request ("Invalid login credentials", "Email not
// confirmed"), or the client has no session or code verifier for the request. Screens show
// its message as it is; network failures of authentication calls are plain BackendErrors.
class AuthError : public BackendError {
 public:
  AuthError(std::string message, Kind kind, int status = 0, std::string code = {}, std::string body = {})
      : BackendError(std::move(message), Service::auth, kind, status, std::move(code), std::move(body)) {}
};

}  // namespace quellix
