// The texts of the menu dialog's items: the string table's, the profile rows with their times,
// the account summary and the text fields.
#include <bit>

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/ProfileRecord.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Supplies the text for every row of the menu dialog. GetItemText chooses the source by item id:
// profile rows are composed by ProfileRowText, which first refreshes the time text in the record,
// the account summary comes from the game data, the text field from the open dialog's entry in
// kTextFields, and everything else from the string table. Text from the game data goes through
// ToFontCodes, while string table text is used as it is. MaskPassword works apart from this, on
// the text being typed.
constexpr const char16_t* kMissingString = u"MISSING STRING !!!";
constexpr int32_t kTextFieldItem = 39;
constexpr int32_t kProfileRowItem = 12;
constexpr int32_t kAccountSummaryItem = 21;
// Must match the 48 that BuildItems adds to the slot for a container id; it is also the string of
// the first slot's default name.
constexpr int32_t kFirstDefaultName = 48;
constexpr uint32_t kCentringUnits = kJustifyUnits + 1;

// The profile name's characters: the printable signs, digits, letters and Latin-1's letters.
constexpr char16_t kProfileNameCharacters[] =
    u" +-*/=<>[](){}#.,;:!$&\"'|_@\u00A1\u00BF0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    u"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF"
    u"\u00D0\u00D1\u00D2\u00D3\u00D4\u00D5\u00D6\u00D7\u00D8\u00D9\u00DA\u00DB\u00DC\u00DD\u00DE\u00DF"
    u"\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6\u00E7\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE\u00EF"
    u"\u00F0\u00F1\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8\u00F9\u00FA\u00FB\u00FC\u00FD\u00FE\u00FF";
constexpr char16_t kLoginCharacters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr char16_t kPasswordCharacters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
constexpr char16_t kEmailCharacters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@+-._";

// The four dialogs here are the ones for which BuildItems adds the text field row, 39. A new
// dialog with that row needs an entry too, or the row falls back to its table string.
constexpr MenuTextField kTextFields[] = {
    {kDialogProfileName, 12, kProfileNameCharacters, 13},
    {kDialogLogin, 12, kLoginCharacters, 13},
    {kDialogPassword, 12, kPasswordCharacters, 13},
    {kDialogEmail, 32, kEmailCharacters, 33},
};

bool IsNoTime(float part, uint8_t minutes, uint8_t hours) {
  // The time part is compared by its bits, so only the exact marker pattern matches. One marked
  // part is enough to make the whole time count as missing.
  return std::bit_cast<uint32_t>(part) == kNoTimePartBits || minutes == kNoTimeUnits || hours == kNoTimeUnits;
}

}  // namespace

const MenuTextField* CMenus::CurrentField() const {
  for (const MenuTextField& field : kTextFields) {
    if (field.dialog == m_dialogKind) return &field;
  }
  return nullptr;
}

void CMenus::ToFontCodes(char16_t* text) const {
  const CManagedWorld* world = ManagedWorld();
  // Converts in place, and only for a charset font with a string manager; otherwise the text is
  // left untouched.
  if (world->m_fontKind == kFontKindCharset && world->m_pStringsManager != nullptr) {
    world->m_pStringsManager->SymbolsToText(text);
  }
}

void CMenus::ToCharacters(char16_t* text) const {
  const CManagedWorld* world = ManagedWorld();
  if (world->m_fontKind == kFontKindCharset && world->m_pStringsManager != nullptr) {
    world->m_pStringsManager->TextToSymbols(text);
  }
}

const char16_t* CMenus::ItemString(int32_t id) const {
  const CStringsManager* strings = ManagedWorld()->m_pStringsManager;
  if (m_pItemTexts == nullptr || strings == nullptr || id < 0 || id >= kMenuItemRows) return kMissingString;
  // Two lookups: the item id gives a string index, and the index gives an offset into one shared
  // text block. The result points into the manager's memory, so callers must neither free nor
  // change it.
  const int32_t index = m_pItemTexts[id];
  if (index < 0 || index >= strings->m_count) return kMissingString;
  return strings->m_pText + strings->m_pOffsets[index];
}

void CMenus::FormatProfileTime(ProfileRecord* record) {
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
  // A started game shows its running clock, otherwise the best time is shown; with neither, all
  // three stay 0 and the text reads (00:00:00).
  if (record->started != 0) {
    hours = record->playHours;
    minutes = record->playMinutes;
    // A started game counts its running second.
    seconds = static_cast<uint8_t>(1 - static_cast<int32_t>(record->playTimePart * (-1.0f / 30.0f)));
  } else if (!IsNoTime(record->bestTimePart, record->bestMinutes, record->bestHours)) {
    hours = record->bestHours;
    minutes = record->bestMinutes;
    // Whole seconds only, at 30 units each: 75 gives 2, whereas the running clock above gives 3
    // for the same value.
    seconds = static_cast<uint8_t>(static_cast<int32_t>(record->bestTimePart * (1.0f / 30.0f)));
  }
  // The running second can bring the count to 60: a time part of 1790 gives 1 + 59, which becomes
  // 0 seconds and one more minute. One subtraction is enough for seconds below 120.
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes -= 60;
    ++hours;
  }
  StringPrintf(record->timeText, kProfileTimeTextUnits, u"(%02d:%02d:%02d)", hours, minutes, seconds);
  ToFontCodes(record->timeText);
}

void CMenus::ProfileRowText(int32_t slot, char16_t* out, uint32_t maximum) {
  CGameData* game = Game();
  ProfileRecord* record = &game->ProfileRecords[slot];
  FormatProfileTime(record);
  char16_t name[kProfileNameUnits + 1];
  // Works on a copy, so the conversion to font codes does not alter the stored name.
  StringCopy(name, kProfileNameUnits + 1, game->ProfileNames[slot]);
  ToFontCodes(name);
  // An unnamed profile shows the default name of its slot.
  const char16_t* shownName = name[0] != 0 ? name : ItemString(kFirstDefaultName + slot);
  const char16_t space = Symbol(u' ');
  // The centring pads every line, so it works in a buffer of its own size and the result is cut
  // to the item's.
  char16_t lines[kCentringUnits];
  StringPrintf(lines, kCentringUnits, u"%s\n%s%c%s", shownName, ItemString(kProfileRowItem), space,
               record->timeText);
  const CManagedWorld* world = ManagedWorld();
  if (world->m_pMainFont != nullptr) {
    world->m_pMainFont->JustifyText(lines, world->m_menuTextStyle.width, world->m_menuTextStyle.height, space, u'\n');
  }
  StringCopy(out, maximum, lines);
}

// The result is not an error code here: out is filled in every case, and RESULT_OK is returned
// only for the text field.
TResult CMenus::GetItemText(const MenuItem* item, char16_t* out, uint32_t maximum, uint8_t measure) {
  const CGameData* game = Game();
  if (item->id == kProfileRowItem) {
    ProfileRowText(item->containerId - kFirstDefaultName, out, maximum);
    return RESULT_FAILED;
  }
  if (item->id == kAccountSummaryItem) {
    char16_t login[kAccountLoginUnits + 1];
    char16_t email[kAccountEmailUnits + 1];
    StringCopy(login, kAccountLoginUnits + 1, game->AccountLogin);
    StringCopy(email, kAccountEmailUnits + 1, game->AccountEmail);
    ToFontCodes(login);
    ToFontCodes(email);
    StringPrintf(out, maximum, u"%s%c%s\n%s", ItemString(kAccountSummaryItem), Symbol(u' '), login, email);
    return RESULT_FAILED;
  }
  const MenuTextField* field = CurrentField();
  if (item->id == kTextFieldItem && field != nullptr) {
    if (measure != 0) {
      // The array runs backwards from kNavClose, hence the subtraction to find a button's index.
      const float previous = m_navButtons[kNavClose - kNavPrevious].x;
      const float next = m_navButtons[kNavClose - kNavNext].x;
      // The field gets the gap between the two buttons less three hit sizes: with them at 100 and
      // 700 and a hit size of 40, 480 remain.
      FillWidestText(out, field->sizedFor, field->allowed, next - previous - 3.0f * m_outerButtonHitSize);
      return RESULT_OK;
    }
    // Only the login and e-mail dialogs start from stored text.
    const char16_t* initial = m_dialogKind == kDialogLogin ? game->AccountLogin
                              : m_dialogKind == kDialogEmail ? game->AccountEmail
                                                             : u"";
    StringCopy(out, maximum, initial);
    ToFontCodes(out);
    return RESULT_OK;
  }
  StringCopy(out, maximum, ItemString(item->id));
  // Compares pointers, not characters: ItemString returns this very constant when a lookup fails,
  // and that literal is the only text here still in need of conversion.
  if (ItemString(item->id) == kMissingString) ToFontCodes(out);
  return RESULT_FAILED;
}

void CMenus::MaskPassword() {
  if (m_dialogKind != kDialogPassword || m_pTextEntryTarget == nullptr) return;
  char16_t shown[kMenuTextUnits + 1];
  const size_t length = StringLength(m_textEntry);
  const char16_t star = Symbol(u'*');
  // Only the displayed text is masked; m_textEntry keeps what was typed. Typing "abc" shows
  // "***_". The cursor and the terminator need two more units, so the entry may be at most
  // kMenuTextUnits - 1 long.
  for (size_t i = 0; i < length; ++i) shown[i] = star;
  shown[length] = Symbol(u'_');
  shown[length + 1] = 0;
  m_pTextEntryTarget->SetTextCopy(shown);
}
