#include "backend/server_context.h"

#include <httplib.h>

#include <chrono>
#include <optional>

#include "backend/iso_time.h"
#include "backend/server_crypto.h"
#include "core/util/utf8.h"

namespace quellix::standin {

namespace {

constexpr size_t kOutboxLimit = 500;

std::string lowercase(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string bearerToken(const httplib::Request& request) {
  std::string header = request.get_header_value("Authorization");
  if (header.size() > 7 && lowercase(header.substr(0, 7)) == "bearer ") {
    std::string token = header.substr(7);
    while (!token.empty() && token.front() == ' ') token.erase(0, 1);
    return token;
  }
  return {};
}

std::optional<std::string> optionalTime(const std::optional<int64_t>& micros) {
  if (!micros) return std::nullopt;
  return formatTimestampZ(*micros);
}

// True for "//host[:port]" followed by nothing or a path, query or fragment, where the host is
// exactly 127.0.0.1, localhost or [::1]. An authority with user-info ("127.0.0.1:1@evil.example")
// names another host and is refused.
bool isLoopbackHttp(const std::string& afterScheme) {
  if (afterScheme.rfind("//", 0) != 0) return false;
  size_t end = afterScheme.find_first_of("/?#", 2);
  std::string authority = lowercase(afterScheme.substr(2, end == std::string::npos ? std::string::npos : end - 2));
  if (authority.find('@') != std::string::npos) return false;
  std::string host = authority;
  std::string port;
  size_t portColon = authority.rfind(':');
  if (portColon != std::string::npos && authority.find(']', portColon) == std::string::npos) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    if (std::stol(port) < 1 || std::stol(port) > 65535) return false;
  }
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

ServerContext::ServerContext(BackendServer::Options opts, const std::string& statePath, std::string secret,
                             std::string key)
    : options(std::move(opts)),
      state(statePath),
      signer(std::move(secret)),
      hasher(options.passwordIterations),
      anonKey(std::move(key)) {}

int64_t ServerContext::nowMicros() const {
  if (options.now) return options.now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void ServerContext::log(const std::string& line) const {
  if (options.log) options.log(escapedLogLine(line));
}

bool ServerContext::checkApiKey(const httplib::Request& request, httplib::Response& response) const {
  std::string key = request.get_header_value("apikey");
  if (key.empty() && request.has_param("apikey")) key = request.get_param_value("apikey");
  if (key.empty()) {
    sendJson(
        response, 401,
        {{"message", "No API key found in request"}, {"hint", "No `apikey` request header or url param was found."}});
    return false;
  }
  if (!constantTimeEquals(key, anonKey)) {
    sendJson(response, 401, {{"message", "Invalid API key"}, {"hint", "Double check your `anon` API key."}});
    return false;
  }
  return true;
}

Caller ServerContext::caller(const httplib::Request& request) {
  Caller caller;
  std::string token = bearerToken(request);
  if (token.empty() || constantTimeEquals(token, anonKey)) return caller;
  TokenSigner::Problem problem;
  std::optional<Json> claims = signer.verify(token, nowSeconds(), problem);
  caller.status = Caller::Status::invalid;
  if (!claims) {
    caller.expired = problem == TokenSigner::Problem::expired;
    caller.problem = problem == TokenSigner::Problem::expired        ? "JWT expired"
                     : problem == TokenSigner::Problem::badSignature ? "invalid JWT: signature is invalid"
                                                                     : "invalid JWT: token is malformed";
    return caller;
  }
  // Only this server signs tokens, but a claim of another type must still end in a refusal.
  auto claim = [&claims](const char* name) {
    auto it = claims->find(name);
    return it != claims->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (claim("role") == "anon") {
    caller.status = Caller::Status::anonymous;
    return caller;
  }
  std::string sub = claim("sub");
  std::string sessionId = claim("session_id");
  if (claim("role") != "authenticated" || sub.empty() || sessionId.empty()) {
    caller.problem = "invalid JWT: missing claims";
    return caller;
  }
  // A signed-out session ends its access tokens too, not only its refresh token.
  if (!state.sessionExists(sessionId)) {
    caller.problem = "invalid JWT: session has ended";
    return caller;
  }
  auto user = state.userById(sub);
  if (!user) {
    caller.problem = "invalid JWT: user not found";
    return caller;
  }
  caller.status = Caller::Status::user;
  caller.userId = sub;
  caller.email = user->email;
  caller.sessionId = sessionId;
  return caller;
}

std::string ServerContext::siteUrl() const { return options.siteUrl.empty() ? baseUrl + "/" : options.siteUrl; }

std::string ServerContext::allowedRedirect(const std::string& requested) const {
  if (requested.empty()) return siteUrl();
  size_t colon = requested.find(':');
  if (colon == std::string::npos || colon == 0) return siteUrl();
  std::string scheme = lowercase(requested.substr(0, colon));
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return siteUrl();
  }
  for (char c : requested) {
    if (static_cast<unsigned char>(c) < 0x21 || c == '"' || c == '<' || c == '>' || c == '\\') return siteUrl();
  }
  if (scheme == "http") return isLoopbackHttp(requested.substr(colon + 1)) ? requested : siteUrl();
  // The program's own scheme is a setting, so any private scheme is allowed; schemes that
  // run or read something in the browser are not.
  static const char* const kRefused[] = {"https", "javascript", "data", "file", "vbscript",
                                         "about", "blob",       "ftp",  "ws",   "wss"};
  for (const char* refused : kRefused) {
    if (scheme == refused) return siteUrl();
  }
  return requested;
}

std::string ServerContext::accessToken(const UserRecord& user, const std::string& sessionId) const {
  int64_t now = nowSeconds();
  Json claims = {{"aud", "authenticated"},
                 {"exp", now + options.accessTokenSeconds},
                 {"iat", now},
                 {"iss", baseUrl + "/auth/v1"},
                 {"sub", user.id},
                 {"email", user.email},
                 {"role", "authenticated"},
                 {"session_id", sessionId},
                 {"is_anonymous", false}};
  return signer.sign(claims);
}

Json ServerContext::issueSession(const UserRecord& user) {
  std::string sessionId = randomUuid();
  std::string refresh = randomToken(24);
  int64_t now = nowMicros();
  state.createSession(sessionId, user.id, now);
  state.addRefreshToken(RefreshTokenRecord{sha256Hex(refresh), sessionId, user.id, false}, now);
  int64_t nowSec = now / 1'000'000;
  return Json{{"access_token", accessToken(user, sessionId)},
              {"token_type", "bearer"},
              {"expires_in", options.accessTokenSeconds},
              {"expires_at", nowSec + options.accessTokenSeconds},
              {"refresh_token", refresh},
              {"user", userJson(user)}};
}

Json ServerContext::userJson(const UserRecord& user) const {
  auto time = [](const std::optional<int64_t>& micros) {
    auto text = optionalTime(micros);
    return text ? Json(*text) : Json(nullptr);
  };
  Json identity = {{"identity_id", user.id},
                   {"id", user.id},
                   {"user_id", user.id},
                   {"identity_data", {{"email", user.email}, {"sub", user.id}}},
                   {"provider", "email"},
                   {"created_at", formatTimestampZ(user.createdAt)},
                   {"updated_at", formatTimestampZ(user.updatedAt)}};
  return Json{{"id", user.id},
              {"aud", "authenticated"},
              {"role", "authenticated"},
              {"email", user.email},
              {"email_confirmed_at", time(user.emailConfirmedAt)},
              {"phone", ""},
              {"confirmation_sent_at", time(user.confirmationSentAt)},
              {"recovery_sent_at", time(user.recoverySentAt)},
              {"confirmed_at", time(user.emailConfirmedAt)},
              {"last_sign_in_at", time(user.lastSignInAt)},
              {"app_metadata", {{"provider", "email"}, {"providers", {"email"}}}},
              {"user_metadata", user.userMetadata},
              {"identities", Json::array({identity})},
              {"created_at", formatTimestampZ(user.createdAt)},
              {"updated_at", formatTimestampZ(user.updatedAt)},
              {"is_anonymous", false}};
}

void ServerContext::sendMail(const std::string& to, const std::string& type, const std::string& link) {
  {
    std::lock_guard lock(outboxMutex_);
    outbox_.push_back(SentMail{nextMailId_++, to, type, link, nowMicros()});
    while (outbox_.size() > kOutboxLimit) outbox_.pop_front();
  }
  log("mail: " + type + " link for " + to + (options.dev ? " (open it from the e-mails page)" : ""));
}

std::vector<SentMail> ServerContext::mails() const {
  std::lock_guard lock(outboxMutex_);
  return std::vector<SentMail>(outbox_.begin(), outbox_.end());
}

void sendJson(httplib::Response& response, int status, const Json& body) {
  response.status = status;
  response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void sendAuthError(httplib::Response& response, int status, const std::string& errorCode, const std::string& message) {
  sendJson(response, status, {{"code", status}, {"error_code", errorCode}, {"msg", message}});
}

void sendRestError(httplib::Response& response, int status, const std::string& code, const std::string& message,
                   const std::string& details) {
  sendJson(
      response, status,
      {{"code", code}, {"details", details.empty() ? Json() : Json(details)}, {"hint", nullptr}, {"message", message}});
}

void sendStorageError(httplib::Response& response, int status, const std::string& error, const std::string& message) {
  sendJson(response, status, {{"statusCode", std::to_string(status)}, {"error", error}, {"message", message}});
}

namespace {

// The two lower-case hexadecimal digits of a byte.
std::string hexByte(unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  return {kHex[byte >> 4], kHex[byte & 15]};
}

}  // namespace

bool refuseTextThatIsNotUtf8(const httplib::Request& request, httplib::Response& response) {
  std::optional<char> bad;
  bool inPath = false;
  if (const std::optional<size_t> at = firstNonUtf8Byte(request.path)) {
    bad = request.path[*at];
    inPath = true;
  }
  for (auto it = request.params.begin(); !bad && it != request.params.end(); ++it) {
    for (const std::string* text : {&it->first, &it->second}) {
      if (const std::optional<size_t> at = firstNonUtf8Byte(*text)) {
        bad = (*text)[*at];
        break;
      }
    }
  }
  if (!bad) return false;
  const std::string shown = "0x" + hexByte(static_cast<unsigned char>(*bad));
  const std::string& path = request.path;
  if (path.rfind("/rest/v1/", 0) == 0) {
    sendRestError(response, 400, "22021", "invalid byte sequence for encoding \"UTF8\": " + shown);
  } else if (path.rfind("/storage/v1/", 0) == 0) {
    if (inPath) {
      sendStorageError(response, 400, "InvalidKey", "Invalid key: the name is not valid UTF-8 (byte " + shown + ")");
    } else {
      sendStorageError(response, 400, "InvalidRequest", "The query is not valid UTF-8 (byte " + shown + ").");
    }
  } else if (path.rfind("/auth/v1/", 0) == 0) {
    sendAuthError(response, 400, "validation_failed", "The request is not valid UTF-8 (byte " + shown + ").");
  } else {
    sendJson(response, 400, {{"code", 400}, {"message", "The request is not valid UTF-8 (byte " + shown + ")."}});
  }
  return true;
}

std::string escapedLogLine(std::string_view line) {
  const auto escape = [](unsigned char c, std::string& out) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += "\\x" + hexByte(c);
    }
  };
  std::string out;
  out.reserve(line.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  for (size_t at = 0; at < line.size();) {
    const unsigned char c = bytes[at];
    const size_t length = utf8SequenceLength(bytes + at, line.size() - at);
    // C1 controls (U+0080 to U+009F) steer terminals as the C0 ones do.
    const bool c1 = length == 2 && c == 0xC2 && bytes[at + 1] < 0xA0;
    if (length == 0 || c1 || c < 0x20 || c == 0x7F || c == '\\') {
      const size_t escaped = c1 ? 2 : 1;
      for (size_t k = 0; k < escaped; ++k) escape(bytes[at + k], out);
      at += escaped;
    } else {
      out.append(line.substr(at, length));
      at += length;
    }
  }
  return out;
}

std::string urlEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string withQuery(const std::string& url, const std::vector<std::pair<std::string, std::string>>& parameters) {
  size_t hash = url.find('#');
  std::string base = url.substr(0, hash);
  std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
  for (const auto& [name, value] : parameters) {
    base += base.find('?') == std::string::npos ? '?' : '&';
    base += urlEncode(name) + "=" + urlEncode(value);
  }
  return base + fragment;
}

}  // namespace quellix::standin
