// The bonus stars of a level (placed once, one at a time on show, collected by a click) and the
// help pager over the level's help pages.
#include <cmath>
#include <numbers>

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/Hint.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/Stars.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"

namespace {

// Draws before a star is taken as the one on show regardless: a generator that keeps giving the
// same value must not hold the game.
constexpr uint32_t kStarPickAttempts = 1000;
// The bits PickNextStar clears before it sets its own; other bits of a star's flags survive a
// pick.
constexpr uint32_t kStarFlagsMask = kElementVisible | kElementActive | kElementPendingToggle | kElementFadingIn |
                                    kElementFadingOut;
constexpr uint32_t kStarHelpAlignment = 4;
constexpr uint32_t kStarColor = 0xFFFFFFFF;
constexpr uint32_t kStarOutlineColor = 0xFF0000FF;
// The star of the help page: three times the interface scale, at 0.4 of the screen's height.
constexpr float kBigStarScale = 3.0f;
constexpr float kBigStarHeight = 0.4f;

}  // namespace

// The one test for a star in play, shared by updating, clicking and drawing. An index at or past
// m_StarCount counts as no star.
StarRecord* CScreenLayeredLevelBase::StarOnShow() {
  if (StarsDisabled() || m_pStars == nullptr || m_CurrentStar >= m_StarCount) return nullptr;
  return &m_pStars[m_CurrentStar];
}

// Gives each star a random place by drawing until one is far enough from the stars placed before
// it. The camera position and scene matrix are reset first and stay reset afterwards, so that the
// element under each place is picked with the scene unmoved.
void CScreenLayeredLevelBase::PlaceStars() {
  CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr || m_pStars == nullptr) return;
  // Keeping the centre half a star away from each edge holds the unrotated star inside the scene:
  // with a width of 1024 and a half size of 32, x runs from 32 to 992.
  const float h = m_StarHalfSize;
  const float left = h, top = h;
  const float right = m_ReferenceWidth - h, bottom = m_ReferenceHeight - h;
  // The area of a scene shown at its cover zoom shrinks here once the camera gives that zoom.
  if (CPelagoWorld* world = PelagoWorld()) {
    for (float& axis : world->m_CameraPos) axis = 0.0f;
  }
  game->SceneMatrix = kIdentityMatrix;
  // The diagonal of a star's square. Stars are drawn rotated, so centres must be this far apart
  // for no two squares to touch at any angle; a half size of 10 gives about 28.3.
  const float least = 2.0f * h * std::numbers::sqrt2_v<float>;
  for (uint32_t k = 0; k < m_StarCount; ++k) {
    StarRecord& star = m_pStars[k];
    star.flags = kElementVisible | kElementActive;
    star.fade = 0.0f;
    // Stays -1 when all attempts fail. ClickStar and StarOnElement both turn away such a star, so
    // it is neither collected nor drawn.
    star.element = -1;
    for (uint32_t attempt = 0; attempt < kStarPlaceAttempts; ++attempt) {
      const float x = left + RandomUnit() * (right - left);
      const float y = top + RandomUnit() * (bottom - top);
      bool apart = true;
      // Stars that found no place are never shown: they keep nobody away.
      for (uint32_t j = 0; apart && j < k; ++j) {
        const StarRecord& other = m_pStars[j];
        // The new star lies at z 0, so the other star's z alone is the distance along that axis.
        apart = other.element == -1 || std::hypot(x - other.x, y - other.y, other.z) >= least;
      }
      if (!apart) continue;
      star.x = x;
      star.y = y;
      star.z = 0.0f;
      star.element = PickElement(x, y);
      break;
    }
  }
}

// Picks a star other than the one on show and starts its fade-in. It does not check that the star
// found a place, nor whether stars are disabled; callers decide when a pick is due.
void CScreenLayeredLevelBase::PickNextStar() {
  if (m_pStars == nullptr || m_StarCount == 0) return;
  // A single star comes back only once it is off show, or the draw would never end.
  if (m_StarCount == 1 && m_CurrentStar != kNoStar) return;
  uint32_t pick = m_CurrentStar;
  for (uint32_t attempt = 0; pick == m_CurrentStar && attempt < kStarPickAttempts; ++attempt) {
    // The product is cut to a whole index: 5 stars and a draw of 0.5 give 2.
    pick = static_cast<uint32_t>(RandomUnit() * m_StarCount);
  }
  // Reached when the draws ran out or a draw of exactly 1 gave an index past the end. The next
  // star in order is taken, wrapping round: after star 4 of 5 comes star 0.
  if (pick == m_CurrentStar || pick >= m_StarCount) pick = (m_CurrentStar + 1u) % m_StarCount;
  m_CurrentStar = static_cast<uint16_t>(pick);
  StarRecord& star = m_pStars[pick];
  // Clearing the pending bit lets a star collected earlier be clicked again. The visible bit is
  // left off until UpdateStars completes the fade.
  star.flags = (star.flags & ~kStarFlagsMask) | kElementActive | kElementFadingIn;
  star.fade = 0.0f;
  // One angle serves the whole level, so the star and its outline turn together and the angle
  // changes only with a pick.
  m_StarRotation = static_cast<float>(RandomUnit() * 2.0 * std::numbers::pi);
}

// Advances the fades of all the stars, not just the one on show, because a collected star can
// still be fading out while its successor fades in.
void CScreenLayeredLevelBase::UpdateStars() {
  const CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr || StarOnShow() == nullptr) return;
  const double time = m_pWorld->timeFactor;
  for (uint32_t k = 0; k < m_StarCount; ++k) {
    StarRecord& star = m_pStars[k];
    // Fading out is tested first, so it wins if both bits are set. From a fade of 1, a time of 0.5
    // and a speed of 0.5 leave 0.75.
    if ((star.flags & kElementFadingOut) != 0 && star.fade > 0.0f) {
      star.fade = static_cast<float>(star.fade - time * game->ObjectsFadeOutSpeed);
      // A fade that lands on its end finishes too, or the star would stay half-way for ever.
      if (star.fade <= 0.0f) {
        star.fade = 0.0f;
        // The pending bit stays set, which keeps the collected star from being clicked until it is
        // picked again.
        star.flags &= ~(kElementVisible | kElementFadingIn | kElementFadingOut);
      }
    } else if ((star.flags & kElementFadingIn) != 0 && star.fade < 1.0f) {
      star.fade = static_cast<float>(star.fade + time * game->StarsFadeInSpeed);
      if (star.fade >= 1.0f) {
        star.fade = 1.0f;
        star.flags = (star.flags | kElementVisible) & ~(kElementFadingIn | kElementFadingOut);
      }
    }
  }
}

// Collects the star on show if the click hit the element it lies on and fell close enough to it.
// RESULT_FAILED means the click did not take the star and nothing was changed.
TResult CScreenLayeredLevelBase::ClickStar(float x, float y, int32_t element) {
  StarRecord* star = StarOnShow();
  CGameData* game = GetGameData(m_pWorld);
  if (star == nullptr || game == nullptr || star->element == -1 || star->element != element ||
      static_cast<uint32_t>(star->element) >= m_ElementCount || (star->flags & kElementPendingToggle) != 0 ||
      (star->flags & kElementActive) == 0) {
    return RESULT_FAILED;
  }
  // The star moves with the element it lies on, so that element's parallax shifts it before the
  // scene matrix places it. The click is compared with this transformed point.
  const C3DVector2 parallax = m_pElements[star->element].parallax;
  C3DVector3 point;
  m_pWorld->math->TransformPointXYZ(&point, game->ParallaxOffset[0] * parallax.x + star->x,
                                    game->ParallaxOffset[1] * parallax.y + star->y, star->z, &game->SceneMatrix);
  // The limit is a circle through the corners of the star's square: a half size of 10 accepts
  // clicks up to about 14.1 away, whatever the star's rotation.
  if (std::hypot(point.x - x, point.y - y, point.z) > m_StarHalfSize * std::numbers::sqrt2_v<float>) {
    return RESULT_FAILED;
  }
  star->flags = (star->flags & ~kElementFadingIn) | kElementFadingOut | kElementPendingToggle;
  // A star clicked during its fade-in jumps to full before it fades out; from 0 it would never
  // enter the fade-out branch of UpdateStars.
  star->fade = 1.0f;
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pStars != nullptr) world->m_pStars->PlaySound();
  CScreenLayeredTimer* timer = world != nullptr ? world->m_pTimer : nullptr;
  // While the timer is shown or appearing, a star is worth seconds and the next one follows at
  // once. Otherwise it is worth a hint.
  if (timer != nullptr && (timer->m_State == kTimerShown || timer->m_State == kTimerAppearing)) {
    timer->AddSeconds(game->StarSeconds);
    PickNextStar();
  } else if (world != nullptr && world->m_pHint != nullptr) {
    world->m_pHint->AddHints(1);
    // Tested after the hint was added, so the chain of stars ends as soon as the new count passes
    // the minimum.
    if (HintsAreShort()) PickNextStar();
  }
  return RESULT_OK;
}

// The bound is inclusive: with a minimum of 2, a count of 2 is short and 3 is not. Without a hint
// object hints are never short.
bool CScreenLayeredLevelBase::HintsAreShort() const {
  const CPelagoWorld* world = PelagoWorld();
  const CHint* hint = world != nullptr ? world->m_pHint : nullptr;
  return hint != nullptr && hint->GetCount() <= hint->GetMinStar();
}

// Spending a hint can bring the count down to the minimum, which is when a new star is due.
void CScreenLayeredLevelBase::OnHintUsed() {
  const CPelagoWorld* world = PelagoWorld();
  if (ShowsStarAfterHint() && HintsAreShort() && !StarsDisabled() && world != nullptr && world->m_pStars != nullptr) {
    PickNextStar();
  }
}

// Ties drawing to the scene's elements: both draw methods ask for the star by element, so it is
// drawn only with the element it lies on.
const StarRecord* CScreenLayeredLevelBase::StarOnElement(int32_t element) {
  const StarRecord* star = StarOnShow();
  if (star == nullptr || star->element == -1 || star->element != element ||
      static_cast<uint32_t>(element) >= m_ElementCount) {
    return nullptr;
  }
  return star;
}

// The scene matrix is set first, then the move and the turn are applied to it. Callers pass an
// element already checked by StarOnElement, since it indexes m_pElements unchecked.
void CScreenLayeredLevelBase::PlaceStarMesh(C3DObject* mesh, const StarRecord& star, int32_t element, bool swing,
                                            float phase) const {
  mesh->UseOwnMatrix();
  mesh->SetMatrix(&GetGameData(m_pWorld)->SceneMatrix);
  mesh->Move(ParallaxPlace(C3DVector3(star.x, star.y, star.z), m_pElements[element].parallax, swing, phase));
  mesh->RotateZ(m_StarRotation);
}

void CScreenLayeredLevelBase::DrawStar(int32_t element, bool swing, float phase) {
  const StarRecord* star = StarOnElement(element);
  const CPelagoWorld* world = PelagoWorld();
  C3DObject* quad = world != nullptr && world->m_pStars != nullptr ? world->m_pStars->GetQuad() : nullptr;
  if (star == nullptr || quad == nullptr) return;
  // The same conditions as in UpdateStars. A star fading in has no visible bit yet, so the fade
  // must be known before the visible bit may reject it.
  const bool fading = ((star->flags & kElementFadingOut) != 0 && star->fade > 0.0f) ||
                      ((star->flags & kElementFadingIn) != 0 && star->fade < 1.0f);
  if (!fading && (star->flags & kElementVisible) == 0) return;
  PlaceStarMesh(quad, *star, element, swing, phase);
  quad->SetColor(kStarColor);
  // A fade of 0.5 gives an alpha of 127.
  quad->SetAlpha(fading ? static_cast<uint8_t>(star->fade * 255.0f) : 255);
  quad->Render();
}

void CScreenLayeredLevelBase::DrawStarOutline(int32_t element, bool swing, float phase) {
  const StarRecord* star = StarOnElement(element);
  const CPelagoWorld* world = PelagoWorld();
  C3DObject* outline = world != nullptr && world->m_pStars != nullptr ? world->m_pStars->GetOutline() : nullptr;
  // A collected star loses its outline at once, while its quad goes on fading out.
  if (star == nullptr || outline == nullptr || (star->flags & kElementPendingToggle) != 0) return;
  PlaceStarMesh(outline, *star, element, swing, phase);
  outline->SetColor(kStarOutlineColor);
  outline->Render();
}

void CScreenLayeredLevelBase::DrawBigStar(float y) {
  const CPelagoWorld* world = PelagoWorld();
  C3DObject* quad = world != nullptr && world->m_pStars != nullptr ? world->m_pStars->GetQuad() : nullptr;
  if (quad == nullptr) return;
  quad->UseOwnMatrix();
  // DrawStar leaves the scene matrix and a rotation on this same quad, so both are reset before
  // the screen position is set.
  quad->Identity();
  quad->SetPosition({0.5f * static_cast<float>(m_pWorld->virtualWidth), y, 0.0f});
  quad->Scale(kBigStarScale * GetGameData(m_pWorld)->LayoutFactor[2]);
  quad->SetColor(kStarColor);
  quad->Render();
}

// Copies the tutorial page into text, which must hold kPopupTextUnits units, and cuts it at the
// separators. body points into text and is valid only as long as that buffer; it is null when the
// page has no separator.
bool CScreenLayeredLevelBase::SplitTutorialPage(char16_t* text, const char16_t** body) {
  text[0] = 0;
  *body = nullptr;
  CManagedWorld* managed = ManagedWorld();
  const CPelagoWorld* world = PelagoWorld();
  const CStringsManager* strings = managed != nullptr ? managed->m_pStringsManager : nullptr;
  const char16_t* page = world != nullptr && world->m_pPopupTuto != nullptr ? world->m_pPopupTuto->GetPage() : nullptr;
  if (page == nullptr) return false;
  size_t length = 0;
  // Stops one unit short of the buffer so that the closing zero fits; a longer page is cut there.
  while (length + 1 < kPopupTextUnits && page[length] != 0) {
    text[length] = page[length];
    ++length;
  }
  text[length] = 0;
  const char16_t separator = SeparatorSymbol(strings);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != separator) continue;
    // Each separator ends the string before it, and body moves on to what follows the last one. A
    // separator at the very end gives an empty body, not a null one.
    text[i] = 0;
    *body = &text[i + 1];
  }
  return true;
}

void CScreenLayeredLevelBase::DrawStarHelp() {
  CManagedWorld* managed = ManagedWorld();
  if (managed == nullptr || managed->m_pMainFont == nullptr) return;
  char16_t text[kPopupTextUnits];
  const char16_t* body = nullptr;
  if (!SplitTutorialPage(text, &body)) return;
  const float height = static_cast<float>(m_pWorld->virtualHeight);
  DrawBigStar(kBigStarHeight * height);
  const TextStyle& style = managed->m_gameTextStyle;
  const uint32_t color = static_cast<uint32_t>(style.color);
  managed->m_pMainFont->PrintText(text, 0.0f, 0.15f * height, 0.0f, kStarHelpAlignment, color, style.width,
                                  style.height, nullptr, nullptr, 0);
  if (body != nullptr) {
    managed->m_pMainFont->PrintText(body, 0.0f, 0.5f * height, 0.0f, kStarHelpAlignment, color, style.width,
                                    style.height, nullptr, nullptr, 0);
  }
}

// Steps down over skipped pages in one pass, since the loop index falls together with page. From
// page 3, with 3 and 2 skipped, it returns 1. If all pages down to the first are skipped it
// returns one below the first, so callers must check the range.
int32_t CScreenLayeredLevelBase::WalkDown(int32_t page) {
  for (int32_t i = GetLastHelpPage(); i >= GetFirstHelpPage(); --i) {
    if (page == i && IsHelpPageSkipped(i)) --page;
  }
  return page;
}

// The mirror of WalkDown: it can return one past the last page, which callers take as no next
// page.
int32_t CScreenLayeredLevelBase::WalkUp(int32_t page) {
  for (int32_t i = GetFirstHelpPage(); i <= GetLastHelpPage(); ++i) {
    if (page == i && IsHelpPageSkipped(i)) ++page;
  }
  return page;
}

// The first page is shown without asking whether it is skipped; skipping applies only when paging.
TResult CScreenLayeredLevelBase::OpenHelpPager(int32_t helpId) {
  CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr) return RESULT_FAILED;
  m_HelpPagerId = helpId;
  game->HelpPage = GetFirstHelpPage();
  return ShowHelpPage();
}

bool CScreenLayeredLevelBase::HasPreviousHelpPage() {
  const CGameData* game = GetGameData(m_pWorld);
  return game != nullptr && WalkDown(game->HelpPage - 1) >= GetFirstHelpPage();
}

TResult CScreenLayeredLevelBase::PreviousHelpPage() {
  CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr) return RESULT_FAILED;
  const int32_t page = WalkDown(game->HelpPage - 1);
  if (page < GetFirstHelpPage()) return RESULT_FAILED;
  // Stored only once the page is known to be in range, and before ShowHelpPage is called. It stays
  // changed if showing the page fails.
  game->HelpPage = page;
  return Failed(ShowHelpPage()) ? RESULT_FAILED : RESULT_OK;
}

bool CScreenLayeredLevelBase::HasNextHelpPage() {
  const CGameData* game = GetGameData(m_pWorld);
  return game != nullptr && WalkUp(game->HelpPage + 1) <= GetLastHelpPage();
}

TResult CScreenLayeredLevelBase::NextHelpPage() {
  CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr) return RESULT_FAILED;
  const int32_t page = WalkUp(game->HelpPage + 1);
  if (page > GetLastHelpPage()) return RESULT_FAILED;
  // As in PreviousHelpPage, a page past the end leaves the current one in place.
  game->HelpPage = page;
  return Failed(ShowHelpPage()) ? RESULT_FAILED : RESULT_OK;
}
