#pragma once

#include <string>

namespace quellix::pkce {

// A random code verifier: 64 characters from the unreserved URL alphabet.
std::string generateCodeVerifier();
// The S256 challenge of a verifier: base64url (no padding) of its SHA-256 digest.
std::string codeChallenge(const std::string& verifier);

}  // namespace quellix::pkce
