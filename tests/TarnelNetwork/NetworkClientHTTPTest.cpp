/*
 * Runs the HTTP client against loopback servers that answer with scripted bytes, and checks its
 * result codes, what its callback receives and what the servers were asked. The engine owns the
 * client; Replies::Take copies what it is handed into the fixture's Replies, whose address travels
 * as the user data. A test starts a server with its replies, passes the server's address to
 * Request and then reads replies.calls. The time-outs are set by a free function, not on the
 * client, so SetUp and TearDown set and restore them around each test.
 */
#include "TarnelNetwork/NetworkClientHTTP.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DWorldData.h"
#include "TarnelNetwork/NetworkEngineOS.h"
#include "platform/http/Http.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProxyFreeEnvironment.h"
#include "support/Text16.h"

namespace {

using test::HttpReply;
using test::LoopbackHttpServer;

// A longer body is cut to this size. The "full buffer, then cut" case needs it below 19900: the
// server sends kMaxReply + 100 bytes, which must fall short of the announced 20000.
constexpr size_t kMaxReply = CNetworkClientHTTP::kReplyMaxBytes;

// What the reply callback was handed, call by call.
struct Replies {
  struct Reply {
    std::string bytes;
    // False for a negative count too, so such a call fails the check without reading in front of
    // the buffer.
    bool zeroBehind;
    void* userData;
  };
  std::vector<Reply> calls;

  // Static because the client takes a plain function; the object comes back through userData. The
  // bytes are copied, so the checks can run after Request has returned. Reading reply[count]
  // relies on the buffer holding one byte more than the count.
  static int32_t Take(const uint8_t* reply, int32_t count, void* userData) {
    Replies* self = static_cast<Replies*>(userData);
    const std::string bytes(reinterpret_cast<const char*>(reply), count < 0 ? 0 : static_cast<size_t>(count));
    self->calls.push_back({bytes, count >= 0 && reply[count] == 0, userData});
    return 0;
  }
};

// Letters whose pattern repeats only after 676 bytes, so lost or shifted data shows up in a
// comparison. Each row of 26 starts one letter later: i = 0 gives 'a', i = 26 gives (182 + 1) % 26
// = 1, 'b'.
std::string Body(size_t size) {
  std::string body(size, 0);
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return body;
}

class NetworkClientHTTPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Failures come quickly; the tests about time-outs shorten them further.
    ASSERT_TRUE(platform::http::SetTimeouts({2000, 5000}));
    // The engine keeps ownership, so the tests never delete this client; Release in TearDown gives
    // it back.
    client = engine.CreateClientHTTP(&Replies::Take, &replies);
    ASSERT_NE(client, nullptr);
  }
  void TearDown() override {
    // The setting outlives the fixture, so without this the short time-outs would carry over into
    // later tests.
    platform::http::SetTimeouts(platform::http::kDefaultTimeouts);
    engine.Release();
  }

  // The temporary UTF-16 string lives until the call returns, which is long enough because the
  // tests find the callback already done by then.
  TResult Request(const std::string& url) { return client->Request(test::ToUtf16(url).c_str()); }

  test::ProxyFreeEnvironment proxyFree;
  // Must stay above engine: members are built in this order and destroyed in reverse, and the
  // engine is given this pointer.
  std::unique_ptr<CWorldData> data = std::make_unique<CWorldData>();
  CNetworkEngineOS engine{data.get()};
  Replies replies;
  CNetworkClientHTTPBase* client = nullptr;
};

TEST_F(NetworkClientHTTPTest, HandsTheWholeReplyToOneCallbackWithAZeroBehind) {
  const std::string large = Body(20000);
  HttpReply chunked;
  // The chunk sizes 6, 4 and 7 add up to the 17 characters of "score=1200;rank=9"; the client has
  // to join the pieces and drop the size lines.
  chunked.pieces = {
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n", 0},
      {"6\r\nscore=\r\n", 150},
      {"4\r\n1200\r\n", 150},
      {"7\r\n;rank=9\r\n0\r\n\r\n", 150},
  };
  // The buffer is full before the body breaks off: what was read is the reply.
  const HttpReply fullThenCut =
      HttpReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + large.substr(0, kMaxReply + 100));
  // RESULT_OK means that a reply was read, not that the page was found: a 404 passes its body on
  // like a 200. Without a Content-Length the closing of the connection ends the body, and an
  // over-long body still succeeds with its first kMaxReply bytes.
  struct Case {
    const char* name;
    HttpReply reply;
    std::string expected;
  } cases[] = {
      {"empty body", HttpReply::WithBody(200, ""), ""},
      {"20000 bytes", HttpReply::WithBody(200, large), large.substr(0, kMaxReply)},
      {"exactly the buffer", HttpReply::WithBody(200, large.substr(0, kMaxReply)), large.substr(0, kMaxReply)},
      {"chunked, delayed pieces", chunked, "score=1200;rank=9"},
      {"404 with a body", HttpReply::WithBody(404, "no such page"), "no such page"},
      {"until the server closes", HttpReply::Raw("HTTP/1.0 200 OK\r\n\r\n-1"), "-1"},
      {"full buffer, then cut", fullThenCut, large.substr(0, kMaxReply)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's record is shared by the cases; without this the count of one would fail from
    // the second case on.
    replies.calls.clear();
    LoopbackHttpServer server;
    server.Start({c.reply});
    EXPECT_EQ(Request(server.Url("/score")), RESULT_OK);
    ASSERT_EQ(replies.calls.size(), 1u);
    EXPECT_EQ(replies.calls[0].bytes, c.expected);
    // For a full reply the zero sits at index kMaxReply, so the client's buffer has to be one byte
    // larger than kReplyMaxBytes.
    EXPECT_TRUE(replies.calls[0].zeroBehind);
    EXPECT_EQ(replies.calls[0].userData, &replies);
  }
}

TEST_F(NetworkClientHTTPTest, FailsWithoutACallbackWhenNoWholeReplyComes) {
  // Lowers the second value from SetUp's 5000 to 300, so that the two cases with a silent peer end
  // well inside the three seconds checked below.
  ASSERT_TRUE(platform::http::SetTimeouts({2000, 300}));
  LoopbackHttpServer other;
  // A listener that would answer if asked. Both ftp cases name its port, so its empty request list
  // at the end shows that the client refused the address instead of trying it.
  other.Start({HttpReply::WithBody(200, "must not be asked")}, 3000);
  const std::string elsewhere = "127.0.0.1:" + std::to_string(other.port()) + "/x";
  HttpReply silent;
  silent.holdOpen = true;
  // Announces 10 bytes and sends 2, so the wait happens inside the body rather than before the
  // head.
  HttpReply headThenSilent;
  headThenSilent.pieces = {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12", 0}};
  headThenSilent.holdOpen = true;
  struct Case {
    const char* name;
    std::vector<HttpReply> replies;  // none: the address is used as it is
    std::string url;
  } cases[] = {
      {"refused port", {}, "http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/"},
      {"file address", {}, "file:///etc/hostname"},
      {"ftp address", {}, "ftp://" + elsewhere},
      {"redirect to ftp",
       {HttpReply::Raw("HTTP/1.1 301 Moved\r\nLocation: ftp://" + elsewhere +
                       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")},
       ""},
      {"body cut short", {HttpReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten..")}, ""},
      {"silent server", {silent}, ""},
      {"head, then silence", {headThenSilent}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    std::string url = c.url;
    if (!c.replies.empty()) {
      server.Start(c.replies);
      url = server.Url("/score");
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Request(url), RESULT_FAILED);
    // The shortened time-out ends the waits, not the server's own lifetime.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // These are the fixture's replies, not the case's. They need no clearing between cases, since
    // no case may add a call.
    EXPECT_TRUE(replies.calls.empty());
  }
  EXPECT_TRUE(other.Requests().empty());
}

TEST_F(NetworkClientHTTPTest, SendsEachRequestAsItsOwnUncachedGetWithTheAgent) {
  LoopbackHttpServer server;
  // Two different bodies for one address: a second request answered from a cache would bring "1"
  // again.
  server.Start({HttpReply::WithBody(200, "1"), HttpReply::WithBody(200, "2")});
  const std::string url = server.Url("/scores.php?action=set_user&login=ann");
  EXPECT_EQ(Request(url), RESULT_OK);
  EXPECT_EQ(Request(url), RESULT_OK);
  server.Join();
  ASSERT_EQ(replies.calls.size(), 2u);
  EXPECT_EQ(replies.calls[0].bytes, "1");
  EXPECT_EQ(replies.calls[1].bytes, "2");
  const std::vector<std::string> heads = server.Requests();
  ASSERT_EQ(heads.size(), 2u);
  for (const std::string& head : heads) {
    // Position 0 means the head starts with this line, with the query string passed on unchanged.
    EXPECT_EQ(head.find("GET /scores.php?action=set_user&login=ann HTTP/1.1\r\n"), 0u) << head;
    // The line breaks on both sides pin the whole header value; the Cache-Control check below has
    // none at its end, so more may follow there.
    EXPECT_NE(head.find("\r\nUser-Agent: WebForm 1\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nCache-Control: no-cache"), std::string::npos) << head;
  }
}

TEST_F(NetworkClientHTTPTest, AClientForSecretsFollowsNoRedirectToPlainHttp) {
  LoopbackHttpServer target;
  // One reply per request, so a redirect that was followed by mistake would succeed and be
  // noticed.
  target.Start({HttpReply::WithBody(200, "moved here"), HttpReply::WithBody(200, "moved here")}, 3000);
  const HttpReply redirect = HttpReply::Raw("HTTP/1.1 302 Found\r\nLocation: " + target.Url("/new") +
                                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  LoopbackHttpServer server;
  server.Start({redirect, redirect});
  client->SetHttpsRedirectsOnly(true);
  // The rule governs the redirect, not the address asked for: this plain request reaches the first
  // server, and the hop to the target is what fails it.
  EXPECT_EQ(Request(server.Url("/old?password=secret")), RESULT_FAILED);
  EXPECT_TRUE(replies.calls.empty());
  EXPECT_TRUE(target.Requests().empty());
  // The same redirect is followed by a client without the rule.
  client->SetHttpsRedirectsOnly(false);
  // Uses up the second redirect, which shows that the failure above came from the rule and not
  // from the servers.
  EXPECT_EQ(Request(server.Url("/old")), RESULT_OK);
  ASSERT_EQ(replies.calls.size(), 1u);
  EXPECT_EQ(replies.calls[0].bytes, "moved here");
}

TEST_F(NetworkClientHTTPTest, AClientWithoutACallbackStillRequests) {
  CNetworkClientHTTPBase* silentClient = engine.CreateClientHTTP(nullptr, nullptr);
  ASSERT_NE(silentClient, nullptr);
  LoopbackHttpServer server;
  server.Start({HttpReply::WithBody(200, "ignored")});
  EXPECT_EQ(silentClient->Request(test::ToUtf16(server.Url("/")).c_str()), RESULT_OK);
  // A null address fails without reaching the server, which is why one request is counted below.
  EXPECT_EQ(silentClient->Request(nullptr), RESULT_FAILED);
  server.Join();
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(engine.DeleteClientHTTP(silentClient), RESULT_OK);
  EXPECT_TRUE(replies.calls.empty());
}

}  // namespace
