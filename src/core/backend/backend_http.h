#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/backend/backend_config.h"
#include "core/backend/backend_error.h"
#include "core/backend/http_transport.h"

namespace quellix {

// The one road every backend call takes: adds the public key and the bearer token, applies
// the time limits, and turns a failure into the calling service's error. Holds no mutable
// state, so the sub-clients may use it from any thread.
class BackendHttp {
 public:
  struct Call {
    BackendError::Service service = BackendError::Service::rest;
    std::string method = "GET";
    std::string path;    // from the root of the backend, with its query: "/rest/v1/notes?select=*"
    std::string bearer;  // empty: the public key stands in, as for a caller without a session
    HttpHeaders headers;
    std::string body;
    std::optional<std::chrono::milliseconds> timeout;  // total limit; the configured one when empty
  };

  BackendHttp(BackendConfig config, std::shared_ptr<HttpTransport> transport);

  const BackendConfig& config() const { return config_; }

  // Returns the reply whatever its status; throws BackendError when none arrived.
  HttpResponse send(const Call& call) const;
  // As send, but a status outside 200..299 throws the service's error (AuthError for auth).
  HttpResponse sendExpectingSuccess(const Call& call) const;
  // Throws the error the reply describes.
  [[noreturn]] void throwReplyError(const Call& call, const HttpResponse& response) const;

 private:
  BackendConfig config_;
  std::shared_ptr<HttpTransport> transport_;
};

}  // namespace quellix
