// What the menu dialog does: every frame's clicks, slider drags and typing, the answers of its
// items and navigation buttons, and the profile name and scoreboard account entered.
#include <cmath>

#include "Brightness/BrightnessManager.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/DeveloperName.h"
#include "Pelago/GameData.h"
#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/window/Messages.h"

namespace {

// Item 0 is a real row, so the mark for no pick has to be negative.
constexpr int32_t kNoPick = -1;
// In slider units from 0 to 1, so a full sweep gives about thirteen sounds.
constexpr float kSliderSoundStep = 0.075f;
constexpr int32_t kFirstSlider = 40;
constexpr int32_t kBrightnessSlider = 42;
constexpr int32_t kFirstDefaultName = 48;
// The help pages the pause dialog opens.
constexpr int32_t kPauseHelpId = 9;
// Row 69 stands for language 0 and row 80 for language 11.
constexpr int32_t kFirstLanguageRow = 69;
constexpr int32_t kLastLanguageRow = 80;
// A side button's id is its row's id plus a bit above the low 16: 0x30 is 48, the first profile
// row, and 0x20000 marks the button beside it.
constexpr int32_t kRenameButtons = 0x20030;
constexpr int32_t kDeleteButtons = 0x80030;
// Row 0x15, which is 21, with the same side bit as the delete buttons.
constexpr int32_t kAccountForgetButton = 0x80015;
constexpr uint32_t kSideButtonBits = 0xF0000;

// The fabricated record of the developer's second name: 11 hours, 21 minutes and 56 seconds.
constexpr uint8_t kFabricatedHours = 11;
constexpr uint8_t kFabricatedMinutes = 21;
constexpr float kFabricatedPart = 1680.0f;

// text without its leading and trailing spaces, in place.
void TrimSpaces(char16_t* text) {
  // For "  Ann " start becomes 2 and length goes from 4 to 3, leaving "Ann". Text made only of
  // spaces ends up empty, and spaces inside a name are kept.
  size_t start = 0;
  while (text[start] == u' ') ++start;
  size_t length = StringLength(text + start);
  while (length > 0 && text[start + length - 1] == u' ') --length;
  // Source and target overlap; going forward works because the target is never ahead of the
  // source.
  for (size_t i = 0; i < length; ++i) text[i] = text[start + i];
  text[length] = 0;
}

}  // namespace

// A pick counts only when the press and the given point hit the same container, so sliding off a
// button before letting go cancels the click.
int32_t CMenus::PickedId(C3DContainer* tree, float x, float y) const {
  if (tree == nullptr) return kNoPick;
  C3DContainer* atPress = tree->Pick({m_pWorld->pressX, m_pWorld->pressY});
  C3DContainer* atPoint = tree->Pick({x, y});
  if (atPress == nullptr || atPress != atPoint) return kNoPick;
  return static_cast<int32_t>(atPress->GetId() & kContainerIdMask);
}

void CMenus::Render() {
  CMenusManager::Render();
  bool handled = false;
  // Dragging is followed while the button is held and a click is taken on release, so one frame
  // never does both.
  if (m_pWorld->mouseDown[kMouseLeft] != 0) {
    OnSliderDrag();
  } else if (m_pWorld->mouseReleased[kMouseLeft] != 0) {
    handled = OnItemClick();
  }
  // Looked up after the click, which may have laid out another dialog with a different field or
  // none.
  const MenuTextField* field = CurrentField();
  if (m_pTextEntryTarget != nullptr && field != nullptr) {
    // Remembered before the typing is handled, so that the text goes to the handler of the dialog
    // it was typed in.
    const int32_t dialog = m_dialogKind;
    const TResult typed = OnTextInput(field->maximum, field->allowed);
    MaskPassword();
    // A negative result means there is no finished entry to hand over yet.
    if (typed >= 0) {
      // The handler may lay out another dialog, which refills the entry buffer.
      char16_t text[kMenuTextUnits];
      StringCopy(text, kMenuTextUnits, m_textEntry);
      switch (dialog) {
        case kDialogProfileName: OnProfileName(text); break;
        case kDialogLogin: OnLogin(text); break;
        case kDialogPassword: OnPassword(text); break;
        default: OnEmail(text); break;
      }
      handled = true;
    }
  }
  // Runs after clicks and typing, so a send step that OnEmail has just set is already seen in this
  // frame.
  RunSendSteps();
  // One sound per frame, even when a click and a finished entry fall together. Slider drags play
  // their own.
  if (handled) PlayMenuSound();
}

// Returns false on every path; the effect is the changed setting. Since PickedId wants press and
// pointer on the same container, the value stops following once the pointer leaves the slider.
bool CMenus::OnSliderDrag() {
  const int32_t id = PickedId(m_pPanel, m_pWorld->mouseX, m_pWorld->mouseY);
  if (id < kFirstSlider || id > kBrightnessSlider) return false;
  CPelagoWorld* world = World();
  // Without audio the two volume sliders do nothing, matching the -1 GetSliderValue reports for
  // them; brightness still works.
  if (id != kBrightnessSlider && AudioOf(m_pWorld) == nullptr) return false;
  C3DContainer* slider = m_pPanel->FindById(static_cast<uint32_t>(id));
  const float value = SetSliderFromPointer(slider);
  if (id == kFirstSlider) {
    world->SetMusicVolume(value, true);
  } else if (id == kFirstSlider + 1) {
    world->SetSoundVolume(value);
  } else {
    // The fraction is cut off: 0.5 gives 127. The value is stored even when no brightness manager
    // is there to apply it.
    world->m_Brightness = static_cast<uint8_t>(static_cast<int32_t>(value * 255.0f));
    if (world->m_pBrightnessManager != nullptr) world->m_pBrightnessManager->SetGammaLevel(world->m_Brightness);
  }
  float& last = m_LastSliderValues[id - kFirstSlider];
  // Compared with the value at the last sound, not the last frame, so slow drags are heard too:
  // from 0.50, reaching 0.57 is silent and 0.58 sounds. The starting value of -1 makes a slider's
  // first drag sound at once.
  if (std::fabs(last - value) > kSliderSoundStep) {
    last = value;
    PlayMenuSound();
  }
  return false;
}

void CMenus::ToggleFullScreen() {
  CPelagoWorld* world = World();
  // A failed mode change ends the program through a quit message; the current dialog is laid out
  // again in either case.
  if (Failed(world->ChangeDisplayMode(u"Pelago", world->m_appName, m_pWorld->fullScreen != 0 ? 0 : 1, nullptr))) {
    platform::PostQuitMessage(0);
  }
  Layout(m_dialogKind);
}

// Plain item ids are answered by the switch, ids with side bits by the range tests after it. True
// makes Render play the menu sound, even for an item that does nothing else.
bool CMenus::OnItemClick() {
  const int32_t id = PickedId(m_pPanel, m_pWorld->mouseX, m_pWorld->mouseY);
  if (id == kNoPick) return false;
  CGameData* game = Game();
  CPelagoWorld* world = World();
  switch (id) {
    case 0:
      if (AnyProfileInUse()) {
        Layout(kDialogProfiles);
      } else {
        // With no profile in use the list would have nothing to choose from, so the first slot is
        // taken and its name asked for directly.
        game->CurrentProfile = 0;
        Layout(kDialogProfileName);
      }
      return true;
    case 2:
      if (game->MoreGamesEnabled != 0) {
        Layout(kDialogBonus);
      } else {
        // Without the extra games there is only one thing to replay, so this acts as item 17 does.
        m_ChosenItem = kChosenReplay;
      }
      return true;
    case 4:
      Layout(game->AccountRegistered != 0 ? kDialogAccount : kDialogCreateAccount);
      return true;
    case 8:
      Layout(m_dialogKind == kDialogPause ? kDialogPauseOptions : kDialogOptions);
      return true;
    case 9:
    case 17:
    case 44:
    case 45:
      // These ids are passed on unchanged, so they must keep the values of the kChosen constants
      // the world acts on.
      m_ChosenItem = id;
      return true;
    case 10:
      Layout(kDialogLeave);
      return true;
    case 18:
      world->ReturnToMenu();
      return true;
    case 19:
      world->ResumeLevel();
      return true;
    case 20:
      world->ShowHelpPager(kPauseHelpId);
      return true;
    case 22:
      world->OpenUrl(game->WebSiteUrl);
      return true;
    case 23:
      Layout(kDialogSendScores);
      return true;
    case 32:
    case 33:
    case 34: {
      char16_t text[kMenuTextUnits];
      StringCopy(text, kMenuTextUnits, m_textEntry);
      if (id == 32) OnLogin(text);
      else if (id == 33) OnPassword(text);
      else OnEmail(text);
      return true;
    }
    case 39:
      return true;
    case 43:
      Layout(kDialogLanguage);
      return true;
    case 46:
    case 47:
      ToggleFullScreen();
      return true;
    case 48:
    case 49:
    case 50: {
      // Items 48 to 50 become slots 0 to 2. A blank record asks for a name, a completed one asks
      // before restarting, and one merely started continues.
      game->CurrentProfile = static_cast<uint8_t>(id - kFirstDefaultName);
      const ProfileRecord& record = game->ProfileRecords[game->CurrentProfile];
      if (record.started == 0 && record.completed == 0) {
        Layout(kDialogProfileName);
      } else if (record.completed != 0) {
        Layout(kDialogRestartProfile);
      } else {
        m_ChosenItem = kChosenContinueGame;
      }
      return true;
    }
    case 52:
      Layout(kDialogProfileName);
      return true;
    // One confirming item serves four dialogs, so its meaning depends on the dialog kind. In other
    // dialogs it only sounds.
    case 65:
      if (m_dialogKind == kDialogLeave) {
        world->QuitGame();
      } else if (m_dialogKind == kDialogDeleteProfile) {
        world->ResetProfileSlot(game->CurrentProfile, true);
        Layout(kDialogProfiles);
      } else if (m_dialogKind == kDialogRestartProfile) {
        ProfileRecord& record = game->ProfileRecords[game->CurrentProfile];
        // The record is marked as running before the new game is chosen; the other fields are not
        // touched here.
        record.started = 1;
        record.completed = 0;
        m_ChosenItem = kChosenNewGame;
      } else if (m_dialogKind == kDialogForgetAccount) {
        game->AccountRegistered = 0;
        game->AccountLogin[0] = 0;
        game->AccountPassword[0] = 0;
        game->AccountEmail[0] = 0;
        Layout(kDialogMain);
      }
      return true;
    case 66:
      if (m_dialogKind == kDialogLeave) world->OpenUrl(u"");
      // Declining takes the same way as closing, so OnClose alone decides which dialog comes next.
      OnClose();
      return true;
    case 67:
      if (m_dialogKind == kDialogCreateAccount) {
        game->AccountPassword[0] = 0;
        Layout(kDialogLogin);
      } else if (m_dialogKind == kDialogSendScores) {
        SendScores();
      }
      return true;
    case 68:
    case kNavCloseEx:
    case kNavClose:
      OnClose();
      return true;
    case kNavPrevious:
      OnPrevious();
      return true;
    case kNavNextEx:
    case kNavNext:
      OnValidate();
      return true;
    case kAccountForgetButton:
      Layout(kDialogForgetAccount);
      return true;
    default:
      break;
  }
  const int32_t row = id & ~static_cast<int32_t>(kSideButtonBits);
  // Besides the row, only bits 0x10000 and 0x20000 may be set. Id 0x20045 has row 69 and picks
  // language 0, while 0x80045 leaves 0x80000 over and is turned down.
  if (row >= kFirstLanguageRow && row <= kLastLanguageRow && (id & ~(row | 0x30000)) == 0) {
    const int32_t language = row - kFirstLanguageRow;
    // Picking the current language requests nothing; the dialog closes all the same.
    if (world->m_pStringsManager != nullptr && language != world->m_pStringsManager->m_language) {
      world->RequestLanguage(language);
    }
    OnClose();
    return true;
  }
  if (id >= kRenameButtons && id < kRenameButtons + static_cast<int32_t>(kProfileSlots)) {
    // Id 0x20031 gives slot 1. The slot must be set before Layout, because the name dialog works
    // on the current profile.
    game->CurrentProfile = static_cast<uint8_t>(id - kRenameButtons);
    Layout(kDialogProfileName);
    return true;
  }
  if (id >= kDeleteButtons && id < kDeleteButtons + static_cast<int32_t>(kProfileSlots)) {
    game->CurrentProfile = static_cast<uint8_t>(id - kDeleteButtons);
    // A dimmed delete button only shows the dialog again.
    bool dimmed = false;
    uint32_t count = 0;
    // The rows are built again to read the flags as they now stand; the clicked profile's row is
    // found by container id, which is 48 plus the slot.
    const MenuItem* rows = BuildItems(&count);
    for (uint32_t i = 0; rows != nullptr && i < count; ++i) {
      if (rows[i].containerId == kFirstDefaultName + game->CurrentProfile) {
        dimmed = (rows[i].flags & (kMenuButtonInnerRight << kMenuButtonGreyShift)) != 0;
      }
    }
    Layout(dimmed ? m_dialogKind : kDialogDeleteProfile);
    return true;
  }
  return false;
}

void CMenus::OnClose() {
  // Has to come before the switch, because Layout changes the dialog kind this test depends on.
  if (m_dialogKind >= kDialogSendingScores && m_dialogKind <= kDialogConnectionFailed) ClearScoringRequest();
  switch (m_dialogKind) {
    case kDialogPauseOptions: Layout(kDialogPause); break;
    case kDialogDeleteProfile:
    case kDialogRestartProfile:
    case kDialogProfileName: Layout(kDialogProfiles); break;
    case kDialogSendingScores: Layout(kDialogAccount); break;
    case kDialogSendingAccount:
      // Leaving the step pending would let the account sending go on after its dialog was closed.
      m_SendStep = kSendIdle;
      Layout(kDialogMain);
      break;
    case 22:
    // Goes back to the sending question as long as some scores are still unsent.
    case 23: Layout(AnyUnsentScores() ? kDialogSendScores : kDialogMain); break;
    case 24: Layout(kDialogLogin); break;
    case 25: Layout(kDialogEmail); break;
    case kDialogLanguage: Layout(kDialogOptions); break;
    // This dialog cannot be closed: it stays until one of its items is picked.
    case kDialogLevelFailed: break;
    default: Layout(kDialogMain); break;
  }
}

// The next button gives the entry to the same handlers as finishing it on the keyboard does.
void CMenus::OnValidate() {
  char16_t text[kMenuTextUnits];
  StringCopy(text, kMenuTextUnits, m_textEntry);
  switch (m_dialogKind) {
    case kDialogProfileName: OnProfileName(text); break;
    case kDialogLogin: OnLogin(text); break;
    case kDialogPassword: OnPassword(text); break;
    case kDialogEmail: OnEmail(text); break;
    case kDialogScoresRefused:
      ClearScoringRequest();
      Layout(kDialogMain);
      break;
    default: break;
  }
}

// Steps back through the account entry, which runs login, password, email; other dialogs have no
// previous step.
void CMenus::OnPrevious() {
  if (m_dialogKind == kDialogPassword) {
    Layout(kDialogLogin);
  } else if (m_dialogKind == kDialogEmail) {
    Layout(kDialogPassword);
  }
}

void CMenus::OnProfileName(const char16_t* typed) {
  CGameData* game = Game();
  const uint8_t slot = game->CurrentProfile;
  char16_t text[kMenuTextUnits];
  StringCopy(text, kMenuTextUnits, typed);
  // The entry holds font codes for a charset font. Converting first lets the trimming and the
  // comparisons below work on real characters.
  ToCharacters(text);
  TrimSpaces(text);
  // An empty entry keeps the stored name but still goes on to the choice at the end.
  if (text[0] != 0) {
    char16_t defaultName[kMenuTextUnits];
    StringCopy(defaultName, kMenuTextUnits, ItemString(kFirstDefaultName + slot));
    ToCharacters(defaultName);
    // The slot's default name is not stored, so accepting it unchanged leaves the saved name as it
    // was.
    if (StringCompare(text, defaultName) != 0) StringCopy(game->ProfileNames[slot], kProfileNameUnits + 1, text);
    // The developer's name, and the same followed by '*'; an empty setting turns both off.
    char16_t starred[kDeveloperNameUnits + 1];
    StringPrintf(starred, kDeveloperNameUnits + 1, u"%s*", g_DeveloperName);
    const bool developer = g_DeveloperName[0] != 0;
    if (developer && StringCompare(text, g_DeveloperName) == 0) {
      game->DeveloperMode = 1;
      game->DeveloperNoScores = 1;
      game->DeveloperOverlay = 1;
    } else if (developer && StringCompare(text, starred) == 0) {
      game->DeveloperMode = 1;
      game->DeveloperOverlay = 1;
      ProfileRecord& record = game->ProfileRecords[slot];
      record.started = 1;
      record.completed = 1;
      record.stamped = 1;
      record.scoreSent = 0;
      record.playHours = kFabricatedHours;
      record.playMinutes = kFabricatedMinutes;
      record.playTimePart = kFabricatedPart;
    }
  }
  // Read only now, because the starred name may have just filled the record in, which then leads
  // to the profile list. A blank record starts a new game; in other cases this was a rename.
  const ProfileRecord& record = game->ProfileRecords[slot];
  if (record.started == 0 && record.completed == 0) {
    m_ChosenItem = kChosenNewGame;
  } else {
    Layout(kDialogProfiles);
  }
}

// An empty entry is ignored and the dialog stays. Otherwise the login is stored, converted to
// characters, before the next dialog is laid out.
void CMenus::OnLogin(const char16_t* typed) {
  if (typed[0] == 0) return;
  CGameData* game = Game();
  StringCopy(game->AccountLogin, kAccountLoginUnits + 1, typed);
  ToCharacters(game->AccountLogin);
  Layout(kDialogPassword);
}

void CMenus::OnPassword(const char16_t* typed) {
  if (typed[0] == 0) return;
  CGameData* game = Game();
  StringCopy(game->AccountPassword, kAccountPasswordUnits + 1, typed);
  ToCharacters(game->AccountPassword);
  Layout(kDialogEmail);
}

void CMenus::OnEmail(const char16_t* typed) {
  if (typed[0] == 0) return;
  char16_t text[kAccountEmailUnits + 1];
  StringCopy(text, kAccountEmailUnits + 1, typed);
  ToCharacters(text);
  char16_t counted[kAccountEmailUnits + 1];
  StringCopy(counted, kAccountEmailUnits + 1, text);
  // Replacing a character by itself changes nothing and serves to count it, on a copy because the
  // function works in place.
  const int32_t ats = StringReplaceChar(counted, u'@', u'@');
  const int32_t dots = StringReplaceChar(counted, u'.', u'.');
  if (ats != 1 || dots < 1 || StringLength(text) <= 4) return;
  StringCopy(Game()->AccountEmail, kAccountEmailUnits + 1, text);
  Layout(kDialogSendingAccount);
  // Nothing is sent here; the pending step is picked up by RunSendSteps, which Render calls every
  // frame.
  m_SendStep = kSendAccountPending;
}

