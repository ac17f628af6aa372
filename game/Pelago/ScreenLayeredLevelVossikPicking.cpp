// The input side of the hidden-object scene: the click that finds an object, the silhouettes that
// let a layer hide what lies behind it, the hand-over to an inventory panel, the element a bonus
// star belongs to and the pointer events of flashlight modes.
#include "Pelago/Flashlight.h"
#include "Pelago/GameData.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/SilhouetteMask.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"

namespace {

// Lies outside the uint8_t range that GiveToInventory takes, so it can't be mistaken for an
// effect.
constexpr int32_t kNoEffect = -1;
// The pulse that marks an element held by a panel.
constexpr int32_t kMarkerTexture = 2;
// GiveToInventory adds the found effect to this, so effect 2 passes 18 to SpawnPulse.
constexpr int32_t kMarkerCellBase = 16;
constexpr int32_t kMarkerEnvelope = 3;
constexpr float kMarkerPeriod = 4.0f;
constexpr uint32_t kMarkerColor = 0xFFFFFFFF;

}  // namespace

const ModeRecord* CScreenLayeredLevelVossik::CurrentMode() const {
  const VossikStage* stage = CurrentScene();
  return stage != nullptr && IsSearchMode(m_State) ? &stage->modes[m_State] : nullptr;
}

bool CScreenLayeredLevelVossik::InFlashlightMode() const {
  const ModeRecord* mode = CurrentMode();
  return mode != nullptr && mode->flashlight != 0;
}

// PickElement uses this in both passes, so a star can't be tied to an effect, an arrow, a sound or
// a part of the interface by them.
bool CScreenLayeredLevelVossik::IsSceneElement(uint32_t element) const {
  const ScreenElement& e = m_pElements[element];
  return e.key != kKindEffect && e.key != kKindArrow && e.key != kKindSound && (e.flags & kElementInterface) == 0;
}

// Walks the elements from the last, topmost one down and acts on the first that takes the click.
// RESULT_OK means that the click is used up, RESULT_FAILED that the scene had no use for it.
TResult CScreenLayeredLevelVossik::OnClick(float x, float y) {
  // Swallowed and not refused: with RESULT_OK the click counts as handled while a restart or a
  // blink is under way.
  if (m_RestartWait != 0 || m_NegativePending != -1) return RESULT_OK;
  if (m_State == kLevelStateQuiz) return RESULT_FAILED;
  if (m_Parallax != 0 && m_SwayTime > 0.0f) return RESULT_OK;
  if (Succeeded(ClickStar(x, y, -1))) return RESULT_OK;
  const CPelagoWorld* world = PelagoWorld();
  if (world == nullptr) return RESULT_FAILED;
  const bool finished = m_State == kLevelStateFinished;
  for (uint32_t n = m_ElementCount; n-- > 0;) {
    // Tested before the element itself, so the star of element n lies in front of n but behind the
    // elements above it.
    if (Succeeded(ClickStar(x, y, static_cast<int32_t>(n)))) return RESULT_OK;
    float u = 0.0f, v = 0.0f;
    if (Failed(HitTestElement(n, x, y, &u, &v))) continue;
    // Only an element under both the press and the release is clicked.
    if (Failed(HitTestElement(n, world->m_PointerPress[0], world->m_PointerPress[1], nullptr, nullptr))) continue;
    const ScreenElement& element = m_pElements[n];
    // Skips the covering test as well, so an arrow can't block a click before the scene is
    // finished.
    if (element.key == kKindArrow && !finished) continue;
    if ((element.flags & kElementActive) != 0 && (element.flags & kElementPendingToggle) == 0) {
      if (element.key == kKindArrow) return FollowLink(n);
      int32_t effect = kNoEffect;
      if (element.key == kKindGhost) {
        effect = GhostEffect();
      } else if (const ModeRecord* mode = CurrentMode(); mode != nullptr && element.key == static_cast<uint32_t>(m_State)) {
        // Not listed yet: passed through, however opaque it is where it was hit.
        if ((element.flags & kElementNegative) == 0 && !IsNameShown(n)) continue;
        effect = mode->foundEffect;
      }
      if (effect != kNoEffect) {
        // If no inventory panel accepts the element, it is found in the ordinary way.
        if (Failed(GiveToInventory(n, static_cast<uint8_t>(effect)))) OnObjectFound(n, false, kNoParent);
        return RESULT_OK;
      }
    }
    // Only a scene with parallax lets an element that wasn't taken stop the click; elsewhere the
    // walk goes on to what lies beneath.
    if (m_Parallax != 0 && Covers(n, u, v)) return RESULT_FAILED;
  }
  return RESULT_FAILED;
}

// Ghosts can be clicked under two separate rules: in the finished state by the stage's flag and
// effect, in a search mode by the mode's flag and its ordinary found effect.
int32_t CScreenLayeredLevelVossik::GhostEffect() const {
  const VossikStage* stage = CurrentScene();
  if (stage == nullptr) return kNoEffect;
  if (m_State == kLevelStateFinished) return stage->finishedFlag != 0 ? stage->ghostEffect : kNoEffect;
  const ModeRecord* mode = CurrentMode();
  return mode != nullptr && mode->ghostsFindable != 0 ? mode->foundEffect : kNoEffect;
}

// An element counts as listed when its own entry is visible or that of an element it links to, so
// any one of a linked group can be clicked. Without a toolbar nothing is listed.
bool CScreenLayeredLevelVossik::IsNameShown(uint32_t element) {
  const CPelagoWorld* world = PelagoWorld();
  CToolbar* toolbar = world != nullptr ? world->m_pToolbar : nullptr;
  if (toolbar == nullptr) return false;
  auto shown = [&](uint32_t e) {
    return toolbar->IsEntryVisible(static_cast<int32_t>(m_pElements[e].itemId), m_Index, static_cast<uint16_t>(e));
  };
  if (shown(element)) return true;
  const LevelStage* stage = CurrentStageRecord();
  const ElementEntry* links = stage != nullptr && stage->entries != nullptr ? &stage->entries[element] : nullptr;
  for (uint16_t i = 0; links != nullptr && links->values != nullptr && i < links->count; ++i) {
    // The element index is the low 16 bits: a value of 0x00020005 gives element 5. Indexes past
    // the element count are passed over.
    const uint32_t linked = links->values[i] & 0xFFFFu;
    if (linked < m_ElementCount && shown(linked)) return true;
  }
  return false;
}

// An invisible element covers nothing, and either cover flag makes the whole hit area opaque.
// Otherwise the silhouette decides at the point hit.
bool CScreenLayeredLevelVossik::Covers(uint32_t element, float u, float v) {
  const ScreenElement& e = m_pElements[element];
  if ((e.flags & kElementVisible) == 0) return false;
  return e.coverFlag1 != 0 || e.coverFlag2 != 0 || Succeeded(TestSilhouette(element, u, v));
}

// Each missing piece, be it model, group, texture or mask, gives RESULT_FAILED, which callers
// treat as a transparent point.
TResult CScreenLayeredLevelVossik::TestSilhouette(uint32_t element, float u, float v) {
  if (element >= m_ElementCount || m_pModel == nullptr || element >= m_pModel->GetGroupCount()) return RESULT_FAILED;
  const C3DTexture* texture = m_pModel->GetGroupTexture(element, 0);
  const uint8_t mask = m_pElements[element].silhouette;
  if (texture == nullptr || m_pSilhouettes == nullptr || mask >= m_SilhouetteCount) return RESULT_FAILED;
  // The mask was made for the picture's full size, before any reduction on loading.
  const uint8_t shift = texture->GetDownscaleShift();
  // A texture loaded 512 wide with a shift of 1 gives back 1024.
  const uint32_t width = static_cast<uint32_t>(texture->GetWidth()) << shift;
  const uint32_t height = static_cast<uint32_t>(texture->GetHeight()) << shift;
  const SilhouetteMask& bits = m_pSilhouettes[mask];
  return SilhouetteBitSet(bits.words, bits.wordCount, width, height, u, v) ? RESULT_OK : RESULT_FAILED;
}

// Finds the topmost opaque element under the point, then the topmost scene element of its layer.
// If element 4 is picked and 9 has the same parallax, the answer is 9.
int32_t CScreenLayeredLevelVossik::PickElement(float x, float y) {
  if (m_ElementCount == 0) return -1;
  // Element 0, the background, is what lies under every other.
  uint32_t pick = 0;
  // The early return for an empty scene keeps this unsigned start from wrapping; with one element
  // the loop doesn't run, and the background stays picked.
  for (uint32_t i = m_ElementCount - 1; i >= 1; --i) {
    if ((m_pElements[i].flags & kElementVisible) == 0 || !IsSceneElement(i)) continue;
    float u = 0.0f, v = 0.0f;
    if (Succeeded(HitTestElement(i, x, y, &u, &v)) && Succeeded(TestSilhouette(i, u, v))) {
      pick = i;
      break;
    }
  }
  // The star belongs to the topmost element of the picked one's layer.
  const C3DVector2 layer = m_pElements[pick].parallax;
  for (uint32_t i = m_ElementCount; i-- > 0;) {
    const C3DVector2 parallax = m_pElements[i].parallax;
    if (IsSceneElement(i) && parallax.x == layer.x && parallax.y == layer.y) return static_cast<int32_t>(i);
  }
  // Reached when the background was picked and its layer holds no scene element.
  return static_cast<int32_t>(pick);
}

void CScreenLayeredLevelVossik::RemoveMarker(uint32_t element) {
  VossikStage* stage = CurrentScene();
  CPelagoWorld* world = PelagoWorld();
  if (stage == nullptr || stage->markers == nullptr || element >= m_ElementCount) return;
  if (stage->markers[element] != nullptr && world != nullptr && world->m_pParticules != nullptr) {
    world->m_pParticules->RemoveParticle(stage->markers[element]);
  }
  // Cleared even when there was no particle to remove, since GiveToInventory spawns a marker only
  // into an empty slot.
  stage->markers[element] = nullptr;
}

// Offers the element to its panel and, if the panel takes it, marks it as the one held. On
// RESULT_FAILED no marker or pick has changed.
TResult CScreenLayeredLevelVossik::GiveToInventory(uint32_t element, uint8_t effect) {
  CPelagoWorld* world = PelagoWorld();
  VossikStage* stage = CurrentScene();
  if (world == nullptr || stage == nullptr || element >= m_ElementCount) return RESULT_FAILED;
  const ScreenElement& e = m_pElements[element];
  // Panel numbers are stored from 1, with 0 for none.
  CScreenLayeredTooltipBase* panel = e.panel != 0 ? world->Panel(e.panel - 1u) : nullptr;
  // The level's index goes in the upper 16 bits and the element in the lower: level 3, element 7
  // gives 0x30007.
  const int32_t item = static_cast<int32_t>(static_cast<uint32_t>(m_Index) << 16 | element);
  // SelectItem stands last, so only an unlocked inventory panel is asked. The type test is also
  // what makes the cast below valid.
  if (panel == nullptr || panel->m_Locked != 0 || panel->m_TypeCode != kScreenTypeTooltipInventory ||
      !panel->SelectItem(item)) {
    return RESULT_FAILED;
  }
  m_pPanelInUse = static_cast<CScreenLayeredTooltipInventory*>(panel);
  const CGameData* game = GetGameData(m_pWorld);
  if (stage->markers != nullptr && stage->markers[element] == nullptr && world->m_pParticules != nullptr) {
    stage->markers[element] =
        world->m_pParticules->SpawnPulse(&e.hitOffset, kMarkerTexture, effect + kMarkerCellBase, kMarkerEnvelope,
                                         kMarkerPeriod, 0, kMarkerColor, &game->SceneMatrix);
  }
  // Only one element is held at a time: the earlier one loses its marker and is noted in
  // markerDone until EnterStage clears that array.
  if (m_PickedUp != -1 && static_cast<uint32_t>(m_PickedUp) != element) {
    RemoveMarker(static_cast<uint32_t>(m_PickedUp));
    if (stage->markerDone != nullptr && static_cast<uint32_t>(m_PickedUp) < m_ElementCount) {
      stage->markerDone[m_PickedUp] = 1;
    }
  }
  m_PickedUp = static_cast<int32_t>(element);
  return RESULT_OK;
}

// Null outside flashlight modes, which makes the three pointer handlers below refuse the event.
CFlashlight* CScreenLayeredLevelVossik::ModeFlashlight() const {
  const CPelagoWorld* world = PelagoWorld();
  return InFlashlightMode() && world != nullptr ? world->m_pFlashlight : nullptr;
}

// The flashlight's own answers are not the scene's: in a flashlight mode the scene took the event.
TResult CScreenLayeredLevelVossik::OnMouseDown(float x, float y) {
  CFlashlight* light = ModeFlashlight();
  if (light == nullptr) return RESULT_FAILED;
  light->OnMouseDown(x, y);
  return RESULT_OK;
}

TResult CScreenLayeredLevelVossik::OnMouseMove(float x, float y, C3DVector3* delta) {
  CFlashlight* light = ModeFlashlight();
  if (light == nullptr) return RESULT_FAILED;
  light->OnMouseMove(x, y, delta);
  return RESULT_OK;
}

TResult CScreenLayeredLevelVossik::OnMouseUp(float x, float y) {
  CFlashlight* light = ModeFlashlight();
  if (light == nullptr) return RESULT_FAILED;
  light->OnMouseUp(x, y);
  return RESULT_OK;
}

// A flashlight mode allows dragging whatever the base would answer.
bool CScreenLayeredLevelVossik::IsCameraDraggable() {
  return InFlashlightMode() || CScreenLayeredLevelBase::IsCameraDraggable();
}
