/*
 * Runs the HTTP layer against small servers on the loopback address that send prepared replies and
 * record the requests they get. Most tests start a server with its replies, call Fetch, which
 * opens a session and an address, reads once and closes both, then compare the outcome with the
 * recorded requests. Opening and reading are judged apart: an address opens once the reply's head
 * has arrived, while a body that is missing or cut short fails only the read. Time-outs and proxy
 * variables are state of the process, so the fixture sets them up around each test.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/Http.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProxyFreeEnvironment.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

using platform::http::kFlagReload;
using test::HttpReply;
using test::LoopbackHttpServer;

// The network module reads once, at most this many bytes, into a buffer one byte longer.
constexpr uint32_t kModuleRead = 16535;

// Outcome of one Fetch. When the address does not open, no read is tried and both flags stay
// false; opened without read means that the head came but the body failed.
struct Fetched {
  bool opened = false;
  bool read = false;
  std::string body;
};

class HttpTest : public ::testing::Test {
 protected:
  // The first number limits connecting, the second the request as a whole, both in milliseconds.
  void SetUp() override {
    // Failures come quickly; the tests about time-outs set their own.
    platform::http::SetTimeouts({2000, 5000});
  }

  // The time-outs apply to the process and not to a session, so they would carry over into later
  // tests.
  void TearDown() override {
    platform::http::SetTimeouts(platform::http::kDefaultTimeouts);
  }

  // What the network module does with one address: open, read once, close.
  static Fetched Fetch(const std::u16string& url, uint32_t flags = kFlagReload,
                       uint32_t count = kModuleRead) {
    Fetched result;
    platform::http::Session* session = platform::http::OpenSession(u"WebForm 1");
    // Only EXPECT works here: a fatal ASSERT returns without a value, which a function returning
    // Fetched does not allow.
    EXPECT_NE(nullptr, session);
    platform::http::Request* request = platform::http::OpenUrl(session, url.c_str(), flags);
    result.opened = request != nullptr;
    if (request != nullptr) {
      // One byte longer than the read, as in the network module; with the default count that is
      // 16536 bytes.
      std::vector<char> buffer(count + 1, 0);
      uint32_t got = 0;
      result.read = platform::http::ReadFile(request, buffer.data(), count, &got);
      EXPECT_LE(got, count);
      result.body.assign(buffer.data(), got);
      // The request is closed before the session it was opened from.
      EXPECT_TRUE(platform::http::CloseHandle(request));
    }
    EXPECT_TRUE(platform::http::CloseHandle(session));
    return result;
  }

  static Fetched Fetch(const std::string& url) { return Fetch(test::ToUtf16(url)); }

  static std::string Body(size_t size) {
    std::string body(size, 0);
    // Consecutive letters are 7 apart, and each row of 26 is shifted by one: index 0 is 'a', 1 is
    // 'h', 26 is 'b'. The pattern repeats only after 676 bytes, so most lost, doubled or swapped
    // pieces change the text.
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return body;
  }

 private:
  // The machine's proxy settings must not take the loopback traffic elsewhere.
  test::ProxyFreeEnvironment proxyFree_;
};

// A 404 page is delivered like any other body; the status does not make the open or the read fail.
// The 20000-byte body is cut at 16535 bytes, the size of the single read. The reply without a
// Content-Length ends where the server closes the connection.
TEST_F(HttpTest, DeliversTheBodyUpToTheReadSizeWhateverTheStatus) {
  const std::string large = Body(20000);
  struct Case {
    const char* name;
    HttpReply reply;
    std::string expected;
  } cases[] = {
      {"empty", HttpReply::WithBody(200, ""), ""},
      {"small", HttpReply::WithBody(200, "rank=3"), "rank=3"},
      {"20000 bytes", HttpReply::WithBody(200, large), large.substr(0, kModuleRead)},
      {"404 page", HttpReply::WithBody(404, "no such page"), "no such page"},
      {"until closed", HttpReply::Raw("HTTP/1.0 200 OK\r\n\r\nuntil the end"), "until the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    server.Start({c.reply});
    const Fetched fetched = Fetch(server.Url("/page"));
    EXPECT_TRUE(fetched.opened);
    EXPECT_TRUE(fetched.read);
    EXPECT_EQ(c.expected, fetched.body);
  }
}

// One ReadFile call must keep waiting until the body ends. If it returned with the first piece,
// the result would be just "score=". The chunk sizes 6, 4 and 7 and the line ends around them must
// not show up in the body.
TEST_F(HttpTest, WaitsForAChunkedBodySentInDelayedPieces) {
  LoopbackHttpServer server;
  HttpReply reply;
  reply.pieces = {
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n", 0},
      {"6\r\nscore=\r\n", 150},
      {"4\r\n1200\r\n", 150},
      {"7\r\n;rank=9\r\n0\r\n\r\n", 150},
  };
  server.Start({reply});
  const Fetched fetched = Fetch(server.Url("/chunked"));
  EXPECT_TRUE(fetched.opened);
  EXPECT_TRUE(fetched.read);
  EXPECT_EQ("score=1200;rank=9", fetched.body);
}

TEST_F(HttpTest, ReadsALargeBodyInPiecesToItsEnd) {
  const std::string body = Body(100000);
  LoopbackHttpServer server;
  server.Start({HttpReply::WithBody(200, body)});
  platform::http::Session* session = platform::http::OpenSession(u"WebForm 1");
  platform::http::Request* request =
      platform::http::OpenUrl(session, test::ToUtf16(server.Url("/big")).c_str(), 0);
  ASSERT_NE(nullptr, request);
  std::string read;
  char piece[1000];
  uint32_t got = 0;
  // Reads of 1000 bytes need at least 100 passes for this body, then one more that brings nothing.
  // The limit of 1000 passes keeps a read that never reports the end from hanging the test.
  for (int pass = 0; pass < 1000; ++pass) {
    ASSERT_TRUE(platform::http::ReadFile(request, piece, sizeof piece, &got));
    // A successful read of 0 bytes marks the end of the body; a failure returns false and is
    // caught by the ASSERT above.
    if (got == 0) break;
    read.append(piece, got);
  }
  EXPECT_EQ(body, read);
  // Reading again at the end is no error: it succeeds with 0 bytes once more.
  EXPECT_TRUE(platform::http::ReadFile(request, piece, sizeof piece, &got));
  EXPECT_EQ(0u, got);
  platform::http::CloseHandle(request);
  platform::http::CloseHandle(session);
}

// The head promises 100 bytes and the connection ends after 10. The open succeeds because the head
// is complete; the read has to report the loss instead of passing the 10 bytes off as the body.
TEST_F(HttpTest, FailsTheReadOfABodyCutShort) {
  LoopbackHttpServer server;
  server.Start({HttpReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten..")});
  const Fetched fetched = Fetch(server.Url("/short"));
  EXPECT_TRUE(fetched.opened);
  EXPECT_FALSE(fetched.read);
}

TEST_F(HttpTest, SendsOneGetWithTheAgentAndNoCacheForEachRequest) {
  LoopbackHttpServer server;
  // Two different replies for the same address: getting "second" proves that the second request
  // went to the server and was not answered from a cache.
  server.Start({HttpReply::WithBody(200, "first"), HttpReply::WithBody(200, "second")});
  EXPECT_EQ("first", Fetch(server.Url("/score?id=7")).body);
  EXPECT_EQ("second", Fetch(server.Url("/score?id=7")).body);
  // Waits for the server to finish, so that the list of requests is complete before it is
  // examined.
  server.Join();
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(2u, requests.size());
  for (const std::string& head : requests) {
    // Position 0 means that the head begins with this request line.
    EXPECT_EQ(0u, head.find("GET /score?id=7 HTTP/1.1\r\n")) << head;
    EXPECT_NE(std::string::npos, head.find("\r\nUser-Agent: WebForm 1\r\n")) << head;
    EXPECT_NE(std::string::npos, head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port())));
    EXPECT_NE(std::string::npos, head.find("\r\nCache-Control: no-cache")) << head;
    EXPECT_NE(std::string::npos, head.find("\r\nPragma: no-cache")) << head;
  }
}

// Characters outside ASCII are sent as escaped UTF-8: U+00EB becomes C3 AB and so "%C3%AB". The
// space becomes "%20" and the line break "%0D%0A", which keeps the text behind it within the
// request line instead of starting a header of its own. The colon stays as it is.
TEST_F(HttpTest, EncodesWhatMayNotStandInTheAddress) {
  LoopbackHttpServer server;
  server.Start({HttpReply::WithBody(200, "ok")});
  const std::u16string url =
      test::ToUtf16(server.Url("")) + u"/top?name=Zo\u00eb K\r\nX-Injected: 1";
  EXPECT_EQ("ok", Fetch(url, 0).body);
  server.Join();
  ASSERT_EQ(1u, server.Requests().size());
  const std::string head = server.Requests()[0];
  EXPECT_EQ(0u, head.find("GET /top?name=Zo%C3%AB%20K%0D%0AX-Injected:%201 HTTP/1.1\r\n")) << head;
  EXPECT_EQ(std::string::npos, head.find("\r\nX-Injected")) << head;
  // This request was opened with flags 0, so the no-cache headers that kFlagReload brings are
  // absent.
  EXPECT_EQ(std::string::npos, head.find("Cache-Control")) << head;
}

TEST_F(HttpTest, FollowsRedirectsWithinTheLimit) {
  LoopbackHttpServer target;
  LoopbackHttpServer server;
  target.Start({HttpReply::WithBody(200, "moved here")});
  // The redirect carries a 9-byte body of its own, which must not appear in front of the target's
  // body.
  server.Start({HttpReply::Raw("HTTP/1.1 302 Found\r\nLocation: " + target.Url("/new") +
                               "\r\nContent-Length: 9\r\nConnection: close\r\n\r\nold body.")});
  const Fetched fetched = Fetch(server.Url("/old"));
  EXPECT_TRUE(fetched.read);
  EXPECT_EQ("moved here", fetched.body);
  target.Join();
  ASSERT_EQ(1u, target.Requests().size());
  EXPECT_EQ(0u, target.Requests()[0].find("GET /new HTTP/1.1\r\n"));

  LoopbackHttpServer loop;
  std::vector<HttpReply> replies;
  // Makes kMaxRedirects + 2 replies, one more than should be used. The first request and
  // kMaxRedirects followed ones make kMaxRedirects + 1, so a redirect too many would still be
  // answered and would show in the count.
  for (int i = 0; i <= platform::http::kMaxRedirects + 1; ++i) {
    // The address is needed before Start, which works because the server already knows its port.
    replies.push_back(HttpReply::Raw("HTTP/1.1 302 Found\r\nLocation: " + loop.Url("/again") +
                                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
  }
  loop.Start(replies);
  EXPECT_FALSE(Fetch(loop.Url("/again")).opened);
  EXPECT_EQ(static_cast<size_t>(platform::http::kMaxRedirects + 1), loop.Requests().size());
}

TEST_F(HttpTest, RefusesAddressesAndRedirectsThatAreNotHttp) {
  LoopbackHttpServer other;
  other.Start({HttpReply::WithBody(200, "must not be asked")}, 3000);
  // All but the file address point to a server that is really listening, so a connection made for
  // another scheme would show up in its list of requests.
  const std::string where = "127.0.0.1:" + std::to_string(other.port()) + "/x";
  for (const std::string& url : {std::string("file:///etc/hostname"), "ftp://" + where,
                                 "dict://" + where, "gopher://" + where, "telnet://" + where}) {
    EXPECT_FALSE(Fetch(url).opened) << url;
  }

  LoopbackHttpServer server;
  std::vector<HttpReply> replies;
  // The same ban has to hold when the address comes from a redirect rather than from the caller.
  for (const std::string& location : {"ftp://" + where, std::string("file:///etc/hostname")}) {
    replies.push_back(HttpReply::Raw("HTTP/1.1 301 Moved\r\nLocation: " + location +
                                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
  }
  server.Start(replies);
  // One fetch for each prepared reply: the first is sent to ftp, the second to file.
  for (size_t i = 0; i < replies.size(); ++i) EXPECT_FALSE(Fetch(server.Url("/moved")).opened);
  server.Join();
  EXPECT_EQ(replies.size(), server.Requests().size());
  EXPECT_TRUE(other.Requests().empty());
}

// The flag concerns redirects alone: the first request goes out over plain http and is answered.
// The redirect then leads to plain http as well, so the open fails and the target is never asked.
TEST_F(HttpTest, FollowsRedirectsOnlyToHttpsWhenTheRequestAsks) {
  LoopbackHttpServer target;
  target.Start({HttpReply::WithBody(200, "must not be asked")}, 3000);
  LoopbackHttpServer server;
  server.Start({HttpReply::Raw("HTTP/1.1 302 Found\r\nLocation: " + target.Url("/new") +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")});
  const Fetched fetched =
      Fetch(test::ToUtf16(server.Url("/old")), kFlagReload | platform::http::kFlagHttpsRedirectsOnly);
  EXPECT_FALSE(fetched.opened);
  server.Join();
  EXPECT_EQ(1u, server.Requests().size());
  EXPECT_TRUE(target.Requests().empty());
}

TEST_F(HttpTest, FailsWhenTheServerCannotBeReached) {
  const Fetched fetched =
      Fetch("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/");
  EXPECT_FALSE(fetched.opened);
}

TEST_F(HttpTest, GivesUpOnASilentServerAfterTheTotalTimeout) {
  // Connecting keeps its 2 seconds; the request as a whole gets 300 ms.
  ASSERT_TRUE(platform::http::SetTimeouts({2000, 300}));
  // Accepts the connection but sends nothing, so the open itself runs into the time-out.
  HttpReply silent;
  silent.holdOpen = true;
  // Sends a full head, so the open succeeds, but never the 10 bytes it announces, so the time-out
  // strikes during the read.
  HttpReply headOnly;
  headOnly.pieces = {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", 0}};
  headOnly.holdOpen = true;
  LoopbackHttpServer server;
  server.Start({silent, headOnly});

  // Without the shortened time-out the server's own lifetime (10 s) would end these waits.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Fetch(server.Url("/silent")).opened);
  const Fetched headOnlyFetch = Fetch(server.Url("/head-only"));
  EXPECT_TRUE(headOnlyFetch.opened);
  EXPECT_FALSE(headOnlyFetch.read);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpTest, GivesUpConnectingAfterTheConnectTimeout) {
  // A listener whose queue is full drops further connection attempts unanswered.
  LoopbackHttpServer server(0);
  const int occupant = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // This connection is never accepted and takes up the queue, so it has to stay open until the
  // fetch is over.
  ASSERT_EQ(0, connect(occupant, reinterpret_cast<sockaddr*>(&address), sizeof address));

  // The total limit of 8 seconds lies above the 4 seconds allowed below, so only the connect limit
  // of 300 ms can end the wait in time.
  ASSERT_TRUE(platform::http::SetTimeouts({300, 8000}));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Fetch(server.Url("/")).opened);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  close(occupant);
}

TEST_F(HttpTest, RefusesAServerWhoseCertificateItCannotVerify) {
  if (std::system("command -v openssl >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "openssl is not installed";
  test::TempFolder folder;
  const std::string key = folder.File("key.pem");
  const std::string certificate = folder.File("certificate.pem");
  const std::string errors = folder.File("errors.txt");
  ASSERT_EQ(
      0, std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                      "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -days 1 -keyout '" +
                      key + "' -out '" + certificate + "' >/dev/null 2>&1")
                         .c_str()));
  // A self-signed server for one connection; it reports how the handshake ended.
  const uint16_t port = test::UnusedLoopbackPort();
  // The server ends after one connection, or after 10 seconds if none comes, so pclose cannot wait
  // forever. Its error output goes to a file for the check at the end.
  const std::string serve =
      "exec timeout 10 openssl s_server -accept 127.0.0.1:" + std::to_string(port) + " -cert '" +
      certificate + "' -key '" + key + "' -www -naccept 1 2>'" + errors + "'";
  FILE* server = popen(serve.c_str(), "r");
  ASSERT_NE(nullptr, server);
  char line[256];
  bool ready = false;
  // The server prints ACCEPT once it listens. Connecting earlier could fail for the wrong reason,
  // and the test would pass without any handshake.
  while (!ready && fgets(line, sizeof line, server) != nullptr)
    ready = std::string(line).find("ACCEPT") == 0;
  ASSERT_TRUE(ready);

  EXPECT_FALSE(Fetch("https://127.0.0.1:" + std::to_string(port) + "/").opened);
  // Waits for the server to exit, so its error file is complete when it is read.
  pclose(server);
  // The server's log shows that the client broke off the handshake over the unknown issuer, and
  // not for some other failure.
  EXPECT_NE(std::string::npos, test::ReadFileBytes(errors).find("unknown ca"));
}

TEST_F(HttpTest, UsesTheProxyFromTheEnvironment) {
  LoopbackHttpServer proxy;
  proxy.Start({HttpReply::WithBody(200, "via proxy")});
  setenv("http_proxy", proxy.Url("").c_str(), 1);
  // Names under "invalid" are reserved and do not resolve, so this body can only have come through
  // the proxy.
  EXPECT_EQ("via proxy", Fetch("http://scores.example.invalid/top?n=10").body);
  proxy.Join();
  ASSERT_EQ(1u, proxy.Requests().size());
  // A proxy is sent the full address in the request line, where a server gets only the path.
  EXPECT_EQ(0u,
            proxy.Requests()[0].find("GET http://scores.example.invalid/top?n=10 HTTP/1.1\r\n"));
}

TEST_F(HttpTest, RefusesBadArguments) {
  using namespace platform::http;
  EXPECT_EQ(nullptr, OpenSession(nullptr));
  // The agent name goes into a request header, so a line break in it is refused.
  EXPECT_EQ(nullptr, OpenSession(u"WebForm 1\r\nX-Injected: 1"));
  EXPECT_EQ(nullptr, OpenSession(std::u16string(300, u'a').c_str()));
  EXPECT_FALSE(SetTimeouts({0, 1000}));
  EXPECT_FALSE(SetTimeouts({1000, -1}));

  Session* session = OpenSession(u"WebForm 1");
  ASSERT_NE(nullptr, session);
  // 9017 characters, beyond the length that OpenUrl accepts.
  const std::u16string tooLong = u"http://127.0.0.1/" + std::u16string(9000, u'a');
  EXPECT_EQ(nullptr, OpenUrl(nullptr, u"http://127.0.0.1/", 0));
  EXPECT_EQ(nullptr, OpenUrl(session, nullptr, 0));
  EXPECT_EQ(nullptr, OpenUrl(session, u"", 0));
  EXPECT_EQ(nullptr, OpenUrl(session, tooLong.c_str(), 0));
  EXPECT_EQ(nullptr, OpenUrl(session, u"http://127.0.0.1/", 0x1));

  // Starts at 7 so that the check below shows the failed read setting the count to 0.
  uint32_t got = 7;
  char buffer[4];
  EXPECT_FALSE(ReadFile(nullptr, buffer, sizeof buffer, &got));
  EXPECT_EQ(0u, got);
  // The cast picks the overload; a bare nullptr would fit both.
  EXPECT_FALSE(CloseHandle(static_cast<Request*>(nullptr)));
  EXPECT_FALSE(CloseHandle(static_cast<Session*>(nullptr)));
  EXPECT_TRUE(CloseHandle(session));
}

}  // namespace
