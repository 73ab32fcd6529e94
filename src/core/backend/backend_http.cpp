#include "core/backend/backend_http.h"

#include <utility>

#include "core/backend/auth_error.h"
#include "core/backend/transport_error.h"
#include "core/util/json.h"

namespace quellix {

namespace {

std::string reasonPhrase(const HttpResponse& response) {
  if (!response.reason.empty()) return response.reason;
  switch (response.status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 406:
      return "Not Acceptable";
    case 409:
      return "Conflict";
    case 413:
      return "Payload Too Large";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}

std::string textField(const Json& json, const char* key) {
  if (!json.is_object()) return {};
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

std::string firstText(const Json& json, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    std::string value = textField(json, key);
    if (!value.empty()) return value;
  }
  return {};
}

// "reset-organization-v4" from "/functions/v1/reset-organization-v4?x".
std::string functionName(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  return name.substr(0, name.find('?'));
}

const char* serviceName(BackendError::Service service) {
  switch (service) {
    case BackendError::Service::auth:
      return "authentication";
    case BackendError::Service::rest:
      return "table";
    case BackendError::Service::storage:
      return "storage";
    case BackendError::Service::functions:
      return "function";
  }
  return "";
}

}  // namespace

BackendHttp::BackendHttp(BackendConfig config, std::shared_ptr<HttpTransport> transport)
    : config_(std::move(config)), transport_(std::move(transport)) {
  while (!config_.url.empty() && config_.url.back() == '/') config_.url.pop_back();
}

HttpResponse BackendHttp::send(const Call& call) const {
  HttpRequest request;
  request.method = call.method;
  request.url = config_.url + call.path;
  request.connectTimeout = config_.connectTimeout;
  request.totalTimeout = call.timeout.value_or(config_.requestTimeout);
  request.headers.emplace_back("apikey", config_.anonKey);
  request.headers.emplace_back("Authorization", "Bearer " + (call.bearer.empty() ? config_.anonKey : call.bearer));
  request.headers.emplace_back("X-Client-Info", "quellix-ledger");
  for (const auto& header : call.headers) request.headers.push_back(header);
  request.body = call.body;
  try {
    return transport_->send(request);
  } catch (const TransportError& error) {
    auto kind = error.timedOut() ? BackendError::Kind::timeout : BackendError::Kind::network;
    throw BackendError(error.what(), call.service, kind);
  }
}

HttpResponse BackendHttp::sendExpectingSuccess(const Call& call) const {
  HttpResponse response = send(call);
  if (response.status < 200 || response.status > 299) throwReplyError(call, response);
  return response;
}

void BackendHttp::throwReplyError(const Call& call, const HttpResponse& response) const {
  Json json = parseJsonOrDiscarded(response.body);
  const int status = response.status;
  const std::string reason = reasonPhrase(response);
  std::string fallback = "The " + std::string(serviceName(call.service)) + " service answered with status " +
                         std::to_string(status) + (reason.empty() ? "" : " (" + reason + ")") + ".";
  switch (call.service) {
    case BackendError::Service::auth: {
      // Newer servers send {"code", "error_code", "msg"}; older ones {"error", "error_description"}.
      std::string message = firstText(json, {"msg", "message", "error_description", "error"});
      std::string code = textField(json, "error_code");
      if (code.empty() && !textField(json, "error_description").empty()) code = textField(json, "error");
      throw AuthError(message.empty() ? fallback : message, BackendError::Kind::reply, status, code, response.body);
    }
    case BackendError::Service::rest: {
      std::string message = firstText(json, {"message", "msg", "error"});
      throw BackendError(message.empty() ? fallback : message, call.service, BackendError::Kind::reply, status,
                         textField(json, "code"), response.body);
    }
    case BackendError::Service::storage: {
      std::string message = firstText(json, {"message", "error"});
      throw BackendError(message.empty() ? fallback : message, call.service, BackendError::Kind::reply, status,
                         textField(json, "error"), response.body);
    }
    case BackendError::Service::functions: {
      std::string body = json.is_discarded() ? response.body : json.dump();
      std::string message = "The function " + functionName(call.path) + " failed with status " +
                            std::to_string(status) + (reason.empty() ? "" : " (" + reason + ")") +
                            (body.empty() ? "." : ": " + body);
      throw BackendError(message, call.service, BackendError::Kind::reply, status, firstText(json, {"code"}),
                         response.body);
    }
  }
  throw BackendError(fallback, call.service, BackendError::Kind::reply, status, {}, response.body);
}

}  // namespace quellix
