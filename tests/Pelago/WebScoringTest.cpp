// The scoreboard client of the sample's world against the loopback peer: the account and score
// requests as the server gets them, the result dialog each reply leads to, failed exchanges and
// forbidden addresses as failed sends, and a log that never holds the account or the address.
// The menu dialog is a fake that records what the client asks of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ExpectedSignature.h"
#include "Pelago/ScoreboardDialog.h"
#include "Pelago/WebScoring.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/NetworkEngine.h"
#include "TarnelNetwork/NetworkEngineOS.h"
#include "TarnelUtils/UtilsLog.h"
#include "platform/http/Http.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProxyFreeEnvironment.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

using test::HttpReply;
using test::LoopbackHttpServer;
using test::ToUtf16;
using test::ToUtf8;

const std::u16string kLogin = u"Zorblax7";
const std::u16string kPassword = u"qu1x v";
const std::u16string kEmail = u"x+vexil@z.org";
const std::string kEncodedAccount = "login=Zorblax7&password=qu1x%20v";

// The menu dialog as the client sees it.
struct FakeDialog : CScoreboardDialog {
  void EndScoreboardSend(int32_t dialog) override { ended.push_back(dialog); }
  void SendScores() override { ++sendScores; }
  std::vector<int32_t> ended;
  int sendScores = 0;
};

// A network module whose client answers at once without connecting: with the reply "1", or
// with success but no reply at all.
class InstantNetwork : public CNetworkEngine {
 public:
  explicit InstantNetwork(bool replies) : CNetworkEngine(nullptr), m_client(replies) {}
  CNetworkClientHTTPBase* CreateClientHTTP(NetworkReplyCallback callback, void* userData) override {
    m_client.SetReplyCallback(callback, userData);
    return &m_client;
  }
  TResult DeleteClientHTTP(CNetworkClientHTTPBase*) override { return RESULT_OK; }
  int requests() const { return m_client.requests; }

 private:
  struct Client : CNetworkClientHTTPBase {
    explicit Client(bool replies) : CNetworkClientHTTPBase(nullptr), replies(replies) {}
    TResult Request(const char16_t*) override {
      ++requests;
      if (replies) m_pCallback(reinterpret_cast<const uint8_t*>("1"), 1, m_pUserData);
      return RESULT_OK;
    }
    bool replies;
    int requests = 0;
  } m_client;
};

// An operating-system network module that cannot make an HTTP client.
class NoClientNetwork : public CNetworkEngineOS {
 public:
  using CNetworkEngineOS::CNetworkEngineOS;
  static CRootObject* Create(CWorldData* world) { return new NoClientNetwork(world); }
  CNetworkClientHTTPBase* CreateClientHTTP(NetworkReplyCallback, void*) override { return nullptr; }
};

// The address of a request head's first line ("GET <address> HTTP/1.1").
std::string RequestedPath(const std::string& head) {
  const size_t start = head.find(' ') + 1;
  return head.substr(start, head.find(' ', start) - start);
}

class WebScoringWorld : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    passwordStore = &store;
    withNetwork = true;
    // Failures come quickly; the test of failed exchanges shortens them further.
    ASSERT_TRUE(platform::http::SetTimeouts({2000, 5000}));
  }
  void TearDown() override {
    platform::http::SetTimeouts(platform::http::kDefaultTimeouts);
    SampleWorldFixture::TearDown();
  }

  // prefetch.params with the scoreboard on or off; the charset font either way.
  void Scoreboard(bool enabled) {
    test::WriteFileBytes(data.DataFolder() + "prefetch.params",
                         std::string("\2\0", 2) + (enabled ? "\1" : "\0") + std::string("\1\0\1", 3));
  }
  // The world with its scoreboard client, the fake dialog and the account in the menus' form.
  void Start() {
    Scoreboard(true);
    ASSERT_EQ(StartWorld(), RESULT_OK);
    ASSERT_NE(world->m_pWebScoring, nullptr);
    scoring = world->m_pWebScoring;
    scoring->SetDialog(&dialog);
    // The sample's world has no log of its own: the requests' log goes here.
    const std::u16string log = ToUtf16(logFolder.File("game.log"));
    std::char_traits<char16_t>::copy(Data().logPath, log.c_str(), log.size() + 1);
    LogPrint(Data().logPath, 1, u"# the log exists\n");
    SetMenuText(Game().AccountLogin, kLogin);
    SetMenuText(Game().AccountPassword, kPassword);
    SetMenuText(Game().AccountEmail, kEmail);
  }
  void SetMenuText(char16_t* field, const std::u16string& text) {
    std::copy(text.begin(), text.end(), field);
    field[text.size()] = 0;
    world->m_pStringsManager->TextToSymbols(field);
  }
  void SetServer(const std::string& address) {
    const std::u16string text = ToUtf16(address);
    std::copy(text.begin(), text.end(), Game().ScoringServerUrl);
    Game().ScoringServerUrl[text.size()] = 0;
  }
  // Slot's story completed on its own date, scores unsent.
  void Complete(uint8_t slot) {
    ProfileRecord& record = Game().ProfileRecords[slot];
    record.started = 1;
    record.completed = 1;
    record.scoreSent = 0;
    record.stamped = 1;
    record.stampYear = static_cast<uint16_t>(2020 + slot);
    record.stampMonth = 12;
    record.stampDay = 31;
    record.stampHour = 23;
    record.stampMinute = 59;
    record.stampSecond = 58;
  }
  // What the scores' send steps do, each time the client asks for them again.
  void SendScoresAsTheMenuDoes() {
    scoring->ClearRequest();
    scoring->QueueScores();
    scoring->SendNextScore();
  }
  // The log holds none of the account's values and nothing of the server's address.
  void ExpectLogFreeOfSecrets(const LoopbackHttpServer& server) {
    const std::string log = test::ReadFileBytes(logFolder.File("game.log"));
    ASSERT_FALSE(log.empty());
    for (const std::string& secret : {ToUtf8(kLogin), ToUtf8(kPassword), std::string("qu1x"), ToUtf8(kEmail),
                                      std::string("vexil"), std::to_string(server.port()), std::string("s.php")}) {
      EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
  }

  test::ProxyFreeEnvironment proxyFree;
  test::TempFolder logFolder;
  FakePasswordStore store;
  FakeDialog dialog;
  CWebScoring* scoring = nullptr;
};

TEST_F(WebScoringWorld, TheClientExistsOnlyWithANetworkModuleAndTheScoreboardOn) {
  struct Case {
    const char* name;
    ModuleCreateFunction network;
    bool enabled;
    TResult started;
    bool client;
  } cases[] = {
      {"network and scoreboard", &CreateNetworkOS, true, RESULT_OK, true},
      {"no network module", nullptr, true, RESULT_OK, false},
      {"scoreboard off", &CreateNetworkOS, false, RESULT_OK, false},
      // The client's failed load stops the start; the release still gives everything back.
      {"no HTTP client", &NoClientNetwork::Create, true, RESULT_FAILED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withNetwork = c.network != nullptr;
    networkModule = c.network;
    Scoreboard(c.enabled);
    ASSERT_EQ(StartWorld(), c.started);
    EXPECT_EQ(world->m_pWebScoring != nullptr, c.client);
    EXPECT_TRUE(EndWorld());
  }
}

TEST_F(WebScoringWorld, AccountRepliesChooseTheResultDialog) {
  Start();
  struct Case {
    const char* name;
    HttpReply reply;
    int32_t dialog;
    uint8_t registered;
  } cases[] = {
      {"created", HttpReply::WithBody(200, "1"), kDialogAccountCreated, 1},
      {"updated", HttpReply::WithBody(200, "2"), kDialogAccountUpdated, 1},
      {"login refused", HttpReply::WithBody(200, "-1"), kDialogLoginRefused, 0},
      {"e-mail refused", HttpReply::WithBody(200, "-2"), kDialogEmailRefused, 0},
      {"1 and more", HttpReply::WithBody(200, "1x"), kDialogConnectionFailed, 0},
      {"empty", HttpReply::WithBody(200, ""), kDialogConnectionFailed, 0},
      {"3", HttpReply::WithBody(200, "3"), kDialogConnectionFailed, 0},
      {"a whole buffer", HttpReply::WithBody(200, "1" + std::string(16534, ' ')), kDialogConnectionFailed, 0},
      {"error page", HttpReply::WithBody(500, "1"), kDialogAccountCreated, 1},
  };
  std::vector<HttpReply> replies;
  for (const Case& c : cases) replies.push_back(c.reply);
  LoopbackHttpServer server;
  server.Start(replies);
  SetServer(server.Url("/s.php"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.ended.clear();
    Game().AccountRegistered = 0;
    EXPECT_EQ(scoring->SendUser(), RESULT_OK);
    EXPECT_EQ(dialog.ended, std::vector<int32_t>{c.dialog});
    EXPECT_EQ(Game().AccountRegistered, c.registered);
    // Only the dialogs' close handlers end the request.
    EXPECT_EQ(scoring->PendingRequest(), kScoreboardAccount);
  }
  server.Join();
  ASSERT_EQ(server.Requests().size(), std::size(cases));
  EXPECT_EQ(RequestedPath(server.Requests()[0]),
            "/s.php?action=set_user&" + kEncodedAccount + "&email=x%2Bvexil%40z.org");
  ExpectLogFreeOfSecrets(server);
}

TEST_F(WebScoringWorld, AnExchangeWithoutAWholeReplyIsAFailedSend) {
  Start();
  ASSERT_TRUE(platform::http::SetTimeouts({1000, 500}));
  HttpReply silent;
  silent.holdOpen = true;
  LoopbackHttpServer elsewhere;
  elsewhere.Start({HttpReply::WithBody(200, "1")}, 3000);
  struct Case {
    const char* name;
    std::vector<HttpReply> replies;  // none: a port nothing listens on
  } cases[] = {
      {"cut body", {HttpReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1")}},
      {"silent peer", {silent}},
      {"refused port", {}},
      {"redirect to plain http",
       {HttpReply::Raw("HTTP/1.1 302 Found\r\nLocation: " + elsewhere.Url("/s.php") +
                       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    if (c.replies.empty()) {
      SetServer("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/s.php");
    } else {
      server.Start(c.replies);
      SetServer(server.Url("/s.php"));
    }
    Complete(0);
    scoring->QueueScores();
    EXPECT_EQ(scoring->SendUser(), RESULT_FAILED);
    EXPECT_EQ(scoring->PendingRequest(), kScoreboardNone);
    EXPECT_EQ(scoring->SendNextScore(), RESULT_FAILED);
    EXPECT_EQ(scoring->PendingRequest(), kScoreboardNone);
    EXPECT_TRUE(dialog.ended.empty());
    EXPECT_EQ(Game().ProfileRecords[0].scoreSent, 0);
  }
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(WebScoringWorld, AddressesThatMayNotCarryTheAccountConnectNowhere) {
  Start();
  LoopbackHttpServer server;
  server.Start({HttpReply::WithBody(200, "1")}, 500);
  const std::string port = std::to_string(server.port());
  const std::vector<std::string> addresses = {
      "http://localhost:" + port + "/s.php",
      // Fits the address field, but the account request does not fit its buffer.
      server.Url("/" + std::string(200, 'p') + ".php"),
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    SetServer(address);
    EXPECT_EQ(scoring->SendUser(), RESULT_FAILED);
    EXPECT_EQ(scoring->PendingRequest(), kScoreboardNone);
  }
  SetServer("http://localhost:" + port + "/s.php");
  Complete(2);
  scoring->QueueScores();
  EXPECT_EQ(scoring->SendNextScore(), RESULT_FAILED);
  EXPECT_EQ(scoring->PendingRequest(), kScoreboardNone);
  EXPECT_TRUE(dialog.ended.empty());
  server.Join();
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebScoringWorld, ARequestThatReturnsWithoutAReplyIsAFailedSend) {
  Start();
  CNetworkEngine* own = world->m_pNetworkEngine;
  for (bool replies : {true, false}) {
    SCOPED_TRACE(replies ? "reply" : "no reply");
    InstantNetwork network(replies);
    world->m_pNetworkEngine = &network;
    CWebScoring client(world);
    ASSERT_EQ(client.Load(), RESULT_OK);
    client.SetDialog(&dialog);
    dialog.ended.clear();
    SetServer("https://scores.example.org/s.php");
    Complete(0);
    client.QueueScores();
    EXPECT_EQ(client.SendUser(), replies ? RESULT_OK : RESULT_FAILED);
    EXPECT_EQ(client.PendingRequest(), replies ? kScoreboardAccount : kScoreboardNone);
    client.QueueScores();
    EXPECT_EQ(client.SendNextScore(), replies ? RESULT_OK : RESULT_FAILED);
    EXPECT_EQ(client.PendingRequest(), replies ? kScoreboardScore : kScoreboardNone);
    EXPECT_EQ(network.requests(), 2);
    const std::vector<int32_t> ended =
        replies ? std::vector<int32_t>{kDialogAccountCreated, kDialogScoresSent} : std::vector<int32_t>{};
    EXPECT_EQ(dialog.ended, ended);
    // Without a reply the request stays queued for the next try.
    EXPECT_EQ(client.HasQueuedScores(), !replies);
    EXPECT_EQ(Game().ProfileRecords[0].scoreSent, replies ? 1 : 0);
    client.Release();
    world->m_pNetworkEngine = own;
  }
}

TEST_F(WebScoringWorld, ScoresGoOutInSlotOrderEachMarkedSentAndSaved) {
  Start();
  LoopbackHttpServer server;
  server.Start({HttpReply::WithBody(200, "1"), HttpReply::WithBody(200, "2")});
  SetServer(server.Url("/s.php"));
  // Slot 1 already sent: not asked again.
  std::string savedGames[kProfileSlots];
  for (uint8_t slot = 0; slot < kProfileSlots; ++slot) {
    Complete(slot);
    ASSERT_EQ(world->SaveProfileSlot(slot), RESULT_OK);
    savedGames[slot] = test::ReadFileBytes(SampleSlotPath(slot));
  }
  Game().ProfileRecords[1].scoreSent = 1;
  // The world now holds another game than the saved ones: marking a profile sent keeps each
  // file's own game.
  world->m_WrongClickCount = 9;
  EXPECT_TRUE(scoring->HasUnsentScores());
  SendScoresAsTheMenuDoes();
  for (int round = 0; round < 3 && dialog.sendScores > round; ++round) SendScoresAsTheMenuDoes();
  EXPECT_EQ(dialog.sendScores, 1);
  EXPECT_EQ(dialog.ended, std::vector<int32_t>{kDialogScoresSent});
  EXPECT_FALSE(scoring->HasUnsentScores());
  EXPECT_FALSE(scoring->HasQueuedScores());
  server.Join();
  const std::vector<std::string> heads = server.Requests();
  ASSERT_EQ(heads.size(), 2u);
  const int slots[] = {0, 2};
  for (size_t i = 0; i < heads.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string path = RequestedPath(heads[i]);
    const size_t crc = path.find("&crc=");
    ASSERT_NE(crc, std::string::npos);
    // The sample's six levels, none with a time yet: each scores 0 in story mode.
    std::string levels;
    for (int level = 1; level <= 6; ++level) levels += "&score" + std::to_string(level) + "=0";
    for (int level = 1; level <= 6; ++level) levels += "&mode" + std::to_string(level) + "=story";
    const std::string signedPart = "/s.php?action=set_score&" + kEncodedAccount + "&plateforme=WIN32&jeu=Sample" +
                                   "&version=" + std::to_string(Game().ScoringVersion) + levels + "&date=" +
                                   std::to_string(2020 + slots[i]) + "-12-31_235958";
    EXPECT_EQ(path.substr(0, crc), signedPart);
    EXPECT_EQ(path.substr(crc + 5), ExpectedSignature(server.Url(signedPart)));
  }
  // Marked in memory and in each slot's file, whose bytes differ from the save in that byte only.
  for (int slot : slots) {
    const std::string marked = test::ReadFileBytes(SampleSlotPath(slot));
    ASSERT_EQ(marked.size(), savedGames[slot].size());
    size_t differing = 0;
    for (size_t i = 0; i < marked.size(); ++i) differing += marked[i] != savedGames[slot][i] ? 1 : 0;
    EXPECT_EQ(differing, 1u);
    EXPECT_EQ(Game().ProfileRecords[slot].scoreSent, 1);
    Game().ProfileRecords[slot].scoreSent = 0;
    ASSERT_EQ(world->LoadProfileSlot(static_cast<uint8_t>(slot), false), RESULT_OK);
    EXPECT_EQ(Game().ProfileRecords[slot].scoreSent, 1);
  }
  ExpectLogFreeOfSecrets(server);
}

TEST_F(WebScoringWorld, ARefusedOrUnreadableScoreLeavesTheProfileUnsent) {
  Start();
  struct Case {
    const char* reply;
    int32_t dialog;
  } cases[] = {
      {"-1", kDialogScoresRefused}, {"-2", kDialogScoresRefused}, {"-3", kDialogScoresRefused},
      {"1x", kDialogConnectionFailed}, {"-4", kDialogConnectionFailed}, {"", kDialogConnectionFailed},
  };
  std::vector<HttpReply> replies;
  for (const Case& c : cases) replies.push_back(HttpReply::WithBody(200, c.reply));
  LoopbackHttpServer server;
  server.Start(replies);
  SetServer(server.Url("/s.php"));
  Complete(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    dialog.ended.clear();
    SendScoresAsTheMenuDoes();
    EXPECT_EQ(dialog.ended, std::vector<int32_t>{c.dialog});
    EXPECT_EQ(Game().ProfileRecords[1].scoreSent, 0);
    // The reply took the request off the queue.
    EXPECT_FALSE(scoring->HasQueuedScores());
  }
  EXPECT_EQ(dialog.sendScores, 0);
  // A late success with nothing queued marks no profile.
  dialog.ended.clear();
  ASSERT_EQ(scoring->PendingRequest(), kScoreboardScore);
  scoring->OnReply(reinterpret_cast<const uint8_t*>("1"), 1);
  EXPECT_EQ(dialog.ended, std::vector<int32_t>{kDialogConnectionFailed});
  for (const ProfileRecord& record : Game().ProfileRecords) EXPECT_EQ(record.scoreSent, 0);
}

}  // namespace
}  // namespace pelago_test
