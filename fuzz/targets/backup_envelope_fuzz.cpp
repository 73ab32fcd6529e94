// The encrypted form of a backup. The first byte picks what the rest is:
//  - even: the envelope file itself, so the marker, the owner, the base64 text and the sealed
//    bytes' length and tag are what get mutated;
//  - odd: a document sealed here under the fuzzing key (the fuzzer cannot forge a tag), with
//    the envelope's outer owner chosen by the second byte (the importing account, null,
//    another account, or absent), so that what lies behind the tag is reached as well.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/storage/backup_crypto.h"
#include "support/fuzz_backup.h"

namespace {

std::string sealedEnvelope(uint8_t ownerChoice, std::string_view document) {
  using namespace quellix;
  const Json owners[] = {Json(fuzz::kOwner), Json(nullptr), Json("someone-else")};
  Json envelope = encryptedBackupWrapper(owners[ownerChoice % 3], fuzz::sealForFuzzing(document));
  if (ownerChoice % 4 == 3) envelope.erase("exportedForUserId");
  return envelope.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    quellix::fuzz::expectOnlyQuellixErrors([&] { quellix::fuzz::readBackup(rest); });
  } else {
    const std::string file = sealedEnvelope(data[1], rest.substr(1));
    quellix::fuzz::expectOnlyQuellixErrors([&] { quellix::fuzz::readBackup(file); });
  }
  return 0;
}
