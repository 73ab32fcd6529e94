#pragma once

#include <cstdint>
#include <string>

#include "backend/server_records.h"

namespace quellix::standin {

// Signs and checks compact HS256 tokens ("header.claims.signature", base64url).
class TokenSigner {
 public:
  enum class Problem { none, malformed, badSignature, expired };

  explicit TokenSigner(std::string secret) : secret_(std::move(secret)) {}

  std::string sign(const Json& claims) const;
  // The claims of a token signed with this secret; `problem` says why none came back.
  // A token with an "exp" claim at or before `nowSeconds` is expired.
  std::optional<Json> verify(const std::string& token, int64_t nowSeconds, Problem& problem) const;

 private:
  std::string secret_;
};

}  // namespace quellix::standin
