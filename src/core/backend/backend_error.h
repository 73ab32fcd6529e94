#pragma once

#include <string>
#include <utility>

#include "core/util/error.h"

namespace quellix {

// A failed call to the hosted backend. The message is the server's own sentence when it
// sent one, otherwise a sentence describing what went wrong; it never holds a token.
class BackendError : public Error {
 public:
  enum class Service { auth, rest, storage, functions };
  enum class Kind {
    reply,    // the server answered with an error status
    network,  // no answer: the connection failed
    timeout,  // no answer within the call's time limit
    client,   // refused before anything was sent (missing session, bad argument)
  };

  BackendError(std::string message, Service service, Kind kind, int status = 0, std::string code = {},
               std::string body = {})
      : Error(message),
        service_(service),
        kind_(kind),
        status_(status),
        code_(std::move(code)),
        body_(std::move(body)) {}

  Service service() const { return service_; }
  Kind kind() const { return kind_; }
  // The HTTP status of the reply; 0 when no reply arrived.
  int status() const { return status_; }
  // The server's error code ("invalid_credentials", "42501", ...), empty when it gave none.
  const std::string& code() const { return code_; }
  // The reply body as received, empty when no reply arrived.
  const std::string& body() const { return body_; }
  bool timedOut() const { return kind_ == Kind::timeout; }
  bool noReply() const { return kind_ == Kind::network || kind_ == Kind::timeout; }

 private:
  Service service_;
  Kind kind_;
  int status_;
  std::string code_;
  std::string body_;
};

}  // namespace quellix
