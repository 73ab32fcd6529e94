#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "core/crypto/aes_gcm.h"
#include "core/crypto/base64.h"
#include "core/crypto/constant_time.h"
#include "core/crypto/hex.h"
#include "core/crypto/hmac.h"
#include "core/crypto/pbkdf2.h"
#include "core/crypto/random.h"
#include "core/crypto/sha256.h"
#include "core/util/error.h"

namespace quellix::crypto {
namespace {

Bytes repeat(uint8_t byte, size_t count) { return Bytes(count, byte); }

TEST(Sha256Test, KnownAnswers) {
  struct Case {
    std::string input;
    std::string digest;
  };
  const std::vector<Case> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& c : cases) EXPECT_EQ(hexEncode(sha256(asBytes(c.input))), c.digest) << c.input;
}

// RFC 4231 test cases 1-4, 6 and 7, and case 5 compared on its first 128 bits.
TEST(HmacSha256Test, Rfc4231Vectors) {
  Bytes key4;
  for (uint8_t b = 1; b <= 25; ++b) key4.push_back(b);
  struct Case {
    Bytes key;
    Bytes data;
    std::string mac;
  };
  const std::vector<Case> cases = {
      {repeat(0x0b, 20), toBytes("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {toBytes("Jefe"), toBytes("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {repeat(0xaa, 20), repeat(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {key4, repeat(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {repeat(0xaa, 131), toBytes("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {repeat(0xaa, 131),
       toBytes("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
               "to be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(hexEncode(hmacSha256(cases[i].key, cases[i].data)), cases[i].mac) << "case " << i;
  }
  const Bytes truncated = hmacSha256(repeat(0x0c, 20), asBytes("Test With Truncation"));
  EXPECT_EQ(hexEncode(ByteView(truncated).first(16)), "a3b6167473100ee06e0c796c2955552b");
}

TEST(HmacSha256Test, EmptyKeyAndMessage) {
  EXPECT_EQ(hexEncode(hmacSha256({}, {})), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(Pbkdf2Test, KnownAnswers) {
  struct Case {
    std::string password;
    std::string salt;
    uint32_t iterations;
    size_t length;
    std::string key;
  };
  const std::vector<Case> cases = {
      // RFC 7914, section 11.
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e3"
       "0bd509112041d3a19783"},
      {"Password", "NaCl", 80000, 64,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1"
       "d078478f62b397f33c8d"},
      // The RFC 6070 inputs with SHA-256.
      {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
      {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hexEncode(pbkdf2HmacSha256(asBytes(c.password), asBytes(c.salt), c.iterations, c.length)), c.key)
        << c.password << " x" << c.iterations;
  }
}

// The derivation against OpenSSL's general one, over the edges of the key's block (a longer key is
// hashed first), an empty password and salt, and keys that end inside a digest or span several.
TEST(Pbkdf2Test, AgreesWithTheLibraryAtTheEdges) {
  for (size_t passwordBytes : {0, 1, 63, 64, 65, 200}) {
    for (size_t saltBytes : {0, 16, 100}) {
      for (const auto& [iterations, length] : std::vector<std::pair<uint32_t, size_t>>{{1, 1}, {3, 33}, {1000, 100}}) {
        Bytes password(passwordBytes);
        for (size_t i = 0; i < passwordBytes; ++i) password[i] = static_cast<uint8_t>(i * 7 + 1);
        const Bytes salt = repeat(0xa5, saltBytes);
        Bytes expected(length);
        static const uint8_t kNone = 0;
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.empty() ? &kNone : password.data()),
                                    static_cast<int>(password.size()), salt.empty() ? &kNone : salt.data(),
                                    static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                                    static_cast<int>(length), expected.data()),
                  1);
        EXPECT_EQ(hexEncode(pbkdf2HmacSha256(password, salt, iterations, length)), hexEncode(expected))
            << passwordBytes << " password bytes, " << saltBytes << " salt bytes, x" << iterations;
      }
    }
  }
}

TEST(Pbkdf2Test, RefusesZeroIterationsAndLength) {
  EXPECT_THROW(pbkdf2HmacSha256(asBytes("p"), asBytes("s"), 0, 32), Error);
  EXPECT_THROW(pbkdf2HmacSha256(asBytes("p"), asBytes("s"), 1, 0), Error);
}

struct GcmVector {
  std::string key, nonce, plaintext, aad, ciphertext, tag;
};

// The published AES-256 GCM test cases 13 to 16 (McGrew and Viega).
const std::vector<GcmVector> kGcmVectors = {
    {std::string(64, '0'), std::string(24, '0'), "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {std::string(64, '0'), std::string(24, '0'), std::string(32, '0'), "", "cea7403d4d606b6e074ec5d3baf39d18",
     "d0d1c8a799996bf0265b98b5d48ab919"},
    {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
     "57ba637b391aafd255",
     "",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a"
     "0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
     "57ba637b39",
     "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a"
     "0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(AesGcmTest, KnownAnswersEncryptAndDecrypt) {
  for (size_t i = 0; i < kGcmVectors.size(); ++i) {
    const auto& v = kGcmVectors[i];
    const Bytes key = hexDecode(v.key), nonce = hexDecode(v.nonce), plain = hexDecode(v.plaintext),
                aad = hexDecode(v.aad);
    const GcmSealed sealed = aesGcmEncrypt(key, nonce, plain, aad);
    EXPECT_EQ(hexEncode(sealed.ciphertext), v.ciphertext) << "vector " << i;
    EXPECT_EQ(hexEncode(sealed.tag), v.tag) << "vector " << i;
    EXPECT_EQ(aesGcmDecrypt(key, nonce, sealed.ciphertext, sealed.tag, aad), plain) << "vector " << i;
  }
}

TEST(AesGcmTest, SealUsesAFreshNonceAndOpens) {
  const Bytes key = randomBytes(kAesKeySize);
  const Bytes a = aesGcmSeal(key, asBytes("{\"version\":1}"));
  const Bytes b = aesGcmSeal(key, asBytes("{\"version\":1}"));
  EXPECT_EQ(a.size(), kGcmNonceSize + 13 + kGcmTagSize);
  EXPECT_NE(a, b);
  EXPECT_EQ(toText(aesGcmOpen(key, a)), "{\"version\":1}");
  EXPECT_EQ(toText(aesGcmOpen(key, b)), "{\"version\":1}");
  EXPECT_TRUE(aesGcmOpen(key, aesGcmSeal(key, {})).empty());
}

TEST(AesGcmTest, EveryFlippedBitFailsToOpen) {
  const Bytes key = randomBytes(kAesKeySize);
  const Bytes sealed = aesGcmSeal(key, asBytes("ledger"), asBytes("header"));
  for (size_t byte = 0; byte < sealed.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes tampered = sealed;
      tampered[byte] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_THROW(aesGcmOpen(key, tampered, asBytes("header")), Error) << "byte " << byte << " bit " << bit;
      // Opened in place, a refused text leaves nothing of what was decrypted behind.
      EXPECT_THROW(aesGcmOpenInPlace(key, tampered, asBytes("header")), Error) << "byte " << byte << " bit " << bit;
      EXPECT_EQ(tampered, Bytes(sealed.size(), 0));
    }
  }
}

TEST(AesGcmTest, OpensInPlaceWhatSealMade) {
  const Bytes key = randomBytes(kAesKeySize);
  for (const size_t length : {size_t{0}, size_t{1}, size_t{5000}, (size_t{1} << 20) + 7}) {
    const Bytes plain = randomBytes(length);
    Bytes sealed = aesGcmSeal(key, plain, asBytes("header"));
    const size_t opened = aesGcmOpenInPlace(key, sealed, asBytes("header"));
    ASSERT_EQ(opened, length);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), sealed.begin())) << length;
  }
  Bytes tooShort(kGcmNonceSize + kGcmTagSize - 1, 1);
  EXPECT_THROW(aesGcmOpenInPlace(key, tooShort), Error);
}

TEST(AesGcmTest, RefusesWrongKeyAssociatedDataAndShortInput) {
  const Bytes key = randomBytes(kAesKeySize);
  const Bytes sealed = aesGcmSeal(key, asBytes("ledger"), asBytes("header"));
  EXPECT_THROW(aesGcmOpen(randomBytes(kAesKeySize), sealed, asBytes("header")), Error);
  EXPECT_THROW(aesGcmOpen(key, sealed, asBytes("other")), Error);
  EXPECT_THROW(aesGcmOpen(key, sealed), Error);
  EXPECT_THROW(aesGcmOpen(key, ByteView(sealed).first(27)), Error);
  EXPECT_THROW(aesGcmSeal(randomBytes(16), asBytes("x")), Error);
  try {
    aesGcmOpen(key, sealed);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The encrypted data could not be decrypted: the key is wrong or the data was altered.");
  }
}

TEST(Base64Test, Rfc4648Vectors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64Encode(asBytes(plain)), encoded);
    EXPECT_EQ(toText(base64Decode(encoded)), plain);
    std::string unpadded = encoded.substr(0, encoded.find('='));
    EXPECT_EQ(base64UrlEncode(asBytes(plain)), unpadded);
    EXPECT_EQ(toText(base64UrlDecode(unpadded)), plain);
    EXPECT_EQ(toText(base64UrlDecode(encoded)), plain);
  }
}

TEST(Base64Test, AlphabetsDiffer) {
  const Bytes bytes = {0xfb, 0xff, 0xbf};
  EXPECT_EQ(base64Encode(bytes), "+/+/");
  EXPECT_EQ(base64UrlEncode(bytes), "-_-_");
  EXPECT_THROW(base64Decode("-_-_"), Error);
  EXPECT_THROW(base64UrlDecode("+/+/"), Error);
  const Bytes all = randomBytes(300);
  EXPECT_EQ(base64Decode(base64Encode(all)), all);
  EXPECT_EQ(base64UrlDecode(base64UrlEncode(all, true)), all);
}

// Every length up to a few groups, so each way a text can end (a whole group, one or two bytes
// over, padded or not) goes both ways, and a character outside the alphabet is caught wherever
// it stands.
TEST(Base64Test, EveryEndingRoundTripsAndEveryPlaceIsChecked) {
  for (size_t length = 0; length <= 13; ++length) {
    const Bytes bytes = randomBytes(length);
    const std::string padded = base64Encode(bytes);
    const std::string url = base64UrlEncode(bytes);
    EXPECT_EQ(padded.size(), (length + 2) / 3 * 4) << length;
    EXPECT_EQ(url.size(), (length * 4 + 2) / 3) << length;
    EXPECT_EQ(base64Decode(padded), bytes) << length;
    EXPECT_EQ(base64UrlDecode(url), bytes) << length;
    std::string inPlace = padded;
    base64DecodeInPlace(inPlace);
    EXPECT_EQ(toBytes(inPlace), bytes) << length;
    for (size_t place = 0; place < url.size(); ++place) {
      std::string bad = url;
      bad[place] = '*';
      EXPECT_THROW(base64UrlDecode(bad), Error) << length << " at " << place;
    }
  }
}

TEST(Base64Test, RefusesMalformedText) {
  for (const std::string bad : {"Zg", "Zg=", "Z===", "Zg=a", "Zm9v====", "Zm 9v", "Zm9v\n", "Zm9v!"}) {
    EXPECT_THROW(base64Decode(bad), Error) << bad;
  }
  for (const std::string bad : {"Z", "Zg=", "Zm9vY", "Zm8==", "Zm9v!"}) {
    EXPECT_THROW(base64UrlDecode(bad), Error) << bad;
  }
}

TEST(HexTest, RoundTripAndRefusals) {
  EXPECT_EQ(hexEncode(Bytes{0x00, 0xab, 0xFF}), "00abff");
  EXPECT_EQ(hexDecode("00ABff"), (Bytes{0x00, 0xab, 0xff}));
  EXPECT_THROW(hexDecode("abc"), Error);
  EXPECT_THROW(hexDecode("zz"), Error);
}

TEST(ConstantTimeTest, Equality) {
  EXPECT_TRUE(constantTimeEquals("", ""));
  EXPECT_TRUE(constantTimeEquals("abc", "abc"));
  EXPECT_FALSE(constantTimeEquals("abc", "abd"));
  EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
}

TEST(RandomTest, DistinctDraws) {
  EXPECT_EQ(randomBytes(0).size(), 0u);
  EXPECT_EQ(randomBytes(32).size(), 32u);
  EXPECT_NE(randomBytes(32), randomBytes(32));
}

}  // namespace
}  // namespace quellix::crypto
