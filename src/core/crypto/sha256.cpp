#include "core/crypto/sha256.h"

#include <openssl/evp.h>

#include "core/util/error.h"

namespace quellix::crypto {

Bytes sha256(ByteView data) {
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw Error("The cryptography library failed to compute a digest.");
  }
  digest.resize(length);
  return digest;
}

}  // namespace quellix::crypto
