#pragma once

#include <string>
#include <string_view>

#include "core/crypto/bytes.h"
#include "core/storage/backup_document.h"

namespace quellix::fuzz {

// The account every seed backup belongs to and every fuzzed import is made for.
inline constexpr const char* kOwner = "fuzz-user";

// The installation key of the fuzzed envelopes: fixed, so that a seed sealed once opens on
// every run and the fuzzer can explore what lies inside.
crypto::ByteView backupKey();

// base64(nonce || ciphertext || tag) of `document` under backupKey(), with a fixed nonce so that
// the same document always gives the same bytes.
std::string sealForFuzzing(std::string_view document);

// Reads a backup file's bytes as the import does before it touches the database: UTF-8 check,
// JSON decoding with the records converted on the way, the envelope opened under backupKey(),
// the ownership, version and required-array checks, then the conversion errors. A refusal is a
// quellix::Error like the import's own.
void readBackup(std::string_view bytes);

// Runs `step`, letting a quellix::Error through as the expected outcome of bad input. Anything
// else escaping a reader (a library exception with no sentence for the user) stops the run.
template <typename F>
void expectOnlyQuellixErrors(F&& step);

// Aborts with the exception's text: the fuzzer records the input that caused it.
[[noreturn]] void unexpectedException(const char* what);

template <typename F>
void expectOnlyQuellixErrors(F&& step) {
  try {
    step();
  } catch (const Error&) {
  } catch (const std::exception& e) {
    unexpectedException(e.what());
  } catch (...) {
    unexpectedException("an exception that is not a std::exception");
  }
}

}  // namespace quellix::fuzz
