// The scene's operations not written yet, with the level base's behaviour meanwhile.
#include "Pelago/ScreenLayeredLevelVossik.h"

// The mode machine's and the files' parts, until they are written.
TResult CScreenLayeredLevelVossik::SaveState(CUtilsStream* stream) { return CScreenLayeredLevelBase::SaveState(stream); }
// Whatever SaveState writes, this must read back in the same order. Both hand the whole stream to
// the base, so its layout alone decides the bytes, and version is passed on as it came.
TResult CScreenLayeredLevelVossik::LoadState(CUtilsStream* stream, int32_t version) {
  return CScreenLayeredLevelBase::LoadState(stream, version);
}
TResult CScreenLayeredLevelVossik::SaveCurrentState(CUtilsStream* stream) {
  return CScreenLayeredLevelBase::SaveCurrentState(stream);
}
// Paired with SaveCurrentState in the same way: a field added to one side only would shift
// everything read after it.
TResult CScreenLayeredLevelVossik::LoadCurrentState(CUtilsStream* stream, int32_t version) {
  return CScreenLayeredLevelBase::LoadCurrentState(stream, version);
}
TResult CScreenLayeredLevelVossik::ReadReleaseData(CUtilsStream* stream) {
  return CScreenLayeredLevelBase::ReadReleaseData(stream);
}
// Takes no bytes and reports success, so the stream stays where it was and the reading goes on
// from there.
TResult CScreenLayeredLevelVossik::ReadStageTail(CUtilsStream*, uint32_t) { return RESULT_OK; }
TResult CScreenLayeredLevelVossik::ReadLevelTail(CUtilsStream*) { return RESULT_OK; }
bool CScreenLayeredLevelVossik::PausesHintCharge() { return CScreenLayeredLevelBase::PausesHintCharge(); }
bool CScreenLayeredLevelVossik::IsHintDisabled() { return CScreenLayeredLevelBase::IsHintDisabled(); }
void CScreenLayeredLevelVossik::OnStageStart() { CScreenLayeredLevelBase::OnStageStart(); }
TResult CScreenLayeredLevelVossik::EnterStage(int32_t state) { return CScreenLayeredLevelBase::EnterStage(state); }
void CScreenLayeredLevelVossik::LeaveStage() { CScreenLayeredLevelBase::LeaveStage(); }
bool CScreenLayeredLevelVossik::ShowElements(uint32_t key, uint32_t except) {
  return CScreenLayeredLevelBase::ShowElements(key, except);
}
void CScreenLayeredLevelVossik::StartModeTimer(int32_t seconds) { CScreenLayeredLevelBase::StartModeTimer(seconds); }
void CScreenLayeredLevelVossik::OnTimeOver() { CScreenLayeredLevelBase::OnTimeOver(); }
int32_t CScreenLayeredLevelVossik::CheckEnd() { return CScreenLayeredLevelBase::CheckEnd(); }
void CScreenLayeredLevelVossik::BeforeLeaveLevel() { CScreenLayeredLevelBase::BeforeLeaveLevel(); }
void CScreenLayeredLevelVossik::OnHintUsed() { CScreenLayeredLevelBase::OnHintUsed(); }
// Follows no link and restarts nothing; the state stays as it is.
void CScreenLayeredLevelVossik::EndMode(bool, const EndLinks&) {}
int32_t CScreenLayeredLevelVossik::GetNextMode() { return kLevelStateFinished; }
// Makes a single attempt and drops its result, so GetNextMode isn't asked after a failure.
void CScreenLayeredLevelVossik::EnterWalk(int32_t state) { EnterStage(state); }
void CScreenLayeredLevelVossik::NegativeDone(uint32_t) {}
void CScreenLayeredLevelVossik::OnObjectFound(uint32_t, bool, uint32_t) {}
// 0 tells the caller that no element was touched by a fade.
int32_t CScreenLayeredLevelVossik::UpdateFades() { return 0; }
void CScreenLayeredLevelVossik::RefreshMarkers() {}
