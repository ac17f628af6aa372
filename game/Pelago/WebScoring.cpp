/*
 * Sends the account and the queued scores to the scoring server and turns each reply into a
 * dialog. SendUser and SendNextScore both go through Send, which notes the kind of request in
 * m_Request; the reply arrives through ReplyCallback while the client's Request is still running,
 * and OnReply picks the handler by that kind. QueueScores must fill m_Queue before SendNextScore,
 * and the head entry stays there until OnScoreReply pops it. While entries remain, an accepted
 * score makes the dialog send again.
 */
#include "Pelago/WebScoring.h"

#include <cstring>
#include <initializer_list>

#include "Pelago/DataFileNames.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScoreboardAddress.h"
#include "Pelago/ScoreboardDialog.h"
#include "Pelago/ScoreboardRequest.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/NetworkEngine.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// One queued score request, a zero-filled block of the memory wrappers.
struct QueuedScore {
  char16_t text[kScoreRequestUnits];
  uint8_t slot;
};

// The account's values as the player typed them.
struct TypedTexts {
  char16_t login[kAccountLoginUnits + 1];
  char16_t password[kAccountPasswordUnits + 1];
  char16_t email[kAccountEmailUnits + 1];
};

// The account as the server is to get it: a charset font keeps the values as its symbols.
ScoreboardAccount TypedAccount(const CPelagoWorld& world, TypedTexts* texts) {
  // The conversion below rewrites the text in place, so it works on copies and the stored account
  // keeps its symbols.
  const CGameData& game = *world.GameData();
  StringCopy(texts->login, kAccountLoginUnits + 1, game.AccountLogin);
  StringCopy(texts->password, kAccountPasswordUnits + 1, game.AccountPassword);
  StringCopy(texts->email, kAccountEmailUnits + 1, game.AccountEmail);
  if (world.m_fontKind == kFontKindCharset && world.m_pStringsManager != nullptr) {
    for (char16_t* text : {texts->login, texts->password, texts->email}) world.m_pStringsManager->SymbolsToText(text);
  }
  return {game.ScoringServerUrl, texts->login, texts->password, texts->email};
}

// The whole reply is exactly the expected text.
bool IsReply(const uint8_t* reply, int32_t count, const char* expected) {
  const size_t length = strlen(expected);
  // The sign is tested before the cast, since -1 would become a huge size. Lengths must match
  // exactly: "1" followed by a line break is two bytes and does not count as "1".
  return count >= 0 && static_cast<size_t>(count) == length && memcmp(reply, expected, length) == 0;
}

}  // namespace

CWebScoring::~CWebScoring() { Release(); }

TResult CWebScoring::Load() {
  CNetworkEngine* network = m_pWorld->m_pNetworkEngine;
  if (network == nullptr) return RESULT_FAILED;
  // The client gets this object as its user data, so it must be given back before the object dies;
  // the destructor does that through Release.
  m_pClient = network->CreateClientHTTP(&CWebScoring::ReplyCallback, this);
  if (m_pClient == nullptr) return RESULT_FAILED;
  // The password travels in the address: no redirect may take it to a plain http one.
  m_pClient->SetHttpsRedirectsOnly(true);
  return RESULT_OK;
}

TResult CWebScoring::Release() {
  CNetworkEngine* network = m_pWorld->m_pNetworkEngine;
  if (network != nullptr && m_pClient != nullptr) network->DeleteClientHTTP(m_pClient);
  m_pClient = nullptr;
  FreeQueue();
  return RESULT_OK;
}

TResult CWebScoring::SendUser() {
  TypedTexts texts;
  char16_t request[kAccountRequestUnits];
  if (!BuildAccountRequest(TypedAccount(*m_pWorld, &texts), request, kAccountRequestUnits)) {
    m_Request = kScoreboardNone;
    return RESULT_FAILED;
  }
  return Send(kScoreboardAccount, request);
}

bool CWebScoring::HasUnsentScores() const {
  for (const ProfileRecord& record : m_pWorld->GameData()->ProfileRecords) {
    if (record.completed != 0 && record.scoreSent == 0) return true;
  }
  return false;
}

TResult CWebScoring::QueueScores() {
  // Starting from an empty queue keeps a slot from being queued twice when scores left from an
  // earlier attempt are still waiting.
  FreeQueue();
  const CGameData& game = *m_pWorld->GameData();
  TypedTexts texts;
  const ScoreboardAccount account = TypedAccount(*m_pWorld, &texts);
  const ScoreboardGame about{pelago::names::kPlatformCode, m_pWorld->m_appName, game.ScoringVersion,
                             m_pWorld->m_LevelCount};
  for (uint8_t slot = 0; slot < kProfileSlots; ++slot) {
    const ProfileRecord& record = game.ProfileRecords[slot];
    if (record.completed == 0 || record.scoreSent != 0 || record.levelTimes == nullptr) continue;
    auto* entry = static_cast<QueuedScore*>(MemoryCalloc(1, sizeof(QueuedScore), __FILE__, __LINE__));
    // A slot skipped for want of memory keeps scoreSent at 0, so a later QueueScores takes it up
    // again.
    if (entry == nullptr) continue;
    entry->slot = slot;
    // A request that does not fit stays queued empty, so that sending it fails as it should.
    BuildScoreRequest(account, about, record, entry->text, kScoreRequestUnits);
    // The queue holds bare addresses and frees nothing itself; an entry it did not take has no
    // other owner and is freed here.
    if (Failed(m_Queue.AddTail(reinterpret_cast<uintptr_t>(entry)))) MemoryFree(entry, __FILE__, __LINE__);
  }
  return RESULT_OK;
}

TResult CWebScoring::SendNextScore() {
  const auto* head = reinterpret_cast<const QueuedScore*>(m_Queue.GetHead());
  if (head == nullptr) return RESULT_FAILED;
  // The text lies inside the queue entry, which OnScoreReply frees before Request returns. Send
  // must therefore not read the request after that call.
  return Send(kScoreboardScore, head->text);
}

uint8_t CWebScoring::PopQueuedScore() {
  auto* head = reinterpret_cast<QueuedScore*>(m_Queue.GetHead());
  if (head == nullptr) return kNoQueuedScore;
  // The slot is read before the entry is freed. RemoveCurrent relies on GetHead having just made
  // the head the current entry, so no other queue call may come between them.
  const uint8_t slot = head->slot;
  m_Queue.RemoveCurrent();
  MemoryFree(head, __FILE__, __LINE__);
  return slot;
}

TResult CWebScoring::Send(int32_t kind, const char16_t* request) {
  // Both fields are set before the request goes, because OnReply runs inside Request and needs the
  // kind. Setting them afterwards would drop the reply and wipe out its flag.
  m_Request = kind;
  m_ReplyCame = false;
  // A request that may not go is a failed send: nothing connects anywhere.
  if (m_pClient == nullptr || !IsAllowedScoreboardRequest(request) || Failed(m_pClient->Request(request)) ||
      !m_ReplyCame) {
    m_Request = kScoreboardNone;
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

int32_t CWebScoring::ReplyCallback(const uint8_t* reply, int32_t count, void* userData) {
  static_cast<CWebScoring*>(userData)->OnReply(reply, count);
  return 0;
}

void CWebScoring::OnReply(const uint8_t* reply, int32_t count) {
  m_ReplyCame = true;
  // A missing reply gets a negative count, which IsReply turns down before it reads the pointer;
  // the handlers then report a failed connection.
  if (reply == nullptr) count = -1;
  // With m_Request at none, neither branch runs and the reply changes nothing but m_ReplyCame.
  if (m_Request == kScoreboardAccount) {
    OnAccountReply(reply, count);
  } else if (m_Request == kScoreboardScore) {
    OnScoreReply(reply, count);
  }
}

void CWebScoring::OnAccountReply(const uint8_t* reply, int32_t count) {
  CGameData& game = *m_pWorld->GameData();
  if (IsReply(reply, count, "1") || IsReply(reply, count, "2")) {
    game.AccountRegistered = 1;
    // Reading the first byte needs no further length test, as the match above proved the reply to
    // be exactly one byte.
    EndSending(reply[0] == '1' ? kDialogAccountCreated : kDialogAccountUpdated);
  } else if (IsReply(reply, count, "-1")) {
    EndSending(kDialogLoginRefused);
  } else if (IsReply(reply, count, "-2")) {
    EndSending(kDialogEmailRefused);
  } else {
    EndSending(kDialogConnectionFailed);
  }
}

void CWebScoring::OnScoreReply(const uint8_t* reply, int32_t count) {
  if (!IsReply(reply, count, "1") && !IsReply(reply, count, "2")) {
    // The failed entry leaves the queue, but its profile keeps scoreSent at 0, so the next
    // QueueScores builds the request again. Entries behind it stay queued.
    PopQueuedScore();
    const bool refused = IsReply(reply, count, "-1") || IsReply(reply, count, "-2") || IsReply(reply, count, "-3");
    EndSending(refused ? kDialogScoresRefused : kDialogConnectionFailed);
    return;
  }
  const uint8_t slot = PopQueuedScore();
  // An answer without a queued request has no profile to mark.
  if (slot == kNoQueuedScore) {
    EndSending(kDialogConnectionFailed);
    return;
  }
  m_pWorld->GameData()->ProfileRecords[slot].scoreSent = 1;
  // Only the record changed: the slot's saved game stays, whichever game the world holds now.
  m_pWorld->SaveProfileRecord(slot);
  // The answered entry is already popped, so this asks about the rest. With slots 0 and 2 queued,
  // the first accepted reply marks slot 0 and has the dialog send again; the second marks slot 2
  // and ends with kDialogScoresSent.
  if (!HasQueuedScores()) {
    EndSending(kDialogScoresSent);
  } else if (m_pDialog != nullptr) {
    m_pDialog->SendScores();
  }
}

void CWebScoring::EndSending(int32_t dialog) {
  if (m_pDialog != nullptr) m_pDialog->EndScoreboardSend(dialog);
}

void CWebScoring::FreeQueue() {
  // RemoveCurrent returns the next entry, or 0 at the end, so the loop leaves the queue empty.
  for (uintptr_t entry = m_Queue.GetHead(); entry != 0; entry = m_Queue.RemoveCurrent()) {
    MemoryFree(reinterpret_cast<void*>(entry), __FILE__, __LINE__);
  }
}
