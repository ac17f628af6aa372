// The frame's input: navigation buttons, slider positions and typed text.
#include <cmath>

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Menus/MenuSlider.h"
#include "Menus/MenusManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Key indexes of the keyboard map; 43 is a slot the map gives no key, tested as the dialog
// always has.
constexpr size_t kKeyBackspace = 27;
constexpr size_t kKeySpace = 20;
constexpr size_t kKeyEnter = 26;
constexpr size_t kKeyUnassigned = 43;
// Room for the shown entry: wrapping adds at most one line feed per unit, then the cursor.
constexpr uint32_t kShownUnits = 2 * kMenuTextUnits + 2;

}  // namespace

C3DContainer* CMenusManager::NavButton(int32_t id) const {
  return m_pNavContainer != nullptr ? m_pNavContainer->FindById(static_cast<uint32_t>(id)) : nullptr;
}

void CMenusManager::HideButtons() {
  if (m_pNavContainer != nullptr) m_pNavContainer->SetVisible(0);
}

void CMenusManager::ShowButtons(uint8_t back, uint8_t ok, uint8_t close, uint8_t closeBeside) {
  // This only switches buttons on. Calls add up, so ok followed by back leaves both switched on;
  // hiding is left to HideButtons.
  const auto show = [this](int32_t id) {
    if (C3DContainer* button = NavButton(id)) button->SetVisible(1);
  };
  if (back != 0) show(kMenuButtonBack);
  if (ok != 0) show(kMenuButtonOk);
  // The close button moves aside for ok: ok with close shows 997 and 998, close alone shows 999.
  if (close != 0 || closeBeside != 0) show(ok != 0 || closeBeside != 0 ? kMenuButtonCloseBeside : kMenuButtonClose);
}

void CMenusManager::UpdateButtons() {
  if (m_pNavContainer != nullptr) m_pNavContainer->UpdateMatrix();
}

void CMenusManager::RenderButtons() {
  if (m_pNavContainer != nullptr) m_pNavContainer->Draw(0);
}

int32_t CMenusManager::GetPressedButton(int32_t ignored) {
  (void)ignored;
  const uint8_t* pressed = m_pWorld->keyPressed;
  // While a text is typed, Backspace and Space belong to the text.
  const bool typing = m_pTextEntryTarget != nullptr;
  // Keys are tested before the mouse, so a key and a click in the same frame answer with the key's
  // button.
  if (!typing && pressed[kKeyBackspace] != 0) return kMenuButtonBack;
  if ((!typing && pressed[kKeySpace] != 0) || pressed[kKeyEnter] != 0 || pressed[kKeyUnassigned] != 0) {
    return kMenuButtonOk;
  }
  if (m_pWorld->mouseReleased[kMouseLeft] != 0 && m_pNavContainer != nullptr) {
    // A click counts only when press and release land on the same button, so sliding off before
    // letting go cancels it. The mask leaves just the id bits, which callers compare with the
    // kMenuButton codes.
    C3DContainer* atPress = m_pNavContainer->Pick({m_pWorld->pressX, m_pWorld->pressY});
    C3DContainer* atRelease = m_pNavContainer->Pick({m_pWorld->mouseX, m_pWorld->mouseY});
    if (atPress != nullptr && atPress == atRelease) return static_cast<int32_t>(atPress->GetId() & kContainerIdMask);
  }
  return kMenuNoButton;
}

float CMenusManager::SetSliderFromPointer(C3DContainer* panel) {
  if (panel == nullptr) return 0.0f;
  ContainerExtents bounds;
  panel->GetBounds(&bounds, kContainerTypeObject);
  // The range grows by one full notch width on each side, giving the pointer room beyond the end
  // notches to reach the lowest and highest values.
  const float left = bounds.left - 2.0f * m_notchHalfWidth;
  const float right = bounds.right + 2.0f * m_notchHalfWidth;
  int32_t steps = 0;
  // The range is split into 11 equal zones, and only x counts. With left 0, right 220 and the
  // pointer at 130, position is 6.5, so steps is 6, the value 0.6, and notches 1 to 6 light up.
  const float position = right > left ? (m_pWorld->mouseX - left) / (right - left) * 11.0f : 0.0f;
  // Far outside the slider (or no width at all) counts as its ends.
  if (position >= static_cast<float>(kMenuSliderNotches)) {
    // The float is compared before any cast, because converting a value outside the int32_t range
    // is undefined. Eleven steps would make 1.1, which the limit below cuts to 1.
    steps = kMenuSliderNotches;
  } else if (position > 0.0f) {
    steps = static_cast<int32_t>(position);
  }
  const float value = steps > 0 ? std::fmin(static_cast<float>(steps) * 0.1f, 1.0f) : 0.0f;
  ColourSliderNotches(panel, value);
  return value;
}

float CMenusManager::SetSliderValue(C3DContainer* panel, float value) {
  // NaN is no position at all: the empty slider.
  if (!(value >= 0.0f)) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
  ColourSliderNotches(panel, value);
  return value;
}

void CMenusManager::ShowTextEntry(bool keepTrailing) {
  if (m_pTextEntryTarget == nullptr) return;
  // Wrapping goes into a local buffer, so m_textEntry never collects line feeds and each change
  // wraps the plain text afresh.
  char16_t shown[kShownUnits];
  const uint16_t width = m_pTextEntryTarget->GetSecondWord();
  if (width != 0) {
    WrapMenuText(m_textEntry, shown, kShownUnits - 1, width, keepTrailing);
  } else {
    StringCopy(shown, kShownUnits - 1, m_textEntry);
  }
  const size_t length = StringLength(shown);
  // The cursor overwrites the terminator, so a new one must follow; the - 1 in the capacities
  // above keeps a unit free for it.
  shown[length] = Symbol(u'_');
  shown[length + 1] = 0;
  m_pTextEntryTarget->SetTextCopy(shown);
}

// RESULT_FAILED covers accepted and refused characters alike, so a caller can learn only that
// Enter was typed.
TResult CMenusManager::OnTextInput(uint8_t maximum, const char16_t* allowed) {
  const char16_t c = m_pWorld->charCode;
  if (c == 0 || m_pTextEntryTarget == nullptr || allowed == nullptr) return RESULT_FAILED;
  const size_t length = StringLength(m_textEntry);
  // Codes 8 and 127 both remove the last unit; there is no cursor position to delete at.
  if (c == 8 || c == 127) {
    if (length == 0) return RESULT_FAILED;
    m_textEntry[length - 1] = 0;
    ShowTextEntry(false);
  } else if (c == 10 || c == 13) {
    return RESULT_OK;
  } else {
    // maximum is at most 255, so it takes effect before the buffer's own limit of 259 units and
    // terminator.
    if (length >= maximum || length >= kMenuTextUnits - 1) return RESULT_FAILED;
    bool found = false;
    for (const char16_t* unit = allowed; *unit != 0 && !found; ++unit) found = *unit == c;
    if (!found) return RESULT_FAILED;
    const CManagedWorld* world = ManagedWorld();
    // The check against allowed uses the character as typed; only a charset font then stores its
    // own code instead.
    m_textEntry[length] = world != nullptr && world->m_fontKind == kFontKindCharset ? Symbol(c) : c;
    m_textEntry[length + 1] = 0;
    ShowTextEntry(true);
  }
  // Reached only when the text changed, since refused input has already returned.
  m_pTextEntryTarget->NotifyRoot();
  return RESULT_FAILED;
}

void CMenusManager::FillWidestText(char16_t* out, uint32_t count, const char16_t* allowed, float width) {
  if (out == nullptr) return;
  // Terminated before any early return, so the caller gets an empty text when nothing can be
  // measured.
  out[0] = 0;
  const CManagedWorld* world = ManagedWorld();
  if (allowed == nullptr || world == nullptr || world->m_pMainFont == nullptr) return;
  // Starting below 0 lets even a zero-width character be chosen; among equal widths the first in
  // allowed wins.
  float widest = -1.0f;
  char16_t widestUnit = 0;
  for (const char16_t* unit = allowed; *unit != 0; ++unit) {
    const char16_t single[2] = {*unit, 0};
    const float unitWidth =
        world->m_pMainFont->MeasureText(single, world->m_gameTextStyle.width, world->m_gameTextStyle.height).x;
    if (unitWidth > widest) {
      widest = unitWidth;
      widestUnit = *unit;
    }
  }
  if (widestUnit == 0) return;
  // The caller's buffer is an item text.
  if (count > kMenuTextUnits - 1) count = kMenuTextUnits - 1;
  if (width != 0.0f && widest > 0.0f && static_cast<float>(count) * widest > width) {
    // With count 20, widest 12 and width 100, 240 is too wide; 100 / 12 is 8.33, so 8 characters
    // are written. A negative width leaves none.
    const float fitting = width / widest;
    count = fitting > 0.0f ? static_cast<uint32_t>(fitting) : 0;
  }
  for (uint32_t i = 0; i < count; ++i) out[i] = widestUnit;
  out[count] = 0;
}
