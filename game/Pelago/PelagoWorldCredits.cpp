// The credits and the legal text: their loading, their scroll and their drawing, each closed by
// the navigation's close button back to the main menu.
#include "Font/Font.h"
#include "Pelago/Background.h"
#include "Pelago/InertiaPosition.h"
#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// Logos from this number on are partners, so logo 7 opens PartnerUrl[1].
constexpr int32_t kFirstPartnerLogo = 6;
constexpr float kCreditsSpeed = 2.0f;
// Only a quarter of each glide step reaches the scroll position.
constexpr float kInertiaShare = 0.25f;
constexpr float kCreditsLeft = 0.15f;
constexpr float kLegalsLeft = 0.1f;
// The legal text stops once its end is this share of the screen from the top.
constexpr float kLegalsLastShown = 0.75f;

bool IsCloseButton(int32_t button) { return button == kNavCloseEx || button == kNavClose; }

}  // namespace

// Language 0 is also what both loaders fall back to.
int32_t CPelagoWorld::ShownLanguage() const {
  return m_pStringsManager != nullptr ? m_pStringsManager->m_language : 0;
}

// Each call advances the glide by a step, so it belongs in the update and must be called once per
// frame.
float CPelagoWorld::CreditsInertiaStep() {
  if (m_pInertiaCredits == nullptr) return 0.0f;
  C3DVector3 step{};
  m_pInertiaCredits->Step(&step);
  return step.y * kInertiaShare;
}

// Draws the loading screen until the transition has run out, then loads in a single call.
void CPelagoWorld::RenderCreditsLoading() {
  RenderLoadingScreen();
  if (TransitionAlpha() != 0.0f) return;
  SetScreenState(kStateCredits, true);
  // Language 0 is tried only when the shown language fails to load. If both fail, the menu
  // replaces the credits state set just before.
  if (Failed(LoadCredits(ShownLanguage())) && Failed(LoadCredits(0))) {
    SetScreenState(kStateMenu, true);
    return;
  }
  // Without their pictures the credits still scroll, only with no logos.
  if (m_pMenuDialog != nullptr && Failed(m_pMenuDialog->LoadCreditsLogos())) m_pMenuDialog->ReleaseCreditsLogos();
}

void CPelagoWorld::UpdateCredits() {
  const int32_t logo = m_pMenuDialog != nullptr ? m_pMenuDialog->GetClickedCreditsLogo() : kNoCreditsLogo;
  const int32_t partner = logo - kFirstPartnerLogo;
  // Both ends are checked because partner indexes the table directly, and lower logos give a
  // negative number.
  if (partner >= 0 && partner < static_cast<int32_t>(kPartnerPages) && m_pGameData->WebLinksEnabled != 0) {
    OpenUrl(m_pGameData->PartnerUrl[partner]);
  }
  const float height = ScreenHeight();
  // The distance between two copies of the text: its height plus a gap of half a screen.
  // RenderCredits computes the same value as repeat, and the two must agree.
  const float period = height * 0.5f + m_TextBlockSize[1];
  float position = static_cast<float>(m_ScrollPos - kCreditsSpeed * m_pWorldData->timeFactor);
  // The jump of two periods is not seen. With a period of 1400, position -1401 shows its second
  // copy at -1; after the jump to 1399 the copy above is again at -1. A period of 0 would keep the
  // first loop running forever.
  if (period > 0.0f) {
    while (position < -period) position += 2.0f * period;
    // On its first pass the text rises from the bottom, however short it is.
    while (m_ScrollRestart == 0 && position > period) position -= 2.0f * period;
  }
  // On the first pass the text cannot be dragged below the screen's bottom edge, and the glide
  // that took it there ends.
  if (m_ScrollRestart != 0 && position > height) {
    position = height;
    if (m_pInertiaCredits != nullptr) m_pInertiaCredits->Stop();
  }
  // The glide is added after the wrap, so a position it pushes out of range is brought back on the
  // next update.
  m_ScrollPos = position + CreditsInertiaStep();
  UpdateNavigationButtons(0, 0, 1);
}

// Draws the credits and also handles their close button, so leaving depends on this being called.
void CPelagoWorld::RenderCredits() {
  if (m_pMenuDialog != nullptr) m_pMenuDialog->RenderCreditsLogos();
  RenderNavigationButtons();
  const float width = ScreenWidth();
  const float height = ScreenHeight();
  const float textHeight = m_TextBlockSize[1];
  const float repeat = height * 0.5f + textHeight;
  const float position = m_ScrollPos;
  if (m_pMainFont != nullptr && m_pCreditsText != nullptr) {
    const GameTextStyles& style = m_pGameData->TextStyles;
    const float x = kCreditsLeft * width;
    auto print = [&](float y) {
      m_pMainFont->PrintText(m_pCreditsText, x, y, 0.0f, 0, style.legalsColor, style.legalsWidth, style.legalsHeight,
                             nullptr, nullptr, 0);
    };
    // The copy above is left out on the first pass, when nothing has scrolled by yet.
    if (m_ScrollRestart == 0 && position > 0.0f) print(position - repeat);
    print(position);
    if (position + textHeight < height) print(position + repeat);
  }
  // The first pass is over once the text's top leaves the screen or its end comes into view. From
  // then on UpdateCredits lets the text loop both ways.
  if (position < 0.0f || position + textHeight < height) m_ScrollRestart = 0;
  if (TransitionAlpha() != 0.0f || !IsCloseButton(PressedNavigationButton())) return;
  PlayNavigationSound();
  if (m_pMenuDialog != nullptr) m_pMenuDialog->ReleaseCreditsLogos();
  MemoryFree(m_pCreditsText, __FILE__, __LINE__);
  // The null pointer makes later calls skip the printing, should the credits be drawn again before
  // the menu takes over.
  m_pCreditsText = nullptr;
  SetScreenState(kStateMenu, true);
}

void CPelagoWorld::RenderLegalsLoading() {
  RenderLoadingScreen();
  if (TransitionAlpha() != 0.0f) return;
  SetScreenState(kStateLegals, true);
  RaiseHostEvent(kHostEventLoadBegins);
  // There is no early return on failure, so the end event and EndLongLoad follow the begin event
  // either way.
  if (Failed(Load_Legals(ShownLanguage())) && Failed(Load_Legals(0))) {
    ClearLegals();
    SetScreenState(kStateMenu, true);
  }
  RaiseHostEvent(kHostEventLoadEnds);
  EndLongLoad();
}

// The top limit is applied last and wins. With a height of 800, a text of 2000 scrolls down to 600
// - 2000 = -1400; a text of 400 gives a lowest of 200, which the cap at 0 then overrides, so a
// short text stays put.
void CPelagoWorld::UpdateLegals() {
  const float lowest = kLegalsLastShown * ScreenHeight() - m_TextBlockSize[1];
  float position = m_ScrollPos + CreditsInertiaStep();
  if (position < lowest) position = lowest;
  if (position > 0.0f) position = 0.0f;
  m_ScrollPos = position;
  UpdateNavigationButtons(0, 0, 1);
}

void CPelagoWorld::RenderLegals() {
  RenderNavigationButtons();
  const CWorldData* world = m_pWorldData;
  const GameTextStyles& style = m_pGameData->TextStyles;
  const float height = ScreenHeight();
  const float x = kLegalsLeft * ScreenWidth();
  const C3DVector2 pointer{world->mouseX, world->mouseY};
  const char16_t* chosenLink = nullptr;
  float y = m_ScrollPos;
  // The lines are stacked downwards from the scroll position, and the walk ends at the first one
  // below the screen.
  for (uintptr_t entry = m_LegalLines.GetHead(); entry != 0 && y < height; entry = m_LegalLines.GetNext()) {
    const LegalLine* line = reinterpret_cast<const LegalLine*>(entry);
    const float lineHeight = line->extent[1];
    // Lines above the screen are not printed, but their height still counts towards y.
    if (y + lineHeight > 0.0f && m_pMainFont != nullptr) {
      const bool link = line->isLink != 0;
      const C3DVector3 drawn =
          m_pMainFont->PrintText(line->laidOut, x, y, 0.0f, 0, link ? style.legalsLinkColor : style.legalsColor,
                                 style.legalsWidth, style.legalsHeight, link ? &pointer : nullptr, nullptr, 0);
      // Only links are given the pointer to test against. The choice is kept until the loop is
      // done, so all visible lines are drawn before the link opens.
      if (link && drawn.z != 0.0f && world->mouseReleased[kMouseLeft] != 0) chosenLink = line->linkText;
    }
    y += lineHeight;
  }
  // Opening a link ends the call, so the same release cannot also close the screen. With web links
  // off, the close button is still looked at.
  if (chosenLink != nullptr && m_pGameData->WebLinksEnabled != 0) {
    OpenUrl(chosenLink);
    return;
  }
  if (TransitionAlpha() != 0.0f || !IsCloseButton(PressedNavigationButton())) return;
  PlayNavigationSound();
  ClearLegals();
  SetScreenState(kStateMenu, true);
}
