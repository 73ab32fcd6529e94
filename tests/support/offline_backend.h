#pragma once

#include <string>

#include "core/backend/http_transport.h"
#include "core/backend/transport_error.h"
#include "core/backend/auth_user.h"

namespace quellix::testing {

// A backend that cannot be reached: every request fails as a lost connection would.
class OfflineTransport final : public HttpTransport {
 public:
  HttpResponse send(const HttpRequest&) override { throw TransportError("Could not connect to server", false); }
};

// The signed-in owner's account as the backend reports it.
inline AuthUser ownerAccount(const std::string& id) {
  AuthUser user;
  user.id = id;
  user.email = "owner@example.com";
  return user;
}

}  // namespace quellix::testing
