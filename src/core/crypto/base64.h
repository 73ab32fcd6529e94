#pragma once

#include <string>
#include <string_view>

#include "core/crypto/bytes.h"

namespace quellix::crypto {

// Standard base64 ("+" and "/", padded with "=").
std::string base64Encode(ByteView data);
// Strict: only the standard alphabet, length a multiple of 4, padding only at the end,
// no white space. Throws quellix::Error otherwise.
Bytes base64Decode(std::string_view text);
// The same over `text` itself, which ends up holding the bytes: for data too large to hold
// twice. On failure `text` holds part of each and must be thrown away.
void base64DecodeInPlace(std::string& text);

// URL-safe base64 ("-" and "_"), unpadded unless asked (tokens, PKCE verifiers).
std::string base64UrlEncode(ByteView data, bool pad = false);
// Accepts the URL-safe alphabet with or without correct padding. Throws quellix::Error otherwise.
Bytes base64UrlDecode(std::string_view text);

}  // namespace quellix::crypto
