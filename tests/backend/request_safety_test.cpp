#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backend/server_crypto.h"
#include "backend/stand_in_fixture.h"
#include "core/crypto/base64.h"

namespace quellix::testing {
namespace {

using RequestSafetyTest = StandInTest;

// Each body is valid JSON with one value of the wrong type, such as a number for a password. They
// are sent with a valid token, so the type is what gets refused and not the caller.
TEST_F(RequestSafetyTest, FieldsOfTheWrongTypeAreRefusedWithASentence) {
  auto client = signedUpUser("owner@example.com");
  const std::string token = client->auth().currentSession()->accessToken;
  const std::string me = client->auth().currentUser()->id;
  struct Case {
    const char* method;
    std::string path;
    std::string body;
  };
  const std::string list = "/storage/v1/object/list/user_backups";
  const Case cases[] = {
      {"POST", list, R"({"prefix":5})"},
      {"POST", list, R"({"prefix":"","search":["a"]})"},
      {"POST", list, R"({"prefix":"","sortBy":{"column":1,"order":"asc"}})"},
      {"POST", list, R"({"prefix":"","sortBy":{"column":"name","order":true}})"},
      {"POST", list, R"({"prefix":"","sortBy":"name"})"},
      {"POST", list, R"({"prefix":"","limit":"10"})"},
      {"POST", "/auth/v1/signup", R"({"email":"a@example.com","password":123456})"},
      {"POST", "/auth/v1/signup", R"({"email":["a@example.com"],"password":"secret1"})"},
      {"POST", "/auth/v1/signup", R"({"email":"a@example.com","password":"secret1","data":"x"})"},
      {"POST", "/auth/v1/token?grant_type=password", R"({"email":{},"password":"secret1"})"},
      {"POST", "/auth/v1/otp", R"({"email":"a@example.com","create_user":"yes"})"},
      {"PUT", "/auth/v1/user", R"({"password":7})"},
      {"PUT", "/auth/v1/user", R"({"data":[1]})"},
      {"POST", "/rest/v1/notes", R"({"sync_id":"n-1","is_pinned":"often","owner_id":")" + me + "\"}"},
      {"POST", "/functions/v1/reset-organization-v4", R"({"org_id":12})"},
  };
  for (const auto& c : cases) {
    HttpResponse response = raw(c.method, c.path, token, c.body);
    EXPECT_EQ(response.status, 400) << c.method << " " << c.path << " " << c.body << " -> " << response.body;
    // With false as the last argument, parse gives a discarded value instead of throwing, and the
    // is_object check then reports the body.
    Json answer = Json::parse(response.body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << response.body;
    std::string sentence;
    // The interfaces name their text differently, so all three keys are tried; if several hold a
    // string, the last one found counts.
    for (const char* key : {"msg", "message", "error"}) {
      if (answer.contains(key) && answer[key].is_string()) sentence = answer[key].get<std::string>();
    }
    // More than ten characters tells a sentence from a bare code, and "Internal" would mean that
    // the wrong type had reached a general error handler.
    EXPECT_GT(sentence.size(), 10u) << response.body;
    EXPECT_EQ(sentence.find("Internal"), std::string::npos) << response.body;
  }
}

TEST_F(RequestSafetyTest, ATokenWithAStrangeHeaderIsRefusedLikeAnyForgedOne) {
  auto client = signedUpUser("owner@example.com");
  const std::string genuine = client->auth().currentSession()->accessToken;
  // For a token h.p.s, rest is ".p.s" and forgedSignature is "h.p.AAAA". So one kind of token has
  // an odd header before a genuine payload and signature, and the other a genuine header with a
  // bad signature.
  const std::string rest = genuine.substr(genuine.find('.'));
  const std::string forgedSignature = genuine.substr(0, genuine.rfind('.') + 1) + "AAAA";
  struct Route {
    const char* method;
    const char* path;
    const char* body;
  };
  const Route routes[] = {{"GET", "/rest/v1/notes", ""},
                          {"POST", "/storage/v1/object/list/user_backups", "{}"},
                          {"GET", "/auth/v1/user", ""},
                          {"POST", "/functions/v1/reset-organization-v4", R"({"org_id":"o"})"}};
  // An algorithm that is a number or null, a header that is an array, and one that is only nested
  // arrays: code that expects an object with a text in alg would trip over each.
  for (const char* header :
       {R"({"alg":123,"typ":"JWT"})", R"({"alg":null})", R"(["HS256"])", R"([[[[[[[[[[]]]]]]]]]])"}) {
    const std::string token = standin::base64UrlEncode(header) + rest;
    for (const auto& route : routes) {
      // The plain forgery sets the expected status for each route, since the interfaces differ
      // between 401 and 403. The odd header must get the same one.
      const int forged = raw(route.method, route.path, forgedSignature, route.body).status;
      HttpResponse response = raw(route.method, route.path, token, route.body);
      EXPECT_EQ(response.status, forged) << header << " " << route.path << " -> " << response.body;
      EXPECT_TRUE(response.status == 401 || response.status == 403) << route.path;
    }
  }
  EXPECT_EQ(raw("GET", "/rest/v1/notes", standin::base64UrlEncode(R"({"alg":123})") + rest).status, 401);
}

TEST_F(RequestSafetyTest, DeeplyNestedBodiesAreRefusedAndTheServerKeepsAnswering) {
  auto client = signedUpUser("owner@example.com");
  const std::string token = client->auth().currentSession()->accessToken;
  // The brackets balance, so this is valid JSON, 100,000 levels deep. Only the depth can be the
  // reason to refuse it, and code that recurses once per level could run out of stack.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  const std::string deepValue = R"({"sync_id":"n-1","content":)" + deep + "}";
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    // False sends no token, as sign-up is open to callers who have none.
    bool signedIn;
  };
  const Case cases[] = {
      {"POST", "/auth/v1/signup", R"({"email":"a@example.com","password":"secret1","data":{"x":)" + deep + "}}", false},
      {"POST", "/rest/v1/notes", deepValue, true},
      {"PATCH", "/rest/v1/notes?sync_id=eq.n-1", deepValue, true},
      {"PUT", "/auth/v1/user", R"({"data":{"x":)" + deep + "}}", true},
      {"POST", "/storage/v1/object/list/user_backups", R"({"prefix":)" + deep + "}", true},
      {"POST", "/functions/v1/reset-organization-v4", deep, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(raw(c.method, c.path, c.signedIn ? token : "", c.body).status, 400) << c.method << " " << c.path;
  }
  // Nesting that real rows use is still fine.
  Json items = Json::array({Json{{"name", "Rice"}, {"quantity", 2}, {"note", Json{{"a", Json::array({1})}}}}});
  // This body nests six levels: the body, data, items, one item, its note and the array in it. A
  // depth limit must leave room for that.
  EXPECT_EQ(raw("PUT", "/auth/v1/user", token, Json{{"data", Json{{"items", items}}}}.dump()).status, 200);
}

// "%ff" decodes to a byte that is no UTF-8: wherever it comes, the answer is a refusal in the
// shape of the interface asked, never a failure of the server.
TEST_F(RequestSafetyTest, TextThatIsNotUtf8IsRefusedInTheInterfacesOwnShape) {
  auto client = signedUpUser("owner@example.com");
  const std::string token = client->auth().currentSession()->accessToken;
  const std::string me = client->auth().currentUser()->id;
  struct Case {
    const char* method;
    std::string path;
    std::vector<const char*> keys;  // of the error's shape
    // Empty unless a case sets it; only the resumable upload does.
    std::vector<std::pair<std::string, std::string>> headers = {};
  };
  const std::vector<const char*> rest = {"code", "details", "hint", "message"};
  const std::vector<const char*> storage = {"statusCode", "error", "message"};
  // Besides the lone %ff, %c3%28 starts a two-byte character without a valid second byte, and
  // %ed%a0%80 encodes a surrogate, which UTF-8 forbids. In the resumable upload the bad byte sits
  // inside base64 metadata, so it appears only after decoding and no check of the URL can find it.
  const Case cases[] = {
      {"GET", "/rest/v1/no%fftes", rest},
      {"GET", "/rest/v1/notes?sync%ff=eq.a", rest},
      {"GET", "/rest/v1/notes?sync_id=eq.%ff", rest},
      {"GET", "/rest/v1/notes?order=%ff", rest},
      {"GET", "/rest/v1/notes?select=%ff", rest},
      {"GET", "/rest/v1/notes?limit=%ff", rest},
      {"GET", "/rest/v1/notes?offset=1%ff", rest},
      {"PATCH", "/rest/v1/notes?sync_id=eq.%c3%28", rest},
      {"DELETE", "/rest/v1/notes?sync_id=eq.%ed%a0%80", rest},
      {"GET", "/storage/v1/object/authenticated/user_backups/" + me + "/%ff.json", storage},
      {"POST", "/storage/v1/object/user_backups/" + me + "/b%ff.json", storage},
      {"DELETE", "/storage/v1/object/user_backups?x=%ff", storage},
      {"POST",
       "/storage/v1/upload/resumable",
       storage,
       {{"Tus-Resumable", "1.0.0"},
        {"Upload-Length", "1"},
        {"Upload-Metadata", "bucketName " + crypto::base64Encode(crypto::asBytes("user_backups")) + ",objectName " +
                                crypto::base64Encode(crypto::asBytes(me + "/\xff.json"))}}},
      {"GET", "/auth/v1/verify?token=%ff&type=signup", {"code", "error_code", "msg"}},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    request.method = c.method;
    request.url = server_->url() + c.path;
    request.headers = {{"apikey", server_->anonKey()}, {"Authorization", "Bearer " + token}};
    for (const auto& header : c.headers) request.headers.push_back(header);
    // A PATCH gets a valid body, so that its filter is the only thing wrong with it. The
    // std::string makes this a comparison of text and not of pointers.
    request.body = c.method == std::string("PATCH") ? R"({"content":"x"})" : "";
    const HttpResponse response = http_.send(request);
    EXPECT_EQ(response.status, 400) << c.method << " " << c.path << " -> " << response.body;
    const Json answer = Json::parse(response.body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << c.path << " -> " << response.body;
    for (const char* key : c.keys) EXPECT_TRUE(answer.contains(key)) << c.path << " lacks " << key;
  }
  // A refusal is an expected answer, so none of these cases may be logged as an error.
  EXPECT_EQ(logged().find("error:"), std::string::npos) << logged();
}

// A decoded path may hold any byte: the log shows it escaped, on the request's own line.
TEST_F(RequestSafetyTest, ARequestCannotWriteLinesIntoTheLog) {
  // The path decodes to a line feed followed by "error:", a carriage return, an escape sequence,
  // and c2 9b, the UTF-8 form of a control character above ASCII.
  EXPECT_EQ(raw("GET", "/rest/v1/notes%0aerror:%20forged%0d%1b[2J%c2%9b", "").status, 404);
  const std::string log = loggedLines(1);
  std::istringstream lines(log);
  std::string line;
  size_t count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
    // The cast is needed where char is signed: a byte above 0x7f would be negative there and
    // wrongly count as below 0x20.
    for (const char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << line;
  }
  EXPECT_EQ(count, 1u) << log;
  // The line feed and carriage return appear as \n and \r, the other control bytes as \x and two
  // hex digits. The status 404 ends the same line, so nothing was cut off or moved to another one.
  EXPECT_NE(log.find(R"(/rest/v1/notes\nerror: forged\r\x1b[2J\xc2\x9b 404)"), std::string::npos) << log;
}

TEST_F(RequestSafetyTest, TheEmailsPageNeedsItsKey) {
  newClient()->auth().signUp("owner@example.com", "secret1", kRedirect);
  const std::string page = server_->devMailUrl();
  // devMailUrl() carries the key in its query; cutting at the question mark leaves the bare page
  // address to try without it.
  const std::string base = page.substr(0, page.find('?'));
  ASSERT_EQ(base, server_->url() + "/dev/mail");
  CurlTransport http;
  // A request without the right key gets 404, as an unknown page would, for both the page and its
  // .json form. The body must not contain "verify" either, since that would show a mailed link.
  for (const std::string& url :
       {base, base + ".json", base + ".json?key=", base + "?key=0123", base + ".json?key=" + std::string(32, '0')}) {
    HttpRequest request;
    request.url = url;
    HttpResponse response = http.send(request);
    EXPECT_EQ(response.status, 404) << url;
    EXPECT_EQ(response.body.find("verify"), std::string::npos) << url;
  }
  HttpRequest request;
  request.url = page;
  HttpResponse response = http.send(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_NE(response.body.find("owner@example.com"), std::string::npos);
  // The fixture's own way of reading mails has to keep working while the page is closed to others.
  EXPECT_FALSE(mailedLink("owner@example.com", "signup").empty());
}

}  // namespace
}  // namespace quellix::testing
