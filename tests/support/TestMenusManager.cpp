/*
 * Answers the menu base class from tables that the test fills, so that layouts can be checked
 * without the game's data. Load reads navPositions, frameTextures and textCallback once, so these
 * must be set before it. The item tables are looked up on each call instead, and an id without an
 * entry falls back to a default or to the base class.
 */
#include "support/TestMenusManager.h"

#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsString.h"
#include "support/RecordingScript.h"

namespace test {

TResult TestMenusManager::Load() {
  for (uint32_t i = 0; i < kMenuNavButtonCount; ++i) {
    m_navButtons[i].x = navPositions[i].x;
    m_navButtons[i].y = navPositions[i].y;
    m_navButtons[i].z = navPositions[i].z;
  }
  m_pBodyFrame = new CDialogFrame(m_pWorld);
  if (m_pBodyFrame == nullptr || Failed(m_pBodyFrame->Create(frameTextures))) return RESULT_FAILED;
  m_pHeaderFrame = new CDialogFrame(m_pWorld);
  if (m_pHeaderFrame == nullptr || Failed(m_pHeaderFrame->Create(frameTextures))) return RESULT_FAILED;
  // The navigation positions and both frames are in place before the base Load runs, and any
  // failure up to here ends Load before the button object is made.
  if (Failed(CMenusManager::Load())) return RESULT_FAILED;
  SetTextCallback(textCallback);
  return CreateButtons(44);
}

void TestMenusManager::OnClose() { Record("Menus.OnClose"); }

void TestMenusManager::OnValidate() { Record("Menus.OnValidate"); }

void TestMenusManager::OnPrevious() { Record("Menus.OnPrevious"); }

MenuItem* TestMenusManager::BuildItems(uint32_t* count) {
  *count = static_cast<uint32_t>(items.size());
  // Hands out the vector's own storage, not a copy, so resizing items afterwards leaves the
  // pointer dangling. An empty table gives null with a count of 0.
  return items.empty() ? nullptr : items.data();
}

void TestMenusManager::AddNavButtons(C3DContainer* panel) {
  // Buttons are hidden first, even when there is no container, so none from an earlier layout
  // stays visible.
  HideButtons();
  if (m_pNavContainer == nullptr) return;
  for (int32_t id : navButtons) {
    // An id without a button in the container is skipped.
    if (C3DContainer* button = m_pNavContainer->FindById(static_cast<uint32_t>(id))) panel->AddChild(button, 1);
  }
}

TResult TestMenusManager::GetItemText(const MenuItem* item, char16_t* out, uint32_t maximum, uint8_t measure) {
  const auto widest = widestTexts.find(item->id);
  const auto text = texts.find(item->id);
  // The measuring pass prefers the widest text, then the normal one; an id in neither table gets
  // an empty string.
  const std::u16string chosen = measure != 0 && widest != widestTexts.end() ? widest->second
                                : text != texts.end()                         ? text->second
                                                                              : std::u16string();
  StringCopy(out, maximum, chosen.c_str());
  // The result does not report whether a text was found: out is filled in both cases, and
  // RESULT_OK only marks the text entry.
  return item->id == entryId ? RESULT_OK : RESULT_FAILED;
}

uint16_t TestMenusManager::GetItemMaxWidth(const MenuItem* item) {
  const auto found = maxWidths.find(item->id);
  return found != maxWidths.end() ? found->second : CMenusManager::GetItemMaxWidth(item);
}

uint16_t TestMenusManager::GetItemLineCount(const MenuItem* item) {
  const auto found = lineCounts.find(item->id);
  return found != lineCounts.end() ? found->second : CMenusManager::GetItemLineCount(item);
}

C3DVector3* TestMenusManager::GetShadowOffset(C3DVector3* out, int32_t kind) {
  switch (kind) {
    case 1: *out = {0.0f, 8.0f, 0.0f}; break;
    case 2: *out = {-8.0f, 8.0f, 0.0f}; break;
    case 3: *out = {8.0f, 8.0f, 0.0f}; break;
    default: *out = {0.0f, 0.0f, 0.0f}; break;
  }
  return out;
}

float TestMenusManager::GetSliderValue(const MenuItem* item) {
  const auto found = sliderValues.find(item->id);
  return found != sliderValues.end() ? found->second : -1.0f;
}

void TestMenusManager::SetupItemButton(uint32_t flag, const MenuItem* item, C3DContainer* container) {
  (void)item;
  int32_t group = 0;
  // Counts how many places flag lies above the outer left bit: that bit itself gives group 0, and
  // the bit two places higher gives group 2.
  for (uint32_t bit = kMenuButtonOuterLeft; bit < flag; bit <<= 1) ++group;
  static_cast<C3DContainerObject*>(container)->SetGroup(group);
}

void TestMenusManager::SetupNavButton(int32_t id, C3DContainer* container) {
  auto* button = static_cast<C3DContainerObject*>(container);
  button->SetObject(m_pButtonObject);
  if (id == kMenuButtonBack) button->SetGroup(3);
  if (id == kMenuButtonOk || id == kMenuButtonOkSecond) button->SetGroup(2);
  if (id == kMenuButtonClose || id == kMenuButtonCloseBeside) button->SetGroup(1);
}

C3DContainer* TestMenusManager::ItemPanel(int32_t containerId) const {
  return m_pPanel != nullptr ? m_pPanel->FindById(static_cast<uint32_t>(containerId)) : nullptr;
}

}  // namespace test
