#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend_server.h"
#include "backend/password_hasher.h"
#include "backend/server_records.h"
#include "backend/server_state.h"
#include "backend/token_signer.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace quellix::standin {

// Who is calling, from the request's bearer token.
struct Caller {
  enum class Status { anonymous, user, invalid };
  Status status = Status::anonymous;
  std::string problem;  // why an invalid token was refused, in the services' own words
  bool expired = false;
  std::string userId;
  std::string email;
  std::string sessionId;

  bool isUser() const { return status == Status::user; }
};

// What every route shares: the state, the signing keys, the clock, the outbox and the log.
class ServerContext {
 public:
  ServerContext(BackendServer::Options options, const std::string& statePath, std::string secret, std::string anonKey);

  const BackendServer::Options options;
  ServerState state;
  const TokenSigner signer;
  const PasswordHasher hasher;
  const std::string anonKey;
  std::string baseUrl;     // "http://127.0.0.1:<port>", set when the server starts
  std::string devMailKey;  // required on the e-mails page in development mode

  int64_t nowMicros() const;
  int64_t nowSeconds() const { return nowMicros() / 1'000'000; }
  void log(const std::string& line) const;

  // Checks the "apikey" header (or query parameter); answers 401 and returns false when
  // it is missing or wrong.
  bool checkApiKey(const httplib::Request& request, httplib::Response& response) const;
  Caller caller(const httplib::Request& request);

  // A redirect address the links may lead to: loopback http addresses and the program's
  // own URL scheme. Anything else becomes the site address, as the real service does.
  std::string allowedRedirect(const std::string& requested) const;
  std::string siteUrl() const;

  // Starts a session for the user: a signed access token and a new refresh token.
  Json issueSession(const UserRecord& user);
  Json userJson(const UserRecord& user) const;
  std::string accessToken(const UserRecord& user, const std::string& sessionId) const;

  void sendMail(const std::string& to, const std::string& type, const std::string& link);
  std::vector<SentMail> mails() const;

  // Route objects whose handlers the HTTP server holds; they live as long as the context.
  void keepAlive(std::shared_ptr<void> object) { routeObjects_.push_back(std::move(object)); }

 private:
  std::vector<std::shared_ptr<void>> routeObjects_;
  mutable std::mutex outboxMutex_;
  std::deque<SentMail> outbox_;
  int64_t nextMailId_ = 1;
};

// Bytes that are not UTF-8 in `body` go out as U+FFFD: a text a request carried, echoed in an
// answer, must not turn a refusal into a failure of the server.
void sendJson(httplib::Response& response, int status, const Json& body);
// {"code": status, "error_code": ..., "msg": ...} as the authentication service sends.
void sendAuthError(httplib::Response& response, int status, const std::string& errorCode, const std::string& message);
// {"code", "details", "hint", "message"} as the REST interface sends.
void sendRestError(httplib::Response& response, int status, const std::string& code, const std::string& message,
                   const std::string& details = {});
// {"statusCode", "error", "message"} as the storage sends.
void sendStorageError(httplib::Response& response, int status, const std::string& error, const std::string& message);
// Answers 400, in the error shape of the interface the path belongs to, when the decoded path
// or a query parameter's name or value is not UTF-8 (as "%ff" decodes); true when it answered.
bool refuseTextThatIsNotUtf8(const httplib::Request& request, httplib::Response& response);
// `line` as one line of the log: control characters, backslashes and bytes that are not UTF-8
// are written as escapes ("\n", "\x1b"), so a request cannot start a line of its own or steer
// the terminal.
std::string escapedLogLine(std::string_view line);
std::string urlEncode(const std::string& text);
// Adds "name=value" parameters to the query of `url` (before any "#").
std::string withQuery(const std::string& url, const std::vector<std::pair<std::string, std::string>>& parameters);

}  // namespace quellix::standin
