#include "core/backend/backend_client.h"

#include "core/backend/curl_transport.h"
#include "core/backend/memory_auth_storage.h"

namespace quellix {

namespace {

BackendConfig checked(BackendConfig config) {
  while (!config.url.empty() && config.url.back() == '/') config.url.pop_back();
  if (config.url.empty()) throw Error("The backend address is missing.");
  if (config.url.rfind("http://", 0) != 0 && config.url.rfind("https://", 0) != 0) {
    throw Error("The backend address must begin with http:// or https://.");
  }
  if (config.anonKey.empty()) throw Error("The backend's public key is missing.");
  if (config.connectTimeout.count() <= 0 || config.requestTimeout.count() <= 0 || config.transferTimeout.count() <= 0) {
    throw Error("The backend's time limits must be positive.");
  }
  return config;
}

}  // namespace

BackendClient::BackendClient(BackendConfig config, std::shared_ptr<HttpTransport> transport,
                             std::shared_ptr<AuthStorage> storage, std::shared_ptr<const Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      http_(checked(std::move(config)), transport ? std::move(transport) : std::make_shared<CurlTransport>()),
      auth_(http_, storage ? std::move(storage) : std::make_shared<MemoryAuthStorage>(), *clock_),
      rest_(http_, auth_),
      storage_(http_, auth_),
      functions_(http_, auth_) {}

}  // namespace quellix
