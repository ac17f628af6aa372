// How the hidden-object scene draws itself: its elements with parallax, fades and animations, the
// intro sway, the markers that follow their elements, the interface elements, the borders, the
// flashlight and the developer overlay; and its answers to the camera.
#include "Font/Font.h"
#include "Particules/ParticulesBase.h"
#include "Pelago/Borders.h"
#include "Pelago/Flashlight.h"
#include "Pelago/GameData.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/Toolbar.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsFormat.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// The overlay's colours by an element's status.
constexpr uint32_t kOverlayOtherKind = 0xFF808080;
constexpr uint32_t kOverlayActive = 0xFFC8C800;
constexpr uint32_t kOverlayInactive = 0xFEFFFFFF;
constexpr uint32_t kOverlayNegative = 0xFFFF0000;
constexpr uint32_t kOverlayChanging = 0xFFFF9600;
constexpr uint32_t kOverlayListed = 0xFF00FF00;
constexpr uint32_t kOverlayTextFormat = 0x1100;
// A 32-bit number printed with %d needs at most 11 characters and the terminator, so 16 units hold
// any value the overlay prints.
constexpr size_t kOverlayTextUnits = 16;
// The item id of an element without an item; the overlay prints no number for it.
constexpr uint32_t kNoItemId = 0xFFFFFFFF;

}  // namespace

// The position is a parameter because two points of an element move with the same parallax:
// DrawElements passes the picture's position, while Update and the overlay pass hitOffset.
C3DVector3 CScreenLayeredLevelVossik::ScenePlace(uint32_t element, C3DVector3 position) const {
  return ParallaxPlace(position, m_pElements[element].parallax, m_Parallax != 0, m_SwayTime);
}

void CScreenLayeredLevelVossik::Update() {
  CPelagoWorld* world = PelagoWorld();
  if (world == nullptr) return;
  if (world->m_pBorders != nullptr) world->m_pBorders->Update();
  if (CFlashlight* light = ModeFlashlight()) light->Update();
  const VossikStage* stage = CurrentScene();
  // The stage and its marker array are tested in the loop's condition, so a scene without markers
  // passes straight through. An entry is null where the element has no marker.
  for (uint32_t i = 0; stage != nullptr && stage->markers != nullptr && i < m_ElementCount; ++i) {
    if (stage->markers[i] == nullptr) continue;
    // RefreshMarkers spawns the marker at the bare hitOffset. Adding the parallax here on each
    // update keeps it on its element; without that it would stay behind as the scene sways.
    const C3DVector3 place = ScenePlace(i, m_pElements[i].hitOffset);
    CParticulesBase::SetParticlePosition(stage->markers[i], &place);
  }
}

// Elements are drawn in index order, with the star call for an element right after the element
// itself, so the order of m_pElements matters. The help pages 5 and 10 call this too, to show the
// scene behind their explanation.
void CScreenLayeredLevelVossik::DrawElements() {
  const CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr) return;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    if (!IsSceneElement(i)) continue;
    DrawElement(i, ScenePlace(i, m_pElements[i].position), &game->SceneMatrix);
    DrawStar(static_cast<int32_t>(i), m_Parallax != 0, m_SwayTime);
  }
}

void CScreenLayeredLevelVossik::Render() {
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  if (world == nullptr || game == nullptr) return;
  // In any other state the elements are left out, but the borders, the flashlight and the
  // interface elements below are still drawn.
  if (IsSearchMode(m_State) || m_State == kLevelStateQuiz || m_State == kLevelStateFinished) DrawElements();
  // Arrows show only once the stage is finished, and only here.
  if (m_State == kLevelStateFinished) RenderLinks(m_Parallax != 0, m_SwayTime);
  if (world->m_pBorders != nullptr) world->m_pBorders->Render();
  if (CFlashlight* light = ModeFlashlight()) light->Render();
  // Interface elements come after the scene, borders and flashlight. They take CentredCoverMatrix
  // and their plain position, so neither the parallax nor the sway moves them.
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    if ((m_pElements[i].flags & kElementInterface) != 0) DrawInterfaceElement(i, &game->CentredCoverMatrix);
  }
  if (game->DeveloperMode != 0 && game->DeveloperOverlay != 0) RenderDeveloperOverlay();
}

void CScreenLayeredLevelVossik::DrawInterfaceElement(uint32_t element, const C3DMatrix* matrix) {
  const ScreenElement& e = m_pElements[element];
  int32_t alpha = 255;
  // Group i of the model is the picture of element i, so an index past the group count has nothing
  // to draw. FadedAlpha fills in the alpha, and its false result skips the element.
  if (m_pModel == nullptr || element >= m_pModel->GetGroupCount() || !FadedAlpha(e, &alpha)) return;
  m_pModel->UseOwnMatrix();
  m_pModel->SetMatrix(matrix);
  m_pModel->Move(e.position);
  m_pModel->SetColor(kWhite);
  m_pModel->SetAlpha(static_cast<uint8_t>(alpha));
  m_pModel->RenderGroup(element);
}

// The first matching test decides, so the order is the priority. An active negative element comes
// out as negative, and one that is pending comes out as changing even if the toolbar still lists
// it.
uint32_t CScreenLayeredLevelVossik::OverlayColor(uint32_t element) {
  const ScreenElement& e = m_pElements[element];
  if (e.key != static_cast<uint32_t>(m_State)) return kOverlayOtherKind;
  const bool active = (e.flags & kElementActive) != 0;
  // Only elements whose key equals the state get this far, so this branch relies on kKindArrow and
  // kLevelStateFinished having the same value.
  if (m_State == kLevelStateFinished && e.key == kKindArrow) return active ? kOverlayActive : kOverlayOtherKind;
  if ((e.flags & kElementNegative) != 0) return kOverlayNegative;
  if ((e.flags & kElementPendingToggle) != 0 || IsFading(e)) return kOverlayChanging;
  const CPelagoWorld* world = PelagoWorld();
  CToolbar* toolbar = world != nullptr ? world->m_pToolbar : nullptr;
  if (toolbar != nullptr && toolbar->IsEntryVisible(static_cast<int32_t>(e.itemId), m_Index, static_cast<uint16_t>(element))) {
    return kOverlayListed;
  }
  return active ? kOverlayActive : kOverlayInactive;
}

// Uses the game data without testing it, because Render has already done so; another caller must
// make the same check first.
void CScreenLayeredLevelVossik::RenderDeveloperOverlay() {
  const CGameData* game = GetGameData(m_pWorld);
  CManagedWorld* managed = ManagedWorld();
  if (m_pCollision == nullptr || managed == nullptr) return;
  // Group i of the collision model is the shape of element i, so the loop stops at the smaller of
  // the two counts.
  for (uint32_t i = 0; i < m_ElementCount && i < m_pCollision->GetGroupCount(); ++i) {
    const ScreenElement& e = m_pElements[i];
    const uint32_t color = OverlayColor(i);
    const C3DVector3 place = ScenePlace(i, e.hitOffset);
    m_pCollision->UseOwnMatrix();
    m_pCollision->SetMatrix(&game->SceneMatrix);
    m_pCollision->Move(place);
    m_pCollision->SetColor(color);
    m_pCollision->RenderGroup(i);
    DrawStarOutline(static_cast<int32_t>(i), m_Parallax != 0, m_SwayTime);
    const bool named = e.key == static_cast<uint32_t>(m_State) && e.itemId != kNoItemId;
    if (game->DeveloperOverlayDetail == 0 || managed->m_pMainFont == nullptr || (!named && e.key != kKindArrow)) continue;
    char16_t text[kOverlayTextUnits];
    // An arrow shows its element index, and an element of the current mode shows its item id.
    // Other elements get the coloured shape without a number.
    StringPrintf(text, kOverlayTextUnits, u"%d", e.key == kKindArrow ? static_cast<int32_t>(i) : static_cast<int32_t>(e.itemId));
    // With a charset font the text is converted in place, so this has to happen before PrintText
    // reads it.
    if (managed->m_fontKind == kFontKindCharset && managed->m_pStringsManager != nullptr) {
      managed->m_pStringsManager->TextToSymbols(text);
    }
    const TextStyle& style = managed->m_gameTextStyle;
    managed->m_pMainFont->PrintText(text, place.x - style.width, place.y - style.height, place.z, kOverlayTextFormat,
                                    color, style.width, style.height, nullptr, nullptr, 0);
  }
}

bool CScreenLayeredLevelVossik::CanPanCamera() { return InFlashlightMode(); }

// The order of the tests matters: parallax pins the bottom even for a scene that starts at the
// top, and such a scene without parallax is not pinned, whatever its mode.
bool CScreenLayeredLevelVossik::PinsBottom() {
  if (m_Parallax != 0) return true;
  if (StartsAtTop()) return false;
  return InFlashlightMode() || m_State == kLevelStateFinished || TakesMouse();
}
