#pragma once

#include <memory>

#include "core/backend/auth_client.h"
#include "core/backend/auth_storage.h"
#include "core/backend/backend_config.h"
#include "core/backend/backend_http.h"
#include "core/backend/functions_client.h"
#include "core/backend/http_transport.h"
#include "core/backend/rest_client.h"
#include "core/backend/storage_client.h"
#include "core/util/clock.h"

namespace quellix {

// The hosted-backend client: authentication, tables, storage and functions over one
// transport. Usable from worker threads; see AuthClient for the session's rules.
class BackendClient {
 public:
  // Throws Error when the address or the public key is missing or malformed. Defaults:
  // libcurl, a session kept in memory only, the system clock.
  explicit BackendClient(BackendConfig config, std::shared_ptr<HttpTransport> transport = nullptr,
                         std::shared_ptr<AuthStorage> storage = nullptr, std::shared_ptr<const Clock> clock = nullptr);
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  const BackendConfig& config() const { return http_.config(); }
  AuthClient& auth() { return auth_; }
  RestClient& rest() { return rest_; }
  StorageClient& storage() { return storage_; }
  FunctionsClient& functions() { return functions_; }

 private:
  std::shared_ptr<const Clock> clock_;
  BackendHttp http_;
  AuthClient auth_;
  RestClient rest_;
  StorageClient storage_;
  FunctionsClient functions_;
};

}  // namespace quellix
