#include "backend/token_signer.h"

#include "backend/request_body.h"
#include "backend/server_crypto.h"

namespace quellix::standin {

std::string TokenSigner::sign(const Json& claims) const {
  static const std::string header = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
  std::string body = header + "." + base64UrlEncode(claims.dump());
  return body + "." + base64UrlEncode(hmacSha256(secret_, body));
}

std::optional<Json> TokenSigner::verify(const std::string& token, int64_t nowSeconds, Problem& problem) const {
  problem = Problem::malformed;
  size_t first = token.find('.');
  size_t second = first == std::string::npos ? std::string::npos : token.find('.', first + 1);
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) return std::nullopt;
  std::string headerText, claimsText, signature;
  if (!base64UrlDecode(std::string_view(token).substr(0, first), headerText) ||
      !base64UrlDecode(std::string_view(token).substr(first + 1, second - first - 1), claimsText) ||
      !base64UrlDecode(std::string_view(token).substr(second + 1), signature)) {
    return std::nullopt;
  }
  // The header is read before the signature is checked: whatever it holds must end in a refusal.
  Json header = parseBody(headerText);
  auto alg = header.is_object() ? header.find("alg") : header.end();
  // Only our own algorithm: a token naming "none" or another one is refused outright.
  if (!header.is_object() || alg == header.end() || *alg != "HS256") return std::nullopt;
  if (!constantTimeEquals(signature, hmacSha256(secret_, std::string_view(token).substr(0, second)))) {
    problem = Problem::badSignature;
    return std::nullopt;
  }
  Json claims = parseBody(claimsText);
  if (!claims.is_object()) return std::nullopt;
  if (auto exp = claims.find("exp"); exp != claims.end()) {
    if (!exp->is_number() || exp->get<double>() <= static_cast<double>(nowSeconds)) {
      problem = Problem::expired;
      return std::nullopt;
    }
  }
  problem = Problem::none;
  return claims;
}

}  // namespace quellix::standin
