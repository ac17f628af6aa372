// The speaker of a popup page: the label of the labels screen it names, where it stands and how
// it is drawn behind the text.
#include "Pelago/Background.h"
#include "Pelago/GameData.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Screenshot/Screenshot.h"

namespace {

// A speaker in the middle takes the room between the navigation buttons.
constexpr uint32_t kSideMiddle = 2;

}  // namespace

CScreenLayeredLabels* CPopupText::Speakers() const {
  const CPelagoWorld* world = World();
  CScreenLayeredLabels* labels = world != nullptr ? world->m_pLabels : nullptr;
  return labels != nullptr && labels->m_Loaded != 0 ? labels : nullptr;
}

int32_t CPopupText::SpeakerSide(int32_t label) const {
  const CScreenLayeredLabels* labels = Speakers();
  const LabelRecord* record = labels != nullptr ? labels->Label(label) : nullptr;
  return record != nullptr ? static_cast<int32_t>(record->side) : -1;
}

uint32_t CPopupText::BubbleSide(int32_t label) const {
  const int32_t side = SpeakerSide(label);
  return side == static_cast<int32_t>(kLabelSideLeft) || side == static_cast<int32_t>(kLabelSideRight)
             ? static_cast<uint32_t>(side)
             : 0;
}

bool CPopupText::SpeakerAnchor(int32_t label, C3DVector3* anchor) const {
  const CScreenLayeredLabels* labels = Speakers();
  return labels != nullptr && labels->GetLabelPosition(label, anchor);
}

void CPopupText::TakeSpeakerWidth(int32_t label, int32_t* width) const {
  const LabelRecord* record = Speakers()->Label(label);
  if (record->side == kSideMiddle) {
    *width = static_cast<int32_t>(m_Navigation.Button(kNavNext).x - m_Navigation.Button(kNavPrevious).x -
                                  3.0f * m_Navigation.normalHalfSize);
    return;
  }
  *width = static_cast<int32_t>(static_cast<float>(*width) -
                                static_cast<float>(record->slide) * GetGameData(m_pWorld)->LayoutFactor[0]);
}

void CPopupText::RenderBackdrop(bool picture, bool black, bool scene) {
  const CPelagoWorld* world = World();
  if (world == nullptr) return;
  CBackground* background = world->m_pBackground;
  CScreenshot* transition = picture ? world->m_pScreenshot : nullptr;
  // The level's scene picture once it is loaded, else the transition picture; or the transition
  // picture dimmed by the black layer.
  if (scene) {
    if (transition != nullptr && (background == nullptr || !background->HasScenePicture())) transition->DrawAlpha(255);
    if (background != nullptr) background->RenderLayers(false, false, false, true);
  } else if (black) {
    if (transition != nullptr) transition->DrawAlpha(255);
    if (background != nullptr) background->RenderBlackFade(255);
  }

  CScreenLayeredLabels* labels = Speakers();
  if (labels == nullptr) return;
  switch (m_State) {
    case kPopupAppear:
      labels->DrawLabel(m_Label, m_Progress);
      break;
    case kPopupType:
    case kPopupShown:
      labels->DrawLabel(m_Label, 1.0f);
      break;
    default:
      labels->DrawLabel(m_OutgoingLabel, 1.0f - m_Progress);
      break;
  }
}
