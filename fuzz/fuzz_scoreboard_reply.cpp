// Hands the input to the scoreboard client as the server's reply: the first byte chooses the
// request in flight (account, score, none), the rest is the reply. The client sends through a
// network module that answers at once, and every reply must end in one known dialog at most,
// take exactly the score request it answers off the queue, and mark no profile but on success.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSaveFolder.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScoreboardDialog.h"
#include "Pelago/WebScoring.h"
#include "Tarnel3D/NetworkEngine.h"
#include "TarnelNetwork/NetworkClientHTTP.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

const uint8_t* g_reply = nullptr;
size_t g_replySize = 0;

// Answers every request with the input, as the HTTP client hands a reply on.
class ReplyingClient : public CNetworkClientHTTPBase {
 public:
  using CNetworkClientHTTPBase::CNetworkClientHTTPBase;
  TResult Request(const char16_t*) override {
    static uint8_t buffer[CNetworkClientHTTP::kReplyBufferBytes];
    const size_t size = g_replySize < CNetworkClientHTTP::kReplyMaxBytes ? g_replySize : CNetworkClientHTTP::kReplyMaxBytes;
    if (size > 0) memcpy(buffer, g_reply, size);
    buffer[size] = 0;
    if (m_pCallback != nullptr) m_pCallback(buffer, static_cast<int32_t>(size), m_pUserData);
    return RESULT_OK;
  }
};

class ReplyingNetwork : public CNetworkEngine {
 public:
  using CNetworkEngine::CNetworkEngine;
  CNetworkClientHTTPBase* CreateClientHTTP(NetworkReplyCallback callback, void* userData) override {
    m_client.SetReplyCallback(callback, userData);
    return &m_client;
  }
  TResult DeleteClientHTTP(CNetworkClientHTTPBase*) override { return RESULT_OK; }

 private:
  ReplyingClient m_client{nullptr};
};

struct CountingDialog : CScoreboardDialog {
  void EndScoreboardSend(int32_t dialog) override {
    if (dialog < kDialogScoresSent || dialog > kDialogConnectionFailed) abort();
    ++ended;
  }
  void SendScores() override { ++sendScores; }
  int ended = 0;
  int sendScores = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::PrivateFolder();
  g_reply = data + 1;
  g_replySize = size - 1;
  CPelagoWorld* world = CreateWorld();
  if (world == nullptr) return 0;
  ReplyingNetwork network(world->GetWorldData());
  world->m_pNetworkEngine = &network;
  CGameData& game = *world->GameData();
  game.PlayMode = kPlayReplay;  // no profile file is written
  StringCopy(game.ScoringServerUrl, kGameUrlUnits, u"https://scores.example.org/s.php");
  StringCopy(game.AccountLogin, kAccountLoginUnits + 1, u"Ann");
  StringCopy(game.AccountPassword, kAccountPasswordUnits + 1, u"a b");
  StringCopy(game.AccountEmail, kAccountEmailUnits + 1, u"x+y@z.org");
  for (ProfileRecord& record : game.ProfileRecords) {
    record.completed = 1;
    record.levelTimes = static_cast<LevelTime*>(MemoryCalloc(1, sizeof(LevelTime), __FILE__, __LINE__));
  }

  CWebScoring* scoring = new CWebScoring(world);
  CountingDialog dialog;
  if (scoring != nullptr && scoring->Load() == RESULT_OK) {
    scoring->SetDialog(&dialog);
    scoring->QueueScores();
    const uint8_t kind = data[0] % 3;
    if (kind == 0) {
      scoring->SendUser();
    } else if (kind == 1) {
      scoring->SendNextScore();
    } else {
      scoring->OnReply(g_reply, static_cast<int32_t>(g_replySize));
    }
    size_t remaining = 0;
    while (scoring->PopQueuedScore() != kNoQueuedScore) ++remaining;
    const bool accepted = g_replySize == 1 && (data[1] == '1' || data[1] == '2');
    if (remaining != (kind == 1 ? 2u : 3u)) abort();
    if (dialog.ended + dialog.sendScores != (kind == 2 ? 0 : 1)) abort();
    for (size_t slot = 0; slot < kProfileSlots; ++slot) {
      const bool marked = kind == 1 && slot == 0 && accepted;
      if ((game.ProfileRecords[slot].scoreSent != 0) != marked) abort();
    }
  }
  delete scoring;
  world->m_pNetworkEngine = nullptr;
  delete world;
  return 0;
}
