/*
 * Plays the outside parties of the browser sign-in flow. FakeAuthTransport answers authentication
 * requests from memory, and fakeBackendClient puts it under a real BackendClient; browse() acts as
 * the tab that calls the loopback listener, and FakeNavigator notes where the app would go. A test
 * sets the public fields to choose the answers, runs the flow, then examines the recorded requests
 * or locations.
 */
#pragma once

#include <httplib.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/backend/backend_client.h"
#include "core/backend/http_transport.h"
#include "core/backend/transport_error.h"
#include "core/backend/url_text.h"
#include "core/identity/loopback_listener.h"
#include "core/identity/root_navigator.h"
#include "core/util/json.h"

namespace quellix::testing {

// The backend's authentication service as the browser flows need it: one code that the token
// exchange accepts, and the addresses that may receive a magic link. Records every call.
class FakeAuthTransport final : public HttpTransport {
 public:
  static constexpr char kBaseUrl[] = "http://backend.test";

  std::string goodCode = "good-code";
  std::set<std::string> knownEmails = {"owner@example.com"};
  bool networkDown = false;

  // The request is recorded before networkDown is looked at, so a call that fails still appears in
  // requests(). The lock guards the record, not a test's writes to the public fields, so set those
  // before a flow starts sending from another thread.
  HttpResponse send(const HttpRequest& request) override {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (networkDown) throw TransportError("Could not connect to server", false);
    Json body = request.body.empty() ? Json::object() : Json::parse(request.body);
    if (request.url.find("/auth/v1/token?grant_type=pkce") != std::string::npos) {
      // The right code alone is not enough: a missing or empty code_verifier gets the same 400, so
      // a flow that loses its PKCE verifier cannot pass.
      if (body.value("auth_code", "") != goodCode || body.value("code_verifier", "").empty()) {
        return reply(
            400, {{"code", 400}, {"error_code", "bad_code"}, {"msg", "invalid flow state, no valid flow state found"}});
      }
      return reply(200, {{"access_token", "access-1"},
                         {"refresh_token", "refresh-1"},
                         {"token_type", "bearer"},
                         {"expires_in", 3600},
                         {"user", {{"id", "user-1"}, {"email", "owner@example.com"}}}});
    }
    if (request.url.find("/auth/v1/otp") != std::string::npos) {
      // A missing create_user counts as true, so an unknown address is refused only when the
      // request sends false. A known address gets 200 either way.
      if (!knownEmails.count(body.value("email", "")) && !body.value("create_user", true)) {
        return reply(422, {{"code", 422}, {"error_code", "otp_disabled"}, {"msg", "Signups not allowed for otp"}});
      }
      return reply(200, Json::object());
    }
    return reply(404, {{"msg", "not here"}});
  }

  // Returns copies made under the lock, in the order the calls came, matching `containing`
  // anywhere in the URL.
  std::vector<HttpRequest> requests(const std::string& containing) const {
    std::lock_guard lock(mutex_);
    std::vector<HttpRequest> out;
    for (const auto& r : requests_) {
      if (r.url.find(containing) != std::string::npos) out.push_back(r);
    }
    return out;
  }

 private:
  static HttpResponse reply(int status, const Json& json) {
    HttpResponse response;
    response.status = status;
    response.body = json.dump();
    return response;
  }

  // Mutable so that the const requests() can lock it.
  mutable std::mutex mutex_;
  std::vector<HttpRequest> requests_;
};

class FakeNavigator final : public RootNavigator {
 public:
  bool mounted = true;
  std::vector<std::string> locations;
  bool isMounted() const override { return mounted; }
  // Records the location even while mounted is false, so a test can notice navigation that should
  // not have happened.
  void go(const std::string& location) override { locations.push_back(location); }
};

// The caller can keep its own pointer to the transport, to change answers and read the recorded
// requests while the client is using it.
inline std::shared_ptr<BackendClient> fakeBackendClient(std::shared_ptr<FakeAuthTransport> transport,
                                                        std::shared_ptr<const Clock> clock) {
  BackendConfig config;
  config.url = FakeAuthTransport::kBaseUrl;
  config.anonKey = "public-key";
  return std::make_shared<BackendClient>(config, std::move(transport), nullptr, std::move(clock));
}

// A loopback port nobody listened on a moment ago.
inline int freeLoopbackPort() {
  LoopbackListener probe(0, LoopbackListener::Mode::signIn);
  int port = probe.port();
  // The probe must let go of the port before the number is returned, or the caller could not
  // listen on it.
  probe.close();
  return port;
}

// The browser: one request to the listener, as a tab would send it.
struct BrowserReply {
  // Stays 0 when no response arrived, which sets a failed connection or a timeout apart from a
  // real HTTP status.
  int status = 0;
  std::string body;
  std::string contentType;
};
inline BrowserReply browse(int port, const std::string& pathAndQuery) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(std::chrono::seconds(5));
  client.set_read_timeout(std::chrono::seconds(5));
  auto result = client.Get(pathAndQuery);
  if (!result) return {};
  return {result->status, result->body, result->get_header_value("Content-Type")};
}

// The value of a parameter of an address's query, decoded; empty when absent.
inline std::string queryValue(const std::string& address, const std::string& name) {
  // When a parameter is repeated, the first one wins.
  for (const auto& [key, value] : url::queryParameters(address)) {
    if (key == name) return value;
  }
  return {};
}

}  // namespace quellix::testing
