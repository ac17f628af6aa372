// The menu dialog's side of the scoreboard: the steps that send the account and the scores, one
// a frame, so that the waiting dialog is drawn before the request blocks.
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/WebScoring.h"
#include "Screenshot/Screenshot.h"

namespace {

constexpr int32_t kSendAccountReady = 2;
constexpr int32_t kSendAccountSent = 3;
constexpr int32_t kSendScoresReady = 5;
constexpr int32_t kSendScoresSent = 6;

}  // namespace

CWebScoring* CMenus::Scoring() const {
  const CPelagoWorld* world = World();
  return world->m_pNetworkEngine != nullptr ? world->m_pWebScoring : nullptr;
}

void CMenus::ClearScoringRequest() {
  if (CWebScoring* scoring = Scoring()) scoring->ClearRequest();
}

void CMenus::EndScoreboardSend(int32_t dialog) {
  m_SendStep = kSendIdle;
  Layout(dialog);
}

void CMenus::SendScores() {
  if (CWebScoring* scoring = Scoring()) {
    scoring->ClearRequest();
    scoring->QueueScores();
  }
  m_SendStep = kSendScoresPending;
  Layout(kDialogSendingScores);
}

void CMenus::RunSendSteps() {
  if (m_SendStep == kSendIdle) return;
  const CScreenshot* transition = World()->m_pScreenshot;
  if (transition != nullptr && transition->m_alpha > 0.0f) return;
  CWebScoring* scoring = Scoring();
  if (scoring == nullptr) {
    EndScoreboardSend(kDialogConnectionFailed);
    return;
  }
  if (scoring->PendingRequest() != kScoreboardNone) return;
  switch (m_SendStep) {
    case kSendAccountPending:
    case kSendScoresPending:
      ++m_SendStep;
      break;
    case kSendAccountReady:
      m_SendStep = kSendAccountSent;
      // The reply ends the sending on its own dialog.
      if (Failed(scoring->SendUser())) EndScoreboardSend(kDialogConnectionFailed);
      break;
    case kSendScoresReady:
      m_SendStep = kSendScoresSent;
      if (!scoring->HasQueuedScores()) {
        scoring->ClearRequest();
        m_SendStep = kSendIdle;
        Layout(kDialogAccount);
      } else if (Failed(scoring->SendNextScore())) {
        EndScoreboardSend(kDialogConnectionFailed);
      }
      break;
    default:
      break;
  }
}
