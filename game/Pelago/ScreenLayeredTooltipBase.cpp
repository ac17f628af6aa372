/*
 * Slides a panel in and out beside the scene and ties (key, second key) pairs to its elements.
 * Open and Close only set m_State; UpdatePanel then has to run each frame to turn the state into
 * m_AppearProgress, and that into m_SlideOffset. RenderPanel and the hit tests read the same
 * offset, so what is drawn and what is clicked stay together. Key records live in an untyped block
 * that a derived class allocates and hands out through GetKeyRecord.
 */
#include "Pelago/ScreenLayeredTooltipBase.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "Pelago/DataFileNames.h"
#include "Pelago/GameData.h"
#include "Pelago/GameSound.h"
#include "Pelago/LayeredScreenModels.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// Progress per update at a timeFactor of 1, so a full slide takes about ten updates; at a factor
// of 2 it takes about five.
constexpr float kSlideStep = 0.1f;

}  // namespace

CScreenLayeredTooltipBase::CScreenLayeredTooltipBase(CWorldData* world, uint16_t index)
    : CScreenLayeredBase(world, index) {
  m_TypeCode = kScreenTypeTooltip;
}

CScreenLayeredTooltipBase::~CScreenLayeredTooltipBase() { FreeKeyRecords(); }

// The count goes to 0 together with the pointer, so loops over the records end at once and the
// destructor can run after Release without freeing the block twice.
void CScreenLayeredTooltipBase::FreeKeyRecords() {
  MemoryFree(m_pKeyRecords, __FILE__, __LINE__);
  m_pKeyRecords = nullptr;
  m_KeyRecordCount = 0;
}

TResult CScreenLayeredTooltipBase::Release() {
  FreeKeyRecords();
  m_TextQueue.Clear();
  return CScreenLayeredBase::Release();
}

// Null without world data or when the world is of another class, so callers must test the result.
CPelagoWorld* CScreenLayeredTooltipBase::Game() const {
  return m_pWorld != nullptr ? dynamic_cast<CPelagoWorld*>(m_pWorld->world) : nullptr;
}

TooltipStage* CScreenLayeredTooltipBase::PanelStage() {
  // Every class's stage record begins with the panel's.
  return reinterpret_cast<TooltipStage*>(GetStage(0));
}

float CScreenLayeredTooltipBase::SideWidth() const {
  // The panel slides out beside the toolbar's side column.
  float side = 0.0f, bar = 0.0f;
  if (const CPelagoWorld* world = Game()) world->FreeAreaInsets(false, false, &side, &bar);
  return side;
}

TResult CScreenLayeredTooltipBase::AllocateStages(uint32_t count) {
  (void)count;
  // The base has no stage type to allocate; a derived class overrides this, for instance through
  // AllocatePanelStages.
  return RESULT_FAILED;
}

TResult CScreenLayeredTooltipBase::LoadReleaseModel() {
  const CGameData* game = m_pWorld != nullptr ? GetGameData(m_pWorld) : nullptr;
  if (game == nullptr || m_pModel == nullptr || m_pCollision == nullptr) return RESULT_FAILED;
  if (Failed(LoadScreenModels(this, 0, pelago::names::kTooltipModelFile, pelago::names::kTooltipAnimationFile,
                              pelago::names::kTooltipCollisionFile))) {
    return RESULT_FAILED;
  }
  // Scaling rewrites the vertices just loaded, so it must follow the load and run once per load: a
  // second pass would multiply the scale again.
  ScaleMeshes(game->LayoutFactor[2]);
  return RESULT_OK;
}

TResult CScreenLayeredTooltipBase::UnloadReleaseModel() { return UnloadScreenModels(this); }

void CScreenLayeredTooltipBase::ScaleMeshes(float scale) {
  for (C3DObject* mesh : {m_pModel, m_pCollision}) {
    mesh->Lock();
    for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v) {
      C3DVector3 position;
      mesh->GetVertexPosition(&position, v);
      mesh->SetVertexPosition(v, position.x * scale, position.y * scale, position.z);
    }
    mesh->Unlock(1);
  }
}

bool CScreenLayeredTooltipBase::ShowElements(uint32_t key, uint32_t except) {
  (void)key;
  if (m_pFlagsSnapshot == nullptr) return false;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    // An except at or beyond the element count matches nothing, and every element is restored.
    if (i != except) m_pElements[i].flags = m_pFlagsSnapshot[i];
  }
  return false;
}

int32_t CScreenLayeredTooltipBase::IsKeyHandled(uint16_t key, uint16_t key2) {
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    const TooltipKeyRecord* record = GetKeyRecord(i);
    if (record != nullptr && record->element != kNoPanelElement && record->key == key && record->key2 == key2) {
      return record->element;
    }
  }
  return -1;
}

int32_t CScreenLayeredTooltipBase::ShowKey(uint16_t key, uint16_t key2, bool fade) {
  const int32_t found = IsKeyHandled(key, key2);
  // Records name elements of the panel once read; one that does not is skipped here too.
  if (found < 0 || static_cast<uint32_t>(found) >= m_ElementCount) return -1;
  ScreenElement& element = m_pElements[found];
  const bool visible = (element.flags & kElementVisible) != 0;
  if (fade) {
    // With a fade the visible bit stays as it is here and the fade starts from the present look:
    // 1.0 for a visible element, 0.0 for a hidden one. Without a fade the bit flips at once and
    // both fade bits are dropped.
    element.flags |= visible ? kElementFadingOut : kElementFadingIn;
    element.fade = visible ? 1.0f : 0.0f;
  } else {
    element.flags = (element.flags ^ kElementVisible) & ~(kElementFadingIn | kElementFadingOut);
  }
  element.flags |= kElementPendingToggle;
  // The state is set directly instead of through Open, so the other panels are not closed. A
  // locked panel still has its element changed but does not start to slide.
  if (m_Locked == 0 && !IsOpen()) m_State = kPanelOpening;
  return found;
}

bool CScreenLayeredTooltipBase::IndicesExist(const CPelagoWorld& world) const {
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    const TooltipKeyRecord* record = KeyRecord(i);
    if (record != nullptr && record->key != 0xFFFF && !world.HasLevelElement(record->key, record->key2)) return false;
  }
  return true;
}

bool CScreenLayeredTooltipBase::SelectItem(int32_t key) {
  (void)key;
  Open();
  return true;
}

// Keeps at most one panel heading open: the others are told to close even when this one was open
// already. Changing the state does not touch the progress, so a panel caught while closing turns
// round from where it is.
void CScreenLayeredTooltipBase::Open() {
  if (m_State == kPanelClosed || m_State == kPanelClosing) m_State = kPanelOpening;
  const CPelagoWorld* world = Game();
  for (uint32_t i = 0; world != nullptr && i < world->m_TooltipCount; ++i) {
    CScreenLayeredTooltipBase* other = world->Panel(i);
    if (other != nullptr && other != this) other->Close();
  }
}

void CScreenLayeredTooltipBase::Close() {
  if (IsOpen()) m_State = kPanelClosing;
}

void CScreenLayeredTooltipBase::ForceClose() {
  // Skips the slide. m_SlideOffset is not touched here; the next UpdatePanel derives it as 0 from
  // the closed state.
  m_AppearProgress = 0.0f;
  m_State = kPanelClosed;
}

void CScreenLayeredTooltipBase::PlayPanelSound() {
  if (const TooltipStage* stage = PanelStage()) PlayGameSound(m_pWorld, stage->sound);
}

int32_t CScreenLayeredTooltipBase::UpdatePanel() {
  const float step = static_cast<float>(kSlideStep * m_pWorld->timeFactor);
  bool moved = false;
  // Settled states take their position from m_State alone; the progress counts only during a
  // slide.
  float eased = m_State == kPanelOpen ? 1.0f : 0.0f;
  if (m_State == kPanelOpening || m_State == kPanelClosing) {
    moved = true;
    m_AppearProgress += m_State == kPanelOpening ? step : -step;
    // The comparison is strict, so a progress of exactly 1 stays in the opening state for one more
    // update before it is clamped and settled.
    if (m_AppearProgress > 1.0f) {
      m_AppearProgress = 1.0f;
      m_State = kPanelOpen;
    } else if (m_AppearProgress < 0.0f) {
      m_AppearProgress = 0.0f;
      m_State = kPanelClosed;
    }
    // A quarter sine wave moves fast near the closed end and slows near the open one: progress 0.5
    // gives about 0.707, so a travel of 250 has already covered about 177.
    eased = std::sin(m_AppearProgress * std::numbers::pi_v<float> / 2.0f);
  }
  const CGameData* game = GetGameData(m_pWorld);
  // Fades advance in every state, so an element can fade while the panel stands still.
  const bool faded = StepElementFades(game != nullptr ? game->ObjectsFadeOutSpeed : 0.0f);
  m_SlideOffset = eased * (m_PanelWidth + SideWidth());
  return moved || faded ? kPanelMoving : 0;
}

void CScreenLayeredTooltipBase::RenderPanel() {
  if (m_Locked != 0) return;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    const C3DVector3& at = m_pElements[i].position;
    DrawElement(i, C3DVector3(at.x + m_SlideOffset, at.y, at.z), nullptr);
  }
}

void CScreenLayeredTooltipBase::RenderItems(bool open) {
  if (m_pModel == nullptr) return;
  // Uses one of the two end positions and ignores m_SlideOffset, so the picture does not depend on
  // what the panel is doing. Model group i belongs to element i, hence the double bound in the
  // loop.
  const float origin = open ? SideWidth() + m_PanelWidth : 0.0f;
  for (uint32_t i = 0; i < m_ElementCount && i < m_pModel->GetGroupCount(); ++i) {
    int32_t alpha = 255;
    if (!FadedAlpha(m_pElements[i], &alpha)) continue;
    const C3DVector3& at = m_pElements[i].position;
    m_pModel->UseOwnMatrix();
    m_pModel->Identity();
    m_pModel->Move(C3DVector3(origin + at.x, at.y, at.z));
    m_pModel->SetColor(0xFFFFFFFF);
    m_pModel->SetAlpha(static_cast<uint8_t>(alpha));
    m_pModel->RenderGroup(i);
  }
}

bool CScreenLayeredTooltipBase::ShowsOverlay() const {
  const CGameData* game = GetGameData(m_pWorld);
  return game != nullptr && game->DeveloperMode != 0 && game->DeveloperOverlay != 0;
}

void CScreenLayeredTooltipBase::DrawCollisionGroup(uint32_t i, uint32_t color) {
  if (m_pCollision == nullptr || i >= m_ElementCount || i >= m_pCollision->GetGroupCount()) return;
  const C3DVector3& at = m_pElements[i].position;
  m_pCollision->UseOwnMatrix();
  m_pCollision->Identity();
  m_pCollision->Move(C3DVector3(at.x + m_SlideOffset, at.y, at.z));
  m_pCollision->SetColor(color);
  m_pCollision->RenderGroup(i);
}

bool CScreenLayeredTooltipBase::HitSlid(uint32_t i, float x, float y) {
  const CPelagoWorld* world = Game();
  if (world == nullptr) return false;
  // Moves the points left instead of the collision group right: with a slide of 250, a click at x
  // 300 is tested at 50. The press point needs the same shift as the release.
  return Succeeded(HitTestClick(i, world->m_PointerPress[0] - m_SlideOffset, world->m_PointerPress[1], x - m_SlideOffset, y));
}

int32_t CScreenLayeredTooltipBase::HitTab(float x, float y) {
  if (m_pCollision == nullptr) return -1;
  // DrawCollisionGroup leaves its translation in this matrix, so it is reset before the tests;
  // otherwise the slide would count twice.
  m_pCollision->UseOwnMatrix();
  m_pCollision->Identity();
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    const ScreenElement& element = m_pElements[i];
    // Masking both bits and comparing with one demands that active is set and pending is clear.
    const bool usable = (element.flags & (kElementActive | kElementPendingToggle)) == kElementActive;
    if (element.key == kElementKeyTab && usable && HitSlid(i, x, y)) return static_cast<int32_t>(i);
  }
  return -1;
}

TResult CScreenLayeredTooltipBase::OnClick(float x, float y) {
  // A found object still flying to a panel keeps the panels as they are.
  const CPelagoWorld* world = Game();
  if (world != nullptr && world->m_pParticules != nullptr && !world->m_pParticules->HasNoExplosion()) {
    return RESULT_FAILED;
  }
  // IsOpen includes the opening state, so the tab can also turn a panel round in mid-slide.
  if (m_Locked != 0 || !IsOpen() || HitTab(x, y) < 0) return RESULT_FAILED;
  Close();
  PlayPanelSound();
  return RESULT_OK;
}

TResult CScreenLayeredTooltipBase::OnTabClick(float x, float y) {
  if (m_Locked != 0 || IsOpen() || HitTab(x, y) < 0) return RESULT_FAILED;
  // Goes through the virtual SelectItem, so a derived panel's own selection handling runs on a tab
  // click too.
  SelectItem(-1);
  PlayPanelSound();
  return RESULT_OK;
}
