/*
 * Checks the stored text of PINs and recovery codes, built as prefix, iteration count, salt and
 * key joined by '$', from hashing through verification. Verification reports a match and, for the
 * older unsalted SHA-256 form, a replacement text in the current form. preparePinKey and
 * PinCheckPreparation derive the key ahead of the check, and verifyPin uses such a key only when
 * both the PIN and the stored text agree. Many cases rest on a published PBKDF2 vector, so they do
 * not depend on what hashPin produces.
 */
#include "core/identity/pin_credential_hash.h"
#include "core/identity/pin_check_preparation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>

#include "core/crypto/base64.h"
#include "core/crypto/hex.h"
#include "core/crypto/sha256.h"

namespace quellix {
namespace {

// PBKDF2-HMAC-SHA256("passwd", "salt", 1 iteration), first 32 bytes (RFC 7914 test vector).
constexpr char kPasswdKeyHex[] = "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5";

std::string b64url(const crypto::Bytes& bytes, bool pad = true) { return crypto::base64UrlEncode(bytes, pad); }
// The count is text so that tests can put in values that are no number. The key is the one for a
// single iteration whatever the count says, so a text with another count must not match "passwd".
std::string passwdText(const std::string& prefix, const std::string& count, bool pad = true) {
  return prefix + "$" + count + "$" + b64url(crypto::toBytes("salt"), pad) + "$" +
         b64url(crypto::hexDecode(kPasswdKeyHex), pad);
}
// The older form: the bare hex SHA-256 of the secret, 64 digits with no prefix, count or salt.
std::string legacyHex(const std::string& secret) { return crypto::hexEncode(crypto::sha256(crypto::asBytes(secret))); }
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(PinCredentialHash, PinHashTextHasItsFormAndEachHashIsFreshlySalted) {
  const std::string first = hashPin("4821");
  const std::string second = hashPin("4821");
  // 25 characters of prefix and count with their '$' signs, 24 for a 16-byte salt in padded
  // base64, one more '$', and 44 for the 32-byte key make 94.
  ASSERT_EQ(first.size(), 94u);
  EXPECT_EQ(first.substr(0, 25), "pin.pbkdf2-sha256$120000$");
  EXPECT_EQ(first.substr(25, 24).substr(22), "==");
  EXPECT_EQ(first[49], '$');
  EXPECT_EQ(first.back(), '=');
  // The salt differs each time, so two texts for the same PIN cannot be compared with each other;
  // only verifyPin can tell that they belong together.
  EXPECT_NE(first, second);

  const auto a = verifyPin("4821", first);
  EXPECT_TRUE(a.matched);
  EXPECT_FALSE(a.upgradedHash.has_value());
  EXPECT_TRUE(verifyPin("4821", second).matched);
  EXPECT_FALSE(verifyPin("4822", first).matched);
}

TEST(PinCredentialHash, RecoveryCodeHashTextHasItsForm) {
  const std::string text = hashRecoveryCodeNormalized("ABCDEFGHJKMN");
  // One less than for a PIN, because the prefix "rc" is one letter shorter than "pin" and the
  // count also has six digits.
  ASSERT_EQ(text.size(), 93u);
  EXPECT_EQ(text.substr(0, 24), "rc.pbkdf2-sha256$100000$");
  EXPECT_TRUE(verifyRecoveryCodeNormalized("ABCDEFGHJKMN", text).matched);
}

TEST(PinCredentialHash, KindsDoNotAcceptEachOther) {
  // Both texts hold the right key for "passwd", so the prefix alone causes the refusal. The last
  // check shows the same recovery text accepted by its own verifier.
  EXPECT_FALSE(verifyRecoveryCodeNormalized("passwd", passwdText("pin.pbkdf2-sha256", "1")).matched);
  EXPECT_FALSE(verifyPin("passwd", passwdText("rc.pbkdf2-sha256", "1")).matched);
  EXPECT_TRUE(verifyRecoveryCodeNormalized("passwd", passwdText("rc.pbkdf2-sha256", "1")).matched);
}

TEST(PinCredentialHash, StoredCountIsTheOneUsedAndIsNotRewritten) {
  const auto outcome = verifyPin("passwd", passwdText("pin.pbkdf2-sha256", "1"));
  EXPECT_TRUE(outcome.matched);
  // A count of 1 is far below the 120000 that hashPin writes, yet no replacement is offered: a
  // salted text keeps the count it has.
  EXPECT_FALSE(outcome.upgradedHash.has_value());
  EXPECT_FALSE(verifyPin("passwd", passwdText("pin.pbkdf2-sha256", "2")).matched);
}

// A key derived ahead is taken only for the PIN and the stored text it was made for; the older
// unsalted form is never prepared.
TEST(PinCredentialHash, APreparedKeyServesOnlyItsOwnPinAndStoredText) {
  const std::string stored = passwdText("pin.pbkdf2-sha256", "1");
  const auto prepared = preparePinKey("passwd", stored);
  ASSERT_NE(prepared, nullptr);
  EXPECT_TRUE(verifyPin("passwd", stored, prepared.get()).matched);
  // The prepared key does not fit here, so the answer must come from this PIN itself. Using the
  // key anyway would accept a wrong PIN.
  EXPECT_FALSE(verifyPin("passwe", stored, prepared.get()).matched);
  EXPECT_FALSE(verifyPin("passwd", passwdText("pin.pbkdf2-sha256", "2"), prepared.get()).matched);

  // The prepared key is what decides when it fits, and is ignored when it does not.
  PreparedPinKey wrong;
  wrong.pin = "passwd";
  wrong.stored = stored;
  wrong.key = crypto::Bytes(32, 0);
  // PIN and stored text both fit, so the planted key is compared in place of a fresh derivation,
  // and even the right PIN is refused.
  EXPECT_FALSE(verifyPin("passwd", stored, &wrong).matched);
  // Without padding the text carries the same salt and key but is a different string. Fitting goes
  // by the exact text, so the planted key is ignored and the PIN matches again.
  wrong.stored = passwdText("pin.pbkdf2-sha256", "1", false);
  EXPECT_TRUE(verifyPin("passwd", stored, &wrong).matched);

  const std::string legacy = crypto::hexEncode(crypto::sha256(crypto::asBytes("1234")));
  // A null result means there is nothing to derive ahead, both for the unsalted form and for a
  // text that cannot be read.
  EXPECT_EQ(preparePinKey("1234", legacy), nullptr);
  EXPECT_EQ(preparePinKey("1234", "damaged"), nullptr);
}

// The check takes what the worker derived, waits for a worker already deriving, and otherwise
// derives on its own: a worker that starts after the check, or after the field closed, does nothing.
TEST(PinCheckPreparationTest, TheCheckTakesWaitsForOrStopsTheWorker) {
  const std::string stored = passwdText("pin.pbkdf2-sha256", "1");
  {
    PinCheckPreparation ran("passwd", stored);
    // Run on this thread, so the key is finished before take() asks for it.
    ran.run();
    const auto key = ran.take("passwd", stored);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(verifyPin("passwd", stored, key.get()).matched);
  }
  {
    PinCheckPreparation otherPin("passwd", stored);
    otherPin.run();
    // Null tells the caller to derive the key itself; the finished key for the other PIN is not
    // handed out.
    EXPECT_EQ(otherPin.take("passwe", stored), nullptr);
  }
  // cancel() and an early take() both end the preparation. The take() returns null at once instead
  // of waiting for a worker that has not begun, and started() staying false shows that the later
  // run() derived nothing.
  for (const bool closed : {false, true}) {
    PinCheckPreparation late("passwd", stored);
    if (closed) {
      late.cancel();
    } else {
      EXPECT_EQ(late.take("passwd", stored), nullptr);
    }
    late.run();
    EXPECT_FALSE(late.started());
  }
  {
    // A derivation long enough to be caught running.
    const std::string slow = hashPin("2580");
    PinCheckPreparation running("2580", slow);
    std::thread worker([&] { running.run(); });
    while (!running.started()) std::this_thread::yield();
    // take() has to wait for the derivation in progress. Should the worker finish first, the key
    // is simply ready, so the result does not depend on timing.
    const auto key = running.take("2580", slow);
    // The worker holds a reference to running, so it must be joined before this block ends.
    worker.join();
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(verifyPin("2580", slow, key.get()).matched);
  }
}

TEST(PinCredentialHash, UnpaddedFieldsStillDecode) {
  EXPECT_TRUE(verifyPin("passwd", passwdText("pin.pbkdf2-sha256", "1", false)).matched);
}

TEST(PinCredentialHash, DamagedStoredTextsAreNeverMatched) {
  const std::string salt = b64url(crypto::toBytes("salt"));
  const std::string key = b64url(crypto::hexDecode(kPasswdKeyHex));
  // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, the count the key was made with, and
  // would match. Base64 lengths of 5 and 41 leave one symbol after the groups of four, and its 6
  // bits cannot fill a byte. The 43 stars and one '=' keep the proper length of 44, so only the
  // characters are wrong.
  const struct {
    const char* what;
    std::string stored;
  } cases[] = {
      {"empty", ""},
      {"count zero", passwdText("pin.pbkdf2-sha256", "0")},
      {"count negative", passwdText("pin.pbkdf2-sha256", "-1")},
      {"count not a number", passwdText("pin.pbkdf2-sha256", "abc")},
      {"count empty", passwdText("pin.pbkdf2-sha256", "")},
      {"count past 32 bits", passwdText("pin.pbkdf2-sha256", "4294967297")},
      {"unknown prefix", passwdText("pin.pbkdf2-sha512", "1")},
      {"one field too many", passwdText("pin.pbkdf2-sha256", "1") + "$"},
      {"one field too few", "pin.pbkdf2-sha256$1$" + key},
      {"empty salt", "pin.pbkdf2-sha256$1$$" + key},
      {"salt length leaves one over", "pin.pbkdf2-sha256$1$" + salt.substr(0, 5) + "$" + key},
      {"key length leaves one over", "pin.pbkdf2-sha256$1$" + salt + "$" + key.substr(0, 41)},
      {"key too short", "pin.pbkdf2-sha256$1$" + salt + "$" + b64url(crypto::Bytes(31, 7))},
      {"key not base64", "pin.pbkdf2-sha256$1$" + salt + "$" + std::string(43, '*') + "="},
      {"upper-case hex is not the older form", upper(legacyHex("passwd"))},
      {"63 hex digits", legacyHex("passwd").substr(1)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(verifyPin("passwd", c.stored).matched) << c.what;
  }
}

TEST(PinCredentialHash, OlderFormMatchesOnceAndIsReplacedByTheCurrentForm) {
  const auto outcome = verifyPin("1234", legacyHex("1234"));
  ASSERT_TRUE(outcome.matched);
  // The plain PIN is at hand only during a successful check, so that is when the salted text is
  // made. It is returned for the caller to store.
  ASSERT_TRUE(outcome.upgradedHash.has_value());
  EXPECT_EQ(outcome.upgradedHash->substr(0, 25), "pin.pbkdf2-sha256$120000$");
  const auto again = verifyPin("1234", *outcome.upgradedHash);
  EXPECT_TRUE(again.matched);
  EXPECT_FALSE(again.upgradedHash.has_value());

  const auto wrong = verifyPin("1235", legacyHex("1234"));
  EXPECT_FALSE(wrong.matched);
  // A wrong PIN must not yield a replacement, because storing it would make the wrong PIN the
  // valid one.
  EXPECT_FALSE(wrong.upgradedHash.has_value());

  // The replacement keeps its kind: a recovery code gets the "rc" prefix, which verifyPin refuses.
  const auto code = verifyRecoveryCodeNormalized("ABCDEFGHJKMN", legacyHex("ABCDEFGHJKMN"));
  ASSERT_TRUE(code.matched);
  EXPECT_EQ(code.upgradedHash->substr(0, 17), "rc.pbkdf2-sha256$");
}

}  // namespace
}  // namespace quellix
