#include "core/backend/functions_client.h"

#include "core/backend/auth_client.h"
#include "core/backend/url_text.h"

namespace quellix {

Json FunctionResponse::json() const {
  if (body.empty()) return nullptr;
  Json parsed = parseJsonOrDiscarded(body);
  return parsed.is_discarded() ? Json(nullptr) : parsed;
}

FunctionResponse FunctionsClient::invoke(const std::string& name, const Json& body, const std::string& accessToken,
                                         std::optional<std::chrono::milliseconds> timeout) {
  BackendHttp::Call call;
  call.service = BackendError::Service::functions;
  call.method = "POST";
  call.path = "/functions/v1/" + url::encodeComponent(name);
  call.bearer = accessToken.empty() ? auth_.accessTokenForCall() : accessToken;
  call.headers.emplace_back("Content-Type", "application/json");
  call.body = body.dump();
  call.timeout = timeout;
  HttpResponse response = http_.sendExpectingSuccess(call);
  return FunctionResponse{response.status, response.body};
}

}  // namespace quellix
