#pragma once
// The scoreboard client: sends the player's account and the level times of finished stories to
// the scoring server, one request at a time through the network module's HTTP client, and turns
// each short reply into the menu dialog's next dialog. A request blocks the frame that sends it:
// the reply comes before the request returns. Nothing it sends or receives is ever logged.
#include <cstdint>

#include "Pelago/PelagoComponent.h"
#include "TarnelUtils/FIFOList.h"

class CNetworkClientHTTPBase;
class CPelagoWorld;
class CScoreboardDialog;

// The kind of request whose reply is awaited.
enum ScoreboardRequestKind : int32_t {
  kScoreboardNone = 0,
  kScoreboardAccount = 1,
  kScoreboardScore = 2,
};

// PopQueuedScore's answer for an empty queue.
constexpr uint8_t kNoQueuedScore = 0xFF;

class CWebScoring : public CPelagoComponent {
 public:
  explicit CWebScoring(CPelagoWorld* world) : m_pWorld(world) {}
  // Releases what is still held.
  ~CWebScoring() override;

  // The HTTP client from the world's network module; RESULT_FAILED without one.
  TResult Load() override;
  // Gives the client back and frees the queue.
  TResult Release() override;

  // The menu dialog that a reply acts on; null (none) leaves the dialogs alone.
  void SetDialog(CScoreboardDialog* dialog) { m_pDialog = dialog; }

  // Sends the account. RESULT_FAILED, request back to none, when the request is refused before
  // it goes (an address that is not allowed, a request too long) or no reply came.
  TResult SendUser();
  // Some slot's story is completed and its scores are unsent.
  bool HasUnsentScores() const;
  // Rebuilds the queue: one score request for each such slot, in slot order; a request too long
  // for its entry is queued empty, and its sending fails.
  TResult QueueScores();
  // Sends the head of the queue, which stays queued until its reply. RESULT_FAILED for an empty
  // queue, and as SendUser fails.
  TResult SendNextScore();
  // The head entry's slot, the entry freed; kNoQueuedScore for an empty queue.
  uint8_t PopQueuedScore();
  bool HasQueuedScores() { return m_Queue.GetHead() != 0; }
  void ClearRequest() { m_Request = kScoreboardNone; }
  int32_t PendingRequest() const { return m_Request; }

  // The server's reply (count bytes) to the request in flight.
  void OnReply(const uint8_t* reply, int32_t count);

 private:
  static int32_t ReplyCallback(const uint8_t* reply, int32_t count, void* userData);
  // Sends one request of that kind; see SendUser.
  TResult Send(int32_t kind, const char16_t* request);
  void OnAccountReply(const uint8_t* reply, int32_t count);
  void OnScoreReply(const uint8_t* reply, int32_t count);
  void EndSending(int32_t dialog);
  void FreeQueue();

  CPelagoWorld* m_pWorld;
  CNetworkClientHTTPBase* m_pClient = nullptr;
  int32_t m_Request = kScoreboardNone;
  CFIFOList m_Queue;
  CScoreboardDialog* m_pDialog = nullptr;
  bool m_ReplyCame = false;
};
