#pragma once
// What the scoreboard client asks of the menu dialog once a reply has come: the sending ends on
// a result dialog, or the scores still unsent go out next. The menu dialog implements it; the
// client holds it without owning it.
#include <cstdint>

// The result dialogs of the menu dialog that a reply leads to.
constexpr int32_t kDialogScoresSent = 20;
constexpr int32_t kDialogScoresRefused = 21;
constexpr int32_t kDialogAccountCreated = 22;
constexpr int32_t kDialogAccountUpdated = 23;
constexpr int32_t kDialogLoginRefused = 24;
constexpr int32_t kDialogEmailRefused = 25;
constexpr int32_t kDialogConnectionFailed = 26;

class CScoreboardDialog {
 public:
  // Send step 0, then the dialog opens.
  virtual void EndScoreboardSend(int32_t dialog) = 0;
  // Queues every completed profile whose scores are unsent and starts sending them.
  virtual void SendScores() = 0;

 protected:
  ~CScoreboardDialog() = default;
};
