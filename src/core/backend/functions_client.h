#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/backend/backend_http.h"
#include "core/util/json.h"

namespace quellix {

class AuthClient;

struct FunctionResponse {
  int status = 0;
  std::string body;
  // The body as JSON; null when it is empty or not JSON.
  Json json() const;
};

// The backend's serverless functions. A reply outside 200..299 throws BackendError whose
// message carries the status, the reason phrase and the reply body.
class FunctionsClient {
 public:
  FunctionsClient(const BackendHttp& http, AuthClient& auth) : http_(http), auth_(auth) {}

  // POSTs `body` to the function as the signed-in user; `accessToken` overrides the
  // session's token (a caller that has just refreshed it passes it on).
  FunctionResponse invoke(const std::string& name, const Json& body, const std::string& accessToken = {},
                          std::optional<std::chrono::milliseconds> timeout = std::nullopt);

 private:
  const BackendHttp& http_;
  AuthClient& auth_;
};

}  // namespace quellix
