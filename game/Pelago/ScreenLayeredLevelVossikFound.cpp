// What finding an element does (fade, sounds, burst, toolbar count, linked elements, dependents,
// marker), the markers of the current state, and the hint.
#include "Pelago/Flashlight.h"
#include "Pelago/GameData.h"
#include "Pelago/Hint.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

constexpr int32_t kBurstTexture = 1;
// Added to the effect number from the stage data: effect 2 is passed on as 6.
constexpr int32_t kBurstCellBase = 4;
constexpr int32_t kBurstEnvelope = 3;
constexpr int32_t kExplosionEnvelope = 2;
constexpr int32_t kMarkerTexture = 2;
// Added to the effect number from the stage data: effect 3 is passed on as 19.
constexpr int32_t kMarkerCellBase = 16;
constexpr int32_t kMarkerEnvelope = 3;
constexpr float kMarkerPeriod = 4.0f;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kFitZoom = -1.0f;

}  // namespace

// Shifts x and y by the element's own parallax factor times the current offset and leaves z alone.
// With x 100, factor 0.5 and offset 20 the result is 110. Without game data the offset counts as
// zero and the plain position comes back.
C3DVector3 CScreenLayeredLevelVossik::ParallaxPosition(uint32_t element) const {
  const ScreenElement& e = m_pElements[element];
  const CGameData* game = GetGameData(m_pWorld);
  const float offsetX = game != nullptr ? game->ParallaxOffset[0] : 0.0f;
  const float offsetY = game != nullptr ? game->ParallaxOffset[1] : 0.0f;
  return C3DVector3{e.position.x + e.parallax.x * offsetX, e.position.y + e.parallax.y * offsetY, e.position.z};
}

void CScreenLayeredLevelVossik::Burst(uint32_t element, uint8_t effect) {
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  if (world == nullptr || world->m_pParticules == nullptr || game == nullptr) return;
  const C3DVector3 at = ParallaxPosition(element);
  world->m_pParticules->BurstUp(&at, kBurstTexture, effect + kBurstCellBase, kBurstEnvelope, 1.0f, kWhite,
                                &game->SceneMatrix);
}

// Handles one found element and then, through a single level of recursion, the elements linked to
// it. Linked calls pass linked as true, which mutes the sounds and stops their own links from
// being followed, so links that point back at each other cannot loop. The parent is the element
// from which a flight to a panel starts.
void CScreenLayeredLevelVossik::OnObjectFound(uint32_t element, bool linked, uint32_t parent) {
  VossikStage* stage = CurrentScene();
  CPelagoWorld* world = PelagoWorld();
  if (stage == nullptr || element >= m_ElementCount) return;
  // Without a usable parent the element is its own, so the flight starts where it lies.
  if (parent == kNoParent || parent >= m_ElementCount) parent = element;
  // Any find, linked ones included, ends the use of a panel item and clears what was picked up.
  m_pPanelInUse = nullptr;
  m_PickedUp = -1;
  ScreenElement& found = m_pElements[element];
  const uint32_t kind = found.key;
  CToolbar* toolbar = world != nullptr ? world->m_pToolbar : nullptr;
  if (kind == kKindGhost) {
    if (!linked) PlaySound(stage->ghostSound);
    StartToggleFade(&found);
    // The pending flag marks the element as already found: the hint and the developer skip both
    // pass over elements that carry it.
    found.flags |= kElementPendingToggle;
    if (stage->noBurst == nullptr || stage->noBurst[element] == 0) Burst(element, stage->ghostBurst);
  } else {
    // Kinds below kModeCount are search modes and index foundSounds, doneSounds and modes. Any
    // other kind would read outside these arrays, so each lookup by kind depends on this flag.
    const bool searched = kind < kModeCount;
    if (!linked && searched) PlaySound(stage->foundSounds[kind]);
    const bool negative = (found.flags & kElementNegative) != 0;
    CScreenLayeredTooltipBase* panel = nullptr;
    int32_t panelElement = -1;
    if (negative) {
      // Read before StartToggleFade below, so that it keeps the visibility from before the toggle.
      m_NegativeWasVisible = (found.flags & kElementVisible) != 0 ? 1 : 0;
      m_NegativePending = static_cast<int32_t>(element);
    }
    StartToggleFade(&found);
    found.flags |= kElementPendingToggle;
    if (!negative) {
      // Each panel is asked to show the element, with no early exit. If several unlocked panels
      // accept it, the last one becomes the target of the flight.
      for (uint32_t i = 0; kind == kStateCollection && world != nullptr && i < world->m_TooltipCount; ++i) {
        CScreenLayeredTooltipBase* candidate = world->m_ppTooltips[i];
        if (candidate == nullptr) continue;
        const int32_t shown = candidate->ShowKey(m_Index, static_cast<uint16_t>(element), true);
        if (shown >= 0 && candidate->m_Locked == 0) {
          panel = candidate;
          panelElement = shown;
        }
      }
      // The order of the conditions matters. RemoveEntry does its work for linked elements too,
      // since the tests for linked and searched come after it and decide only about the sound. An
      // element with a link flag keeps its toolbar entry.
      if (LinkFlag(*stage, element) == 0 && toolbar != nullptr &&
          toolbar->RemoveEntry(static_cast<int32_t>(found.itemId), m_Index, static_cast<uint16_t>(element),
                               stage->hidesObjectList == 0) &&
          !linked && searched) {
        PlaySound(stage->doneSounds[kind]);
      }
    }
    if (searched && (stage->noBurst == nullptr || stage->noBurst[element] == 0)) {
      const uint8_t effect = negative ? stage->negativeBurst : stage->modes[kind].burstEffect;
      // A panel is set only for a collection element that is not negative, so the flight uses the
      // mode's effect directly. It starts at the parent, so a linked element seems to come out of
      // the one that was clicked.
      if (panel != nullptr) {
        FlyToPanel(parent, *panel, static_cast<uint32_t>(panelElement), stage->modes[kind].burstEffect);
      } else {
        Burst(element, effect);
      }
    }
  }
  if (!linked && stage->entries != nullptr) {
    const ElementEntry& links = stage->entries[element];
    // Read once before the loop, because the linked calls may remove toolbar entries themselves.
    // While the toolbar's total is not zero, linked collection elements are passed over.
    const bool counting = toolbar != nullptr && toolbar->GetTotalCount() != 0;
    for (uint16_t i = 0; i < links.count; ++i) {
      const uint32_t e = links.values[i];
      if (m_pElements[e].key == static_cast<uint32_t>(kStateCollection) && counting) continue;
      OnObjectFound(e, true, element);
    }
  }
  // Runs for linked finds as well. A counter of 2 drops to 1 with the first find, and the second
  // find brings it to 0 and starts the dependent's fade. A counter already at 0 is skipped, so it
  // is not taken below zero. The dependent is toggled but not marked as found.
  if (stage->dependents != nullptr) {
    const DependentsRecord& dependents = stage->dependents[element];
    for (uint16_t i = 0; i < dependents.count; ++i) {
      const uint32_t e = dependents.elements[i];
      if (stage->dependentsCounters[e] == 0) continue;
      if (--stage->dependentsCounters[e] == 0) StartToggleFade(&m_pElements[e]);
    }
  }
  if (stage->markers != nullptr && stage->markers[element] != nullptr) {
    if (world != nullptr && world->m_pParticules != nullptr) world->m_pParticules->RemoveParticle(stage->markers[element]);
    // Clearing the pointer keeps Update from moving a removed particle, and markerDone keeps
    // RefreshMarkers from spawning the marker again.
    stage->markers[element] = nullptr;
    stage->markerDone[element] = 1;
  }
}

// The index to belongs to the panel's elements, not to the scene's, and is checked against the
// panel's own count.
void CScreenLayeredLevelVossik::FlyToPanel(uint32_t from, const CScreenLayeredTooltipBase& panel, uint32_t to,
                                           uint8_t effect) {
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  if (world == nullptr || world->m_pParticules == nullptr || game == nullptr || to >= panel.m_ElementCount) return;
  const ScreenElement& source = m_pElements[from];
  C3DVector3 start;
  // The start is taken through the scene matrix here because the end lies in the panel's
  // coordinates, not the scene's. Both points go to AddExplosion ready to use, with no matrix.
  m_pWorld->math->TransformPoint(&start, &source.position, &game->SceneMatrix);
  float side = 0.0f, bar = 0.0f;
  world->FreeAreaInsets(false, false, &side, &bar);
  C3DVector3 end = panel.m_pElements[to].position;
  // Moves the target by the panel's width and the side inset: an item at x 40 in a panel 200 wide,
  // with an inset of 30, is aimed at 270.
  end.x += panel.m_PanelWidth + side;
  world->m_pParticules->AddExplosion(&start, &end, kBurstTexture, effect + kBurstCellBase, kExplosionEnvelope, 1.0f,
                                     kWhite, nullptr);
}

void CScreenLayeredLevelVossik::RefreshMarkers() {
  VossikStage* stage = CurrentScene();
  if (stage == nullptr || stage->markers == nullptr) return;
  // The particles themselves went with the stage entry's clear.
  for (uint32_t i = 0; i < m_ElementCount; ++i) stage->markers[i] = nullptr;
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  if (world == nullptr || world->m_pParticules == nullptr || game == nullptr) return;
  const ModeRecord* mode = ModeOf(stage, m_State);
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    const ScreenElement& element = m_pElements[i];
    if (stage->marker[i] == 0 || stage->markerDone[i] != 0) continue;
    const bool ghost = element.key == kKindGhost;
    const bool visible = (element.flags & kElementVisible) != 0;
    // An element that is still fading in counts as showing, though it may not carry the visible
    // flag yet.
    const bool showing = visible || ((element.flags & kElementFadingIn) != 0 && element.fade < 1.0f);
    bool marked = false;
    if (m_State == kLevelStateFinished) {
      marked = ghost && visible && stage->finishedFlag != 0;
    } else if (mode != nullptr) {
      // Ghosts need the mode's permission and must be showing. An element of the mode's own kind
      // is marked by its key alone, visible or not.
      marked = ghost ? mode->ghostsFindable != 0 && showing : element.key == static_cast<uint32_t>(m_State);
    } else if (m_State == kLevelStateQuiz) {
      marked = ghost && showing;
    }
    if (!marked) continue;
    // The mode is not null here for a non-ghost, because only the branch that tests it can mark
    // one. Keep this in mind when adding a case above.
    const uint8_t effect = ghost ? stage->ghostEffect : mode->foundEffect;
    stage->markers[i] = world->m_pParticules->SpawnPulse(&element.hitOffset, kMarkerTexture, effect + kMarkerCellBase,
                                                         kMarkerEnvelope, kMarkerPeriod, 1, kWhite, &game->SceneMatrix);
  }
}

// An open panel in use takes the hint for itself and stays open. Otherwise one waiting element
// that the toolbar lists is picked at random, and the panels are closed whether or not there was
// one.
void CScreenLayeredLevelVossik::OnHintUsed() {
  CScreenLayeredLevelBase::OnHintUsed();
  CPelagoWorld* world = PelagoWorld();
  if (world == nullptr) return;
  if (m_pPanelInUse != nullptr && m_pPanelInUse->IsOpen()) {
    m_pPanelInUse->ShowUseHint();
    return;
  }
  CToolbar* toolbar = world->m_pToolbar;
  // Shared by the counting pass and the picking pass, which must agree on the candidates or the
  // pick could run past the end.
  auto isCandidate = [&](uint32_t i) {
    const ScreenElement& element = m_pElements[i];
    return element.key == static_cast<uint32_t>(m_State) && (element.flags & kElementActive) != 0 &&
           (element.flags & kElementPendingToggle) == 0 && toolbar != nullptr &&
           toolbar->IsEntryVisible(static_cast<int32_t>(element.itemId), m_Index, static_cast<uint16_t>(i));
  };
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_ElementCount; ++i) count += isCandidate(i) ? 1 : 0;
  if (count != 0) {
    // Scales the 32-bit random number to 1 up to count without a modulo. With count 5 and the
    // random number 0x80000000 the product shifted down is 2, so k is 3 and the third candidate is
    // chosen.
    uint32_t k = 1 + static_cast<uint32_t>((uint64_t{NextRandom(&m_pWorld->random)} * count) >> 32);
    uint32_t chosen = 0;
    for (; chosen < m_ElementCount; ++chosen) {
      // The countdown sits behind the candidate test, so other elements do not use up a step.
      if (isCandidate(chosen) && --k == 0) break;
    }
    ShowHintOn(chosen);
  }
  for (uint32_t i = 0; i < world->m_TooltipCount; ++i) {
    if (world->m_ppTooltips[i] != nullptr) world->m_ppTooltips[i]->Close();
  }
}

// Expects a valid element index and an existing world, both of which OnHintUsed has made sure of.
void CScreenLayeredLevelVossik::ShowHintOn(uint32_t chosen) {
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  const ScreenElement& element = m_pElements[chosen];
  if (game != nullptr && game->DeveloperMode != 0 && world->m_pToolbar != nullptr) {
    world->m_pToolbar->FlashEntry(static_cast<int32_t>(element.itemId), m_Index, static_cast<uint16_t>(chosen));
  }
  if (world->m_pHint != nullptr) {
    const float point[3] = {element.position.x, element.position.y, element.hintRadius};
    world->m_pHint->ShowHintAt(point, element.parallax.x, element.parallax.y, 0);
  }
  const ModeRecord* mode = ModeOf(CurrentScene(), m_State);
  // In a flashlight mode the light goes to the element instead of the camera. The reference sizes
  // must be positive because they are divisors below.
  if (mode != nullptr && mode->flashlight != 0 && world->m_pFlashlight != nullptr && game != nullptr &&
      m_ReferenceWidth > 0.0f && m_ReferenceHeight > 0.0f) {
    float side = 0.0f, bar = 0.0f;
    world->FreeAreaInsets(false, false, &side, &bar);
    // The element's place in the scene, as a point of the free area on the screen.
    const float width = static_cast<float>(m_pWorld->virtualWidth) - side;
    const float height = static_cast<float>(m_pWorld->virtualHeight) - bar;
    // With a reference width of 2000, a virtual width of 1100 and a side inset of 100, an element
    // at x 500 lies a quarter of the way across the free 1000, at 350. The bar only shortens the
    // height, so y gets no offset.
    const float x = side + element.position.x / m_ReferenceWidth * width;
    const float y = element.position.y / m_ReferenceHeight * height;
    world->m_pFlashlight->OnMouseDown(x, y);
  } else {
    world->MoveCameraTo(element.position.x, element.position.y, kFitZoom);
  }
}
