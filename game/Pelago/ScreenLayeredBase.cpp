/*
 * Owns the two meshes of a layered screen and moves its elements between hidden and visible.
 * SnapshotElementFlags records the flags, ShowElements turns pending toggles of elements that have
 * changed since into fades, and StepElementFades advances these until the visible bit is set or
 * cleared. Elements, animations and snapshot are all sized by the one element count, so they must
 * be freed or replaced together with it.
 */
#include "Pelago/ScreenLayeredBase.h"

#include <initializer_list>

#include "Pelago/GameData.h"
#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"

CScreenLayeredBase::CScreenLayeredBase(CWorldData* world, uint16_t index) : CScreenBase(world, index) {
  m_TypeCode = kScreenTypeLayered;
  const CGameData* game = world != nullptr ? GetGameData(world) : nullptr;
  // This size holds until a description brings its own; without a world or game data it is zero.
  m_ReferenceWidth = game != nullptr ? game->DesignSize[0] : 0.0f;
  m_ReferenceHeight = game != nullptr ? game->DesignSize[1] : 0.0f;
}

// The meshes are not deleted here but in Release, through the renderer. The subclass part is
// already gone, so the virtual FreeAnimations reached from here is this class's own or its base's.
CScreenLayeredBase::~CScreenLayeredBase() {
  FreeDescription();
  FreeSnapshot();
}

TResult CScreenLayeredBase::Create() {
  if (Failed(CScreenBase::Create())) return RESULT_FAILED;
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  // Only a missing mesh is created, so a repeated call keeps the existing ones. If one creation
  // fails, the other mesh stays until Release.
  if (m_pModel == nullptr) m_pModel = renderer->CreateObject(kLayeredMeshKind, kLayeredModelFlags);
  if (m_pCollision == nullptr) m_pCollision = renderer->CreateObject(kLayeredMeshKind, kLayeredCollisionFlags);
  return m_pModel != nullptr && m_pCollision != nullptr ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredBase::Release() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  // Animations point at the model: they go first, with the rest of the description.
  FreeDescription();
  for (C3DObject** mesh : {&m_pModel, &m_pCollision}) {
    if (*mesh != nullptr && renderer != nullptr) renderer->DeleteObject(*mesh);
    *mesh = nullptr;
  }
  FreeSnapshot();
  return CScreenBase::Release();
}

TResult CScreenLayeredBase::UnloadReleaseModel() {
  const TResult result = CScreenBase::UnloadReleaseModel();
  FreeAnimations();
  return result;
}

void CScreenLayeredBase::FreeAnimations() {
  if (m_ppAnimations == nullptr) return;
  // The table's length is not stored but computed from the element count, so this must run before
  // that count is reset.
  ReleaseModifiers(m_ppAnimations, uint64_t{m_ElementCount} * kModifierKindCount);
  MemoryFree(m_ppAnimations, __FILE__, __LINE__);
  m_ppAnimations = nullptr;
}

C3DObjectModifier* CScreenLayeredBase::Animation(uint32_t i, uint32_t kind) const {
  if (m_ppAnimations == nullptr || i >= m_ElementCount || kind >= kModifierKindCount) return nullptr;
  // The slots of one element lie side by side: with seven kinds, element 3 and kind 2 give index
  // 23.
  return m_ppAnimations[uint64_t{i} * kModifierKindCount + kind];
}

TResult CScreenLayeredBase::EnterStage(int32_t mode) {
  (void)mode;
  return RESULT_OK;
}

void CScreenLayeredBase::FreeSnapshot() {
  MemoryFree(m_pFlagsSnapshot, __FILE__, __LINE__);
  m_pFlagsSnapshot = nullptr;
}

TResult CScreenLayeredBase::SnapshotElementFlags() {
  FreeSnapshot();
  // Without elements the snapshot stays null, which ShowElements takes as nothing to do.
  if (m_ElementCount == 0) return RESULT_OK;
  m_pFlagsSnapshot = static_cast<uint32_t*>(MemoryAlloc(uint64_t{m_ElementCount} * 4, __FILE__, __LINE__));
  if (m_pFlagsSnapshot == nullptr) return RESULT_OUT_OF_MEMORY;
  for (uint32_t i = 0; i < m_ElementCount; ++i) m_pFlagsSnapshot[i] = m_pElements[i].flags;
  return RESULT_OK;
}

void CScreenLayeredBase::SettleFade(ScreenElement* element) {
  if ((element->flags & kElementFadingIn) != 0 && element->fade < 1.0f) {
    element->flags |= kElementVisible;
  } else if ((element->flags & kElementFadingOut) != 0 && element->fade > 0.0f) {
    element->flags &= ~kElementVisible;
  }
  element->flags &= ~(kElementFadingIn | kElementFadingOut);
}

void CScreenLayeredBase::StartToggleFade(ScreenElement* element) {
  const bool visible = (element->flags & kElementVisible) != 0;
  element->flags |= visible ? kElementFadingOut : kElementFadingIn;
  element->fade = visible ? 1.0f : 0.0f;
}

bool CScreenLayeredBase::ShowElements(uint32_t key, uint32_t except) {
  if (m_pModel == nullptr || m_pModel->GetGroupCount() == 0 || m_pFlagsSnapshot == nullptr) return false;
  bool started = false;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    ScreenElement& element = m_pElements[i];
    // Equal flags leave the element untouched, a running fade included.
    if (i == except || element.flags == m_pFlagsSnapshot[i]) continue;
    // Settling comes before the key test, so changed elements with another key also end their
    // fades. It also gives the new toggle a definite start: an element fading in at 0.4 becomes
    // visible, then fades out from 1.
    SettleFade(&element);
    if ((element.flags & kElementPendingToggle) == 0 || (element.key != key && element.key != kElementKeyAny)) {
      continue;
    }
    // The pending bit is used up here; left set, the next call with this key would toggle the
    // element back.
    element.flags = (element.flags | kElementActive) & ~kElementPendingToggle;
    StartToggleFade(&element);
    started = true;
  }
  return started;
}

bool CScreenLayeredBase::StepElementFades(float speed, uint32_t skippedKeys) {
  // Speed 0.05 at a time factor of 2 moves a fade by 0.1, so a full fade takes about ten calls.
  const float step = static_cast<float>(speed * m_pWorld->timeFactor);
  bool fading = false;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    ScreenElement& element = m_pElements[i];
    // Bit n of the mask skips key n, so 0x10 skips key 4. Keys from 32 up have no bit and are
    // never skipped; shifting by them would be undefined.
    if (element.key < 32 && (skippedKeys >> element.key & 1) != 0) continue;
    if ((element.flags & kElementFadingOut) != 0 && element.fade > 0.0f) {
      // Set before the end test, so the call that finishes a fade still answers true and the
      // following one can answer false.
      fading = true;
      element.fade -= step;
      // A fade that lands on its end finishes too, or the element would stay half-way for ever.
      if (element.fade <= 0.0f) {
        element.fade = 0.0f;
        element.flags &= ~(kElementVisible | kElementFadingIn | kElementFadingOut);
      }
    } else if ((element.flags & kElementFadingIn) != 0 && element.fade < 1.0f) {
      fading = true;
      element.fade += step;
      if (element.fade >= 1.0f) {
        element.fade = 1.0f;
        element.flags = (element.flags | kElementVisible) & ~(kElementFadingIn | kElementFadingOut);
      }
    }
  }
  return fading;
}
