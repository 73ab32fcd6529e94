#include "core/storage/backup_crypto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/crypto/base64.h"
#include "core/crypto/random.h"
#include "core/platform/memory_secure_store.h"

namespace quellix {
namespace {

Json sampleDocument() {
  return parseJson(R"({"version":1,"timestamp":"2024-06-15T10:30:00.000","exportedForUserId":"u1",
                       "organizations":[{"name":"Himal Traders"}],"profiles":[]})");
}

TEST(BackupCryptoTest, SealingTwiceGivesTwoPayloadsThatBothOpen) {
  MemorySecureStore store;
  const Json doc = sampleDocument();
  const Json first = buildEncryptedBackupWrapper(store, doc);
  const Json second = buildEncryptedBackupWrapper(store, doc);
  EXPECT_NE(first["payload"], second["payload"]);
  EXPECT_EQ(decryptBackupWrapper(store, first), doc);
  EXPECT_EQ(decryptBackupWrapper(store, second), doc);
  EXPECT_EQ(first.dump().rfind(
                R"({"quellix_encrypted_backup":true,"wrapper_version":1,"exportedForUserId":"u1","payload":")", 0),
            0u);

  // nonce (12) + ciphertext (as long as the text) + tag (16)
  EXPECT_EQ(crypto::base64Decode(first["payload"].get<std::string>()).size(), 12 + doc.dump().size() + 16);
}

// A payload written piece by piece is the base64 of nonce, ciphertext and tag as a whole,
// whatever the pieces' lengths do to the groups of three bytes base64 encodes.
TEST(BackupCryptoTest, APayloadWrittenInPiecesOpensToTheWholeText) {
  MemorySecureStore store;
  const crypto::Bytes key = loadOrCreateAes256Key(store);
  const std::string text = sampleDocument().dump();
  const std::vector<std::vector<size_t>> splits = {{}, {0, 0}, {1}, {2}, {3}, {1, 1, 1, 1}, {5, 7, 2, 0, 11}, {text.size()}};
  for (const auto& lengths : splits) {
    SCOPED_TRACE(::testing::PrintToString(lengths));
    std::string payload;
    BackupPayloadWriter writer(key, [&](std::string_view piece) { payload += piece; });
    size_t at = 0;
    for (size_t length : lengths) {
      writer.append(std::string_view(text).substr(at, length));
      at += std::min(length, text.size() - at);
    }
    writer.append(std::string_view(text).substr(at));
    writer.finish();
    EXPECT_EQ(payload.size() % 4, 0u);
    EXPECT_EQ(openBackupPayloadText(key, encryptedBackupWrapper(Json("u1"), payload)), text);
  }
  std::string empty;
  BackupPayloadWriter nothing(key, [&](std::string_view piece) { empty += piece; });
  nothing.finish();
  EXPECT_EQ(openBackupPayloadText(key, encryptedBackupWrapper(Json("u1"), empty)), "");
}

TEST(BackupCryptoTest, AnyAlteredByteFailsToOpen) {
  MemorySecureStore store;
  const Json envelope = buildEncryptedBackupWrapper(store, sampleDocument());
  const crypto::Bytes sealed = crypto::base64Decode(envelope["payload"].get<std::string>());
  for (size_t index : {size_t{0}, size_t{11}, size_t{12}, sealed.size() / 2, sealed.size() - 1}) {
    crypto::Bytes altered = sealed;
    altered[index] ^= 0x80;
    Json copy = envelope;
    copy["payload"] = crypto::base64Encode(altered);
    EXPECT_THROW(decryptBackupWrapper(store, copy), Error) << index;
  }
  Json shortPayload = envelope;
  shortPayload["payload"] = crypto::base64Encode(crypto::Bytes(27, 0));
  EXPECT_THROW(decryptBackupWrapper(store, shortPayload), Error);
  Json notBase64 = envelope;
  notBase64["payload"] = "***";
  EXPECT_THROW(decryptBackupWrapper(store, notBase64), Error);
}

TEST(BackupCryptoTest, FormatErrorsOfTheEnvelope) {
  MemorySecureStore store;
  for (const Json& payload : {Json(nullptr), Json(""), Json(42)}) {
    Json envelope = buildEncryptedBackupWrapper(store, sampleDocument());
    envelope["payload"] = payload;
    try {
      decryptBackupWrapper(store, envelope);
      ADD_FAILURE() << payload;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Encrypted backup is missing payload.");
    }
  }
  // A sealed text that is JSON but not an object.
  const crypto::Bytes key = loadOrCreateAes256Key(store);
  const Json list = encryptedBackupWrapper(Json("u1"), sealBackupPayload(key, "[1,2]"));
  try {
    decryptBackupWrapper(store, list);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Decrypted backup is not a JSON object.");
  }
}

TEST(BackupCryptoTest, TheKeyIsCreatedOnceAndKeptInTheSecureStore) {
  MemorySecureStore store;
  const crypto::Bytes key = loadOrCreateAes256Key(store);
  ASSERT_EQ(key.size(), 32u);
  EXPECT_EQ(crypto::base64Decode(*store.read(kBackupKeyName)), key);
  EXPECT_EQ(loadOrCreateAes256Key(store), key);
  EXPECT_STREQ(kBackupKeyName, "oftwimc_rmpxac_pup472_ynb_f9");

  // A key of the wrong length is replaced; text that is not base64 is an error and stays.
  store.write(kBackupKeyName, crypto::base64Encode(crypto::randomBytes(16)));
  const crypto::Bytes replaced = loadOrCreateAes256Key(store);
  EXPECT_EQ(replaced.size(), 32u);
  EXPECT_EQ(crypto::base64Decode(*store.read(kBackupKeyName)), replaced);
  store.write(kBackupKeyName, "not base64!");
  EXPECT_THROW(loadOrCreateAes256Key(store), Error);
  EXPECT_EQ(store.read(kBackupKeyName), "not base64!");

  MemorySecureStore broken;
  broken.setFailWrites(true);
  EXPECT_THROW(buildEncryptedBackupWrapper(broken, sampleDocument()), Error);
}

// Backups sealed under an earlier key of the installation keep opening; new ones use the current key.
TEST(BackupCryptoTest, ABackupOpensUnderWhicheverOfTheKeysSealedIt) {
  MemorySecureStore earlierStore;
  const Json doc = sampleDocument();
  const Json sealedEarlier = buildEncryptedBackupWrapper(earlierStore, doc);
  const std::string earlierKey = *earlierStore.read(kBackupKeyName);

  MemorySecureStore store;
  const Json sealedNow = buildEncryptedBackupWrapper(store, doc);
  const std::string currentKey = *store.read(kBackupKeyName);
  EXPECT_THROW(decryptBackupWrapper(store, sealedEarlier), Error);
  ASSERT_TRUE(keepEarlierBackupKeys(store, earlierKey));
  EXPECT_EQ(decryptBackupWrapper(store, sealedEarlier), doc);
  EXPECT_EQ(decryptBackupWrapper(store, sealedNow), doc);
  EXPECT_EQ(*store.read(kBackupKeyName), currentKey);
  EXPECT_THROW(decryptBackupWrapper(earlierStore, buildEncryptedBackupWrapper(store, doc)), Error);
  // A backup sealed under none of them is still refused, and left as it was.
  const Json foreign = buildEncryptedBackupWrapper(*std::make_unique<MemorySecureStore>(), doc);
  const Json foreignCopy = foreign;
  EXPECT_THROW(decryptBackupWrapper(store, foreign), Error);
  EXPECT_EQ(foreign, foreignCopy);

  // Each key is kept once, the current one never; a text that holds no key is not kept at all.
  const std::string third = crypto::base64Encode(crypto::randomBytes(32));
  EXPECT_TRUE(keepEarlierBackupKeys(store, earlierKey + " " + currentKey + " " + third));
  EXPECT_EQ(store.read(kEarlierBackupKeysName), earlierKey + " " + third);
  for (const std::string& notAKey :
       {std::string(), std::string("not base64!"), crypto::base64Encode(crypto::randomBytes(16)), third + " x"}) {
    EXPECT_FALSE(keepEarlierBackupKeys(store, notAKey)) << notAKey;
  }
  EXPECT_EQ(store.read(kEarlierBackupKeysName), earlierKey + " " + third);
  const BackupKeys keys = loadBackupKeys(store);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], crypto::base64Decode(currentKey));
  EXPECT_EQ(keys[1], crypto::base64Decode(earlierKey));

  // A store that loses what it is given is reported, so the caller keeps its own copy.
  MemorySecureStore refusing;
  refusing.setFailWrites(true);
  EXPECT_THROW(keepEarlierBackupKeys(refusing, earlierKey), Error);
}

TEST(BackupCryptoTest, RacingFirstUsesEndWithOneKey) {
  for (int round = 0; round < 20; ++round) {
    MemorySecureStore store;
    std::vector<crypto::Bytes> keys(8);
    std::vector<std::thread> threads;
    for (auto& key : keys) threads.emplace_back([&store, &key] { key = loadOrCreateAes256Key(store); });
    for (auto& t : threads) t.join();
    for (const auto& key : keys) EXPECT_EQ(key, keys.front());
  }
}

TEST(BackupCryptoTest, OnlyTheBooleanTrueMarksAnEnvelope) {
  EXPECT_TRUE(isEncryptedBackupWrapper(parseJson(R"({"quellix_encrypted_backup":true})")));
  for (const char* text : {R"({"quellix_encrypted_backup":"true"})", R"({"quellix_encrypted_backup":1})",
                           R"({"quellix_encrypted_backup":false})", R"({"version":1})", "[true]"}) {
    EXPECT_FALSE(isEncryptedBackupWrapper(parseJson(text))) << text;
  }
}

}  // namespace
}  // namespace quellix
