// The scene's operations not written yet, with the level base's behaviour meanwhile.
#include "Pelago/ScreenLayeredLevelVossik.h"

void CScreenLayeredLevelVossik::Update() { CScreenLayeredLevelBase::Update(); }
void CScreenLayeredLevelVossik::Render() { CScreenLayeredLevelBase::Render(); }
TResult CScreenLayeredLevelVossik::OnMouseDown(float x, float y) { return CScreenLayeredLevelBase::OnMouseDown(x, y); }
TResult CScreenLayeredLevelVossik::OnMouseMove(float x, float y, C3DVector3* delta) {
  return CScreenLayeredLevelBase::OnMouseMove(x, y, delta);
}
TResult CScreenLayeredLevelVossik::OnMouseUp(float x, float y) { return CScreenLayeredLevelBase::OnMouseUp(x, y); }
TResult CScreenLayeredLevelVossik::OnClick(float x, float y) { return CScreenLayeredLevelBase::OnClick(x, y); }
bool CScreenLayeredLevelVossik::IsZoomLocked() { return CScreenLayeredLevelBase::IsZoomLocked(); }
bool CScreenLayeredLevelVossik::CanPanCamera() { return CScreenLayeredLevelBase::CanPanCamera(); }
bool CScreenLayeredLevelVossik::PinsBottom() { return CScreenLayeredLevelBase::PinsBottom(); }
int32_t CScreenLayeredLevelVossik::GetHelpId() { return CScreenLayeredLevelBase::GetHelpId(); }
int32_t CScreenLayeredLevelVossik::GetFirstHelpPage() { return CScreenLayeredLevelBase::GetFirstHelpPage(); }
int32_t CScreenLayeredLevelVossik::GetLastHelpPage() { return CScreenLayeredLevelBase::GetLastHelpPage(); }
bool CScreenLayeredLevelVossik::IsHelpPageSkipped(int32_t page) { return CScreenLayeredLevelBase::IsHelpPageSkipped(page); }
TResult CScreenLayeredLevelVossik::ShowHelpPage() { return CScreenLayeredLevelBase::ShowHelpPage(); }
void CScreenLayeredLevelVossik::RenderHelp() { CScreenLayeredLevelBase::RenderHelp(); }
bool CScreenLayeredLevelVossik::IsCameraDraggable() { return CScreenLayeredLevelBase::IsCameraDraggable(); }
int32_t CScreenLayeredLevelVossik::PickElement(float x, float y) { return CScreenLayeredLevelBase::PickElement(x, y); }
TResult CScreenLayeredLevelVossik::TestSilhouette(uint32_t element, float u, float v) {
  return CScreenLayeredLevelBase::TestSilhouette(element, u, v);
}
void CScreenLayeredLevelVossik::StartQuiz() {}
int32_t CScreenLayeredLevelVossik::UpdateQuiz() { return 0; }
TResult CScreenLayeredLevelVossik::DrawQuiz() { return RESULT_FAILED; }
TResult CScreenLayeredLevelVossik::ApplyAnswer() { return RESULT_FAILED; }
