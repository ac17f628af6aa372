// Developer mode: the keys that walk the game for the people who build its content, the skip of
// the current step, the hand-over of a scene element to its inventory panel, and the overlay that
// names the levels and stages in play.
#include "Font/Font.h"
#include "Music/MusicManager.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/Toolbar.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DKeyboardMap.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsFormat.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"

namespace {

// OnMessage lets through only keys between these two codes; a new developer key outside them needs
// the range widened. Control and Shift lie below it and are read with KeyHeld.
constexpr uintptr_t kFirstDeveloperKey = platform::VK_ESCAPE;
constexpr uintptr_t kLastDeveloperKey = platform::VK_OEM_7;
constexpr uintptr_t kKeyP = 80;
// The function keys have consecutive codes, so F1 plus 8 is F9; the switch below counts the same
// way.
constexpr uintptr_t kKeyF9 = platform::VK_F1 + 8;
constexpr uintptr_t kKeyF11 = platform::VK_F1 + 10;
constexpr int32_t kNumpadLanguages = 9;
constexpr float kSpeedStep = 0.2f;
constexpr int32_t kDeveloperHelpId = 9;
constexpr int32_t kOrientationLeft = 4;
constexpr int32_t kOrientationUp = 1;
constexpr int32_t kOrientationRight = 3;
constexpr int32_t kOrientationDown = 2;
// The play time the quote key gives a story before ending it: 12 h 34 min and 1680 frames.
constexpr uint8_t kEndPlayHours = 12;
constexpr uint8_t kEndPlayMinutes = 34;
constexpr float kEndPlayPart = 1680.0f;

// Size of the line buffers, passed to StringPrintf as its limit.
constexpr size_t kOverlayUnits = 260;
constexpr float kDetailColumns[3] = {0.08f, 0.38f, 0.68f};
constexpr float kDetailTextScale = 0.77f;
constexpr uint32_t kDetailFormat = 0x100;
constexpr uint32_t kLineFormat = 0x104;

struct KindName {
  uint32_t type;
  const char16_t* suffix;
};
// The whole type code is compared, so a kind added to the game needs its own entry here or is
// shown as a scene.
constexpr KindName kKindNames[] = {
    {0xC002, u" - JIGSAW"}, {0xC003, u" - SHOOT"}, {0xC004, u" - SLIDING"}, {0xC005, u" - MATCH3"},
    {0xC006, u" - PUZZLE"}, {0xC007, u" - WHEELS"}, {0xC008, u" - PAIR"},   {0xC009, u" - SWITCH"},
};

// The overlay's name of a level's kind; every kind not listed counts as a scene.
const char16_t* KindSuffix(const CScreenLayeredLevelBase* level) {
  for (const KindName& kind : kKindNames) {
    if (level->m_TypeCode == kind.type) return kind.suffix;
  }
  const auto* scene = dynamic_cast<const CScreenLayeredLevelVossik*>(level);
  // The same test as IsParallaxLevel, made on the given level, because the detailed overlay also
  // names levels that are not current. The star marks a parallax scene.
  const bool parallax = scene != nullptr && level->m_TypeCode == kScreenTypeHiddenObject && scene->m_Parallax != 0;
  return parallax ? u" - Vossik*" : u" - Vossik";
}

}  // namespace

bool CPelagoWorld::KeyHeld(uint32_t virtualKey) const {
  return m_pWorldData->keyDown[KeyIndexFromVirtualKey(virtualKey)] != 0;
}

// The base class sees every message first, and its failure ends the handling. Developer keys act
// on top of that, only with developer mode on.
TResult CPelagoWorld::OnMessage(const platform::WindowMessage* message) {
  if (Failed(CManagedWorld::OnMessage(message))) return RESULT_FAILED;
  if (message != nullptr && message->message == platform::WM_KEYDOWN && m_pGameData->DeveloperMode != 0 &&
      message->wParam >= kFirstDeveloperKey && message->wParam <= kLastDeveloperKey) {
    OnDeveloperKey(message->wParam);
  }
  return RESULT_OK;
}

// The numpad digits are a range and are dealt with before the switch, which takes single keys.
void CPelagoWorld::OnDeveloperKey(uintptr_t key) {
  CGameData* game = m_pGameData;
  const bool ctrl = KeyHeld(platform::VK_CONTROL);
  if (key >= platform::VK_NUMPAD0 + 1 && key < platform::VK_NUMPAD0 + 1 + kNumpadLanguages) {
    // Numpad 1 stands for language 0, so numpad 3 gives index 2.
    const int32_t language = static_cast<int32_t>(key - platform::VK_NUMPAD0 - 1);
    if (ctrl && m_pStringsManager != nullptr && m_pStringsManager->m_available[language] != 0) {
      RequestLanguage(language);
    }
    // Leaves even when Control is up or the language is missing; these keys have no other meaning.
    return;
  }
  switch (key) {
    case platform::VK_ESCAPE:
      OnDeveloperEscape();
      break;
    case platform::VK_PRIOR:
    case platform::VK_NEXT:
      // Page Up sets toolbar mode 1, Page Down mode 0.
      if (m_pToolbar != nullptr) m_pToolbar->SetMode(key == platform::VK_PRIOR ? 1 : 0);
      break;
    case platform::VK_LEFT:
      OnOrientationChanged(kOrientationLeft);
      break;
    case platform::VK_UP:
      OnOrientationChanged(kOrientationUp);
      break;
    case platform::VK_RIGHT:
      OnOrientationChanged(kOrientationRight);
      break;
    case platform::VK_DOWN:
      OnOrientationChanged(kOrientationDown);
      break;
    case kKeyP:
      // The parallax test is false without a level, so CurrentLevel can be followed here.
      if (IsParallaxLevel()) CurrentLevel()->DevRestartSway();
      break;
    case platform::VK_NUMPAD0:
      // Each change leaves the language before it requested: the key toggles the last two.
      if (ctrl && m_RequestedLanguage != kCurrentLanguage) RequestLanguage(m_RequestedLanguage);
      break;
    case platform::VK_MULTIPLY:
      m_speedFactor = 1.0f;
      break;
    case platform::VK_ADD:
      // There is no upper limit; each press adds 0.2 to whatever factor is set, also from the 0
      // that the divide key leaves.
      m_speedFactor += kSpeedStep;
      break;
    case platform::VK_SUBTRACT:
      // A negative factor would run every timer backwards, so that nothing ever ends.
      m_speedFactor = m_speedFactor - kSpeedStep > 0.0f ? m_speedFactor - kSpeedStep : 0.0f;
      break;
    case platform::VK_DIVIDE:
      m_speedFactor = 0.0f;
      break;
    case platform::VK_F1:
      m_pWorldData->wireframeFlag = m_pWorldData->wireframeFlag != 0 ? 0 : 1;
      break;
    case platform::VK_F1 + 1:
    case platform::VK_F1 + 5:
      // The collision displays of the screens and the overlay's text share one byte.
      game->DeveloperOverlay = game->DeveloperOverlay != 0 ? 0 : 1;
      break;
    case platform::VK_F1 + 2:
      // Chooses between the one-line and the all-levels form; nothing shows unless the overlay
      // itself is on.
      game->DeveloperOverlayDetail = game->DeveloperOverlayDetail != 0 ? 0 : 1;
      break;
    case platform::VK_F1 + 3:
      DevSkip();
      break;
    case platform::VK_F1 + 4:
      ShowHelpPager(kDeveloperHelpId);
      break;
    case platform::VK_F1 + 6:
      PauseGame();
      break;
    case platform::VK_F1 + 7:
      if (AudioOf(m_pWorldData) != nullptr && m_pMusicManager != nullptr) {
        // Any volume other than 0 goes to 0, and 0 goes to 1, so a volume in between is not
        // restored.
        SetMusicVolume(m_pMusicManager->m_volume == 0.0f ? 1.0f : 0.0f, true);
      }
      break;
    case kKeyF9:
    case kKeyF11:
      // F9 alone saves before it reloads; F9 with Control, and F11, reload without saving.
      DevReloadLevel(key == kKeyF9 && !ctrl);
      break;
    case platform::VK_OEM_7:
      // The slot test guards the index into ProfileRecords, as CurrentProfile can lie outside the
      // slots.
      if (game->PlayMode == kPlayStory && game->CurrentProfile < kProfileSlots) {
        ProfileRecord& record = game->ProfileRecords[game->CurrentProfile];
        record.playHours = kEndPlayHours;
        record.playMinutes = kEndPlayMinutes;
        record.playTimePart = kEndPlayPart;
        // The play time is written first, so that the ending finds it in the record.
        EndGame(false);
      }
      break;
    default:
      break;
  }
}

// Escape steps through the logos, closes the menu dialog, does nothing in a popup or objective,
// and from any other state returns to the menu at once.
void CPelagoWorld::OnDeveloperEscape() {
  switch (m_ScreenState) {
    case kStateLogo0:
    case kStateLogo1:
    case kStateLogo2:
    case kStateLogo3:
      // Relies on the logo states being numbered in sequence, with the state to follow them right
      // after the last.
      SetScreenState(m_ScreenState + 1, true);
      break;
    case kStateMenu:
      if (m_pMenuDialog != nullptr) m_pMenuDialog->OnClose();
      break;
    case kStateInGamePopup:
    case kStateObjective:
      break;
    default:
      ReturnToMenu();
      CommitScreenState();
      break;
  }
}

// Works only in story mode with a valid slot. It reads the profile back from its slot and requests
// the current level again.
void CPelagoWorld::DevReloadLevel(bool save) {
  CGameData* game = m_pGameData;
  const uint8_t slot = game->CurrentProfile;
  if (game->PlayMode != kPlayStory || slot >= kProfileSlots) return;
  // With the save, the slot loaded next holds the present progress; without it, the reload falls
  // back to what was last saved.
  if (save) SaveProfileSlot(slot);
  LoadProfileSlot(slot, true);
  // Without a requested level the blank state would wait for nothing.
  if (Succeeded(RequestLevel(m_CurrentLevel))) SetScreenState(kStateNone, false);
}

// Ends whatever the current state waits for: a text, an objective, a help page or a step of the
// level itself. With Shift held, the texts and objectives stay.
void CPelagoWorld::DevSkip() {
  const bool shift = KeyHeld(platform::VK_SHIFT);
  switch (m_ScreenState) {
    case kStateLevelTextRunning:
    case kStateInGamePopup: {
      if (shift) break;
      // The two text states use different popups, and the one belonging to the state is cleared
      // before the level resumes.
      CPopupText* popup = m_ScreenState == kStateInGamePopup ? m_pPopupInGame : m_pPopupWaiting;
      if (popup != nullptr) popup->Clear();
      SetScreenState(kStateLevel, false);
      break;
    }
    case kStateObjective:
      if (!shift) SetScreenState(kStateLevel, false);
      break;
    case kStateHelp: {
      CScreenLayeredLevelBase* level = CurrentLevel();
      if (level == nullptr) break;
      // The help may have no seen byte, in which case only the screen is left.
      if (uint8_t* seen = HelpSeenByte(level->GetHelpId())) *seen = 1;
      SetScreenState(kStateLevel, false);
      if (m_pPopupTuto != nullptr) m_pPopupTuto->Clear();
      break;
    }
    case kStateLevel:
      // The level decides what a skip means; Control is handed on as a variant of it.
      if (CScreenLayeredLevelBase* level = CurrentLevel()) level->DevSkip(KeyHeld(platform::VK_CONTROL));
      break;
    default:
      break;
  }
}

// Finds the first visible target in the element's panel that accepts its key and uses the item
// there. It fails outside a hidden object scene, for an element out of range, and for a locked
// panel or one of another type.
TResult CPelagoWorld::DevGiveToPanel(uint32_t element) {
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level == nullptr || level->m_TypeCode != kScreenTypeHiddenObject || element >= level->m_ElementCount) {
    return RESULT_FAILED;
  }
  // Panels are numbered from 1 in the element. A 0 wraps round to 65535, which the comparison with
  // m_TooltipCount below turns away.
  const uint16_t index = static_cast<uint16_t>(level->m_pElements[element].panel - 1);
  auto* panel = dynamic_cast<CScreenLayeredTooltipInventory*>(Panel(index));
  if (index >= m_TooltipCount || panel == nullptr || panel->m_Locked != 0 ||
      panel->m_TypeCode != kScreenTypeTooltipInventory) {
    return RESULT_FAILED;
  }
  // The level goes in the upper half and the element in the lower: level 3, element 5 gives
  // 0x30005. The accepted lists are compared with keys in this form.
  const uint32_t key = static_cast<uint32_t>(m_CurrentLevel) << 16 | element;
  for (uint32_t target = 0; target < panel->m_ElementCount; ++target) {
    const ScreenElement& candidate = panel->m_pElements[target];
    // Hidden elements and those not marked as targets are passed over.
    if ((candidate.flags & kElementVisible) == 0 || candidate.key != kElementKeyTarget) continue;
    for (uint32_t r = 0; r < panel->m_KeyRecordCount; ++r) {
      const InventoryKeyRecord* record = panel->Record(r);
      // A target may have several records, so the search goes on after one that does not accept
      // the key.
      if (record == nullptr || record->head.element != target) continue;
      for (uint16_t k = 0; k < record->acceptedCount; ++k) {
        // The first match decides: its result is returned even when UseItem fails, and no other
        // target is tried.
        if (record->accepted[k] == key) return panel->UseItem(target, key);
      }
    }
  }
  return RESULT_FAILED;
}

// Prints either one line for the current level or, with the detail switch, all loaded levels in
// three columns. It shows only during a level, and its font test also covers PrintOverlayLine.
void CPelagoWorld::RenderDeveloperOverlay() {
  const CGameData* game = m_pGameData;
  if (game->DeveloperMode == 0 || game->DeveloperOverlay == 0 || m_ScreenState != kStateLevel ||
      m_pMainFont == nullptr) {
    return;
  }
  if (game->DeveloperOverlayDetail == 0) {
    CScreenLayeredLevelBase* level = CurrentLevel();
    if (level == nullptr) return;
    char16_t line[kOverlayUnits];
    const int32_t stage = level->m_CurrentStage;
    // The stage must lie within the level's stages before DevStateCode is asked; otherwise the
    // line falls back to the kind's name.
    const bool staged = stage >= 0 && static_cast<uint32_t>(stage) < level->m_StageCount;
    if (level->m_TypeCode == kScreenTypeHiddenObject && staged) {
      // Levels and stages are counted from 0 inside and shown from 1.
      StringPrintf(line, kOverlayUnits, u"lvl %d - param %d - %S", m_CurrentLevel + 1, level->m_CurrentStage + 1,
                   level->DevStateCode());
    } else {
      StringPrintf(line, kOverlayUnits, u"lvl %d - param %d%s", m_CurrentLevel + 1, level->m_CurrentStage + 1,
                   KindSuffix(level));
    }
    PrintOverlayLine(line, 0.0f, 0.0f, kLineFormat, 1.0f);
    return;
  }
  const float width = ScreenWidth();
  // The row height uses the same scale as the text, so the rows keep their spacing when the scale
  // is changed.
  const float step = kDetailTextScale * m_gameTextStyle.height;
  const uint32_t count = m_LevelCount;
  uint32_t rowInColumn = 0;
  uint32_t column = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const CScreenLayeredLevelBase* level = m_ppLevels[i];
    if (level == nullptr) continue;
    // Splits by index into thirds: with 10 levels, 0 to 2 go left, 3 to 5 in the middle and 6 to 9
    // right.
    const uint32_t wanted = i < count / 3 ? 0 : i < 2 * count / 3 ? 1 : 2;
    if (wanted != column) {
      column = wanted;
      rowInColumn = 0;
    }
    char16_t line[kOverlayUnits];
    StringPrintf(line, kOverlayUnits, u"%slvl %d - param %d/%d%s",
                 static_cast<int32_t>(i) == m_CurrentLevel ? u"* " : u"", static_cast<int32_t>(i) + 1,
                 level->m_CurrentStage + 1, static_cast<int32_t>(level->m_StageCount), KindSuffix(level));
    PrintOverlayLine(line, kDetailColumns[column] * width, static_cast<float>(rowInColumn) * step, kDetailFormat,
                     kDetailTextScale);
    // Counts printed rows only, so an empty level slot leaves no gap.
    ++rowInColumn;
  }
}

// The caller must have checked m_pMainFont. The line is not const because a charset font has it
// converted in place before printing.
void CPelagoWorld::PrintOverlayLine(char16_t* line, float x, float y, uint32_t format, float scale) {
  if (m_fontKind == kFontKindCharset && m_pStringsManager != nullptr) m_pStringsManager->SymbolsToText(line);
  m_pMainFont->PrintText(line, x, y, 0.0f, format, static_cast<uint32_t>(m_gameTextStyle.color),
                         scale * m_gameTextStyle.width, scale * m_gameTextStyle.height, nullptr, nullptr, 0);
}
