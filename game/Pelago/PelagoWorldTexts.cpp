// The game world's texts: the language, the window title, the credits, the legal text and the
// plain text files they are read from, and the more-games list.
#include "Font/FontEx.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Pelago/WrapWidth.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParameters_Packer.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsString.h"
#include "TarnelUtils/UtilsTables.h"
#include "platform/file/DataName.h"

namespace {

// The host event that asks the program to refresh the window title.
constexpr int32_t kTitleRefreshEvent = 21;
constexpr int32_t kTitleString = 1;
constexpr int32_t kVersionString = 0;
constexpr uint8_t kNoLog = 0;
constexpr uint8_t kTextUnitSize = 2;
constexpr uint8_t kTextOffsetSize = 2;
// Units of the extra credits file's name, terminator included.
constexpr size_t kExtraCreditsNameUnits = 33;

// The plain text file's header: the text length and line count in units, once both size bytes
// are right and the two fit in what the stream has left.
struct PlainTextHeader {
  int32_t length;
  int32_t lines;
};

// Reads in file order one byte of unit size, four bytes of length, one byte of offset size and
// four bytes of line count, and leaves the stream on the first text unit. On false the header may
// be partly filled, so callers use its numbers only after a true result.
bool ReadPlainTextHeader(CUtilsStream* stream, PlainTextHeader* header) {
  uint8_t unitSize = 0;
  uint8_t offsetSize = 0;
  if (!stream->Read(&unitSize, 1, 1) || unitSize != kTextUnitSize || !stream->Read(&header->length, 4, 1) ||
      !stream->Read(&offsetSize, 1, 1) || offsetSize != kTextOffsetSize || !stream->Read(&header->lines, 4, 1)) {
    return false;
  }
  if (header->length < 0 || header->lines < 0) return false;
  // Text units and line offsets both take two bytes. The sum is made in 64 bits so that two large
  // counts cannot wrap to a small one: length 100 and 3 lines need (100 + 3) * 2 = 206 bytes.
  const uint64_t needed = (static_cast<uint64_t>(header->length) + static_cast<uint64_t>(header->lines)) * 2;
  return needed <= StreamBytesLeft(stream);
}

// Game string index of the manager (the game file's strings come before the commons'), else the
// text for a missing one.
const char16_t* GameString(const CStringsManager* strings, int32_t index) {
  // With 120 strings of which 20 are commons, indexes 0 to 99 are the game's and 100 already gives
  // the missing text. The index must not be negative, as only the upper end is tested.
  if (index < strings->m_count - strings->m_commonsCount) return strings->m_pText + strings->m_pOffsets[index];
  return u"MISSING GAME STRING !!!";
}

// The commons fill the end of the table, so the first one sits at m_count - m_commonsCount: index
// 100 for 120 strings with 20 commons.
const char16_t* FirstCommonsString(const CStringsManager* strings) {
  if (strings->m_commonsCount <= 0) return u"MISSING COMMONS STRING !!!";
  return strings->m_pText + strings->m_pOffsets[strings->m_count - strings->m_commonsCount];
}


}  // namespace

// The strings are loaded first because the font pages, the title and the reloaded screens all
// depend on the language the manager then holds. A failure further down returns at once and does
// not bring the earlier strings back.
TResult CPelagoWorld::SetLanguage(int32_t language) {
  CStringsManager* strings = m_pStringsManager;
  if (strings == nullptr || Failed(strings->OnRawLanguage(m_fontKind, pelago::names::kStringsFolder, language, 0))) {
    return RESULT_FAILED;
  }
  if (m_fontKind == kFontKindCharset && Failed(LoadFontPages(strings->m_language))) return RESULT_FAILED;
  // For this value the strings and font pages are in place and nothing on screen is refreshed.
  if (strings->m_language == kCurrentLanguage) return RESULT_OK;
  if (m_hostEvent != nullptr) m_hostEvent(kTitleRefreshEvent, reinterpret_cast<uintptr_t>(m_pWorldData->window));
  // The menu dialog and the toolbar follow here once they exist. Localised textures follow
  // through a new load of the models on screen.
  CScreenBase* const screens[] = {m_pCurrentMenu, m_pLabels};
  for (CScreenBase* screen : screens) {
    // A screen without loaded models has nothing to replace. A failed load ends the method, so the
    // labels are not reached when the menu fails.
    if (screen == nullptr || screen->m_Loaded == 0) continue;
    screen->UnloadReleaseModel();
    if (Failed(screen->LoadReleaseModel())) return RESULT_FAILED;
  }
  // Popups hold a copy of their text, so the new string table does not reach them by itself; in
  // developer mode HotReload fetches each text again by its index.
  if (m_pGameData->DeveloperMode != 0) {
    CPopupText* const popups[] = {m_pPopupObjective, m_pPopupWaiting, m_pPopupInGame, m_pPopupTuto};
    for (CPopupText* popup : popups) {
      if (popup != nullptr) popup->HotReload();
    }
  }
  return RESULT_OK;
}

// Works as a chain of sources: each one is tried only while the popup is still idle, first the
// level's queue, then the panels. A popup that is already busy keeps its text and only gets its
// next page laid out. Failure means that no source had a text.
TResult CPelagoWorld::ShowNextGameText(int32_t state) {
  CPopupText* popup = m_pPopupInGame;
  if (popup == nullptr) return RESULT_FAILED;
  CScreenLayeredLevelBase* level = CurrentLevel();
  // The level's queued texts come before the panels'.
  if (popup->IsIdle() && level != nullptr && level->PeekText() != -1) {
    ShowSavedPopupText(popup, level->PeekText());
    // The text leaves the queue only after it was handed over, since PeekText must still return it
    // in the call before.
    level->PopText();
  }
  if (popup->IsIdle()) ShowNextPanelText(popup);
  if (popup->IsIdle()) return RESULT_FAILED;
  // LayoutPage answers true when no page was laid out before, and that answer decides whether the
  // screen state opens with a transition.
  SetScreenState(state, popup->LayoutPage(true));
  return RESULT_OK;
}

// Fills the waiting popup for the level and stage that are pending, not for the current ones. The
// page is laid out without animation, and an already busy popup keeps its text.
TResult CPelagoWorld::PrepareLevelText() {
  CPopupText* popup = m_pPopupWaiting;
  if (popup == nullptr) return RESULT_FAILED;
  CScreenLayeredLevelBase* level = Level(m_PendingLevel);
  if (popup->IsIdle() && level != nullptr) {
    const int32_t text = level->GetStageIntroText(m_PendingStage);
    if (text != -1) {
      ShowSavedPopupText(popup, text);
      // The intro is in the popup now, so the level's pending one is set to -1, the value for no
      // text.
      level->m_PendingIntroText = -1;
      if (const LevelStage* stage = level->CurrentStageRecord()) level->PlaySound(stage->introSound);
    }
  }
  if (popup->IsIdle()) return RESULT_FAILED;
  popup->LayoutPage(false);
  return RESULT_OK;
}

// The title argument counts only while there is no strings manager, with m_appTitle standing in
// for a null one. Once the manager exists, game string 1 is used whatever the caller passed.
TResult CPelagoWorld::GetWindowTitle(const char16_t* title, const char16_t* appName, char16_t* out, size_t capacity) {
  (void)appName;
  if (out == nullptr || capacity == 0) return RESULT_FAILED;
  const CStringsManager* strings = m_pStringsManager;
  if (strings == nullptr) {
    StringCopy(out, capacity, title != nullptr ? title : m_appTitle);
    return RESULT_OK;
  }
  StringCopy(out, capacity, GameString(strings, kTitleString));
  // With the charset font the string is remapped in the caller's buffer, after the copy, so the
  // string table itself stays unchanged.
  if (m_fontKind == kFontKindCharset && m_pMainFont != nullptr) {
    static_cast<CTarnelFontEx*>(m_pMainFont)->RemapText(out);
  }
  return RESULT_OK;
}

// The list stores each line's address as a plain integer, so removing an entry does not free the
// line; that is done here. The loop relies on RemoveCurrent returning the following entry, or 0 at
// the end.
void CPelagoWorld::ClearLegals() {
  for (uintptr_t line = m_LegalLines.GetHead(); line != 0; line = m_LegalLines.RemoveCurrent()) {
    MemoryFree(reinterpret_cast<void*>(line), __FILE__, __LINE__);
  }
}

bool CPelagoWorld::TextFilePath(int32_t language, const char16_t* part, char16_t* out, size_t capacity) {
  // This test guards the kLanguages lookup below and also the one in WrapBreakCharacter, which the
  // loaders reach only after a path was built for the same language.
  if (language < 0 || language >= static_cast<int32_t>(kLanguageCount)) return false;
  const char16_t* suffix =
      m_fontKind == kFontKindCharset ? pelago::names::kIndexedTextSuffix : pelago::names::kPlainTextSuffix;
  char16_t file[kWorldTextUnits];
  if (StringPrintf(file, kWorldTextUnits, pelago::names::kTextFile, kLanguages[language].code, part, suffix) < 0) {
    return false;
  }
  // The data path goes in front only when raw sources are read as files; otherwise the name starts
  // at the strings folder.
  const char16_t* base = GetRawSourceKind() == kSourceFile ? m_pWorldData->dataPath : u"";
  return StringPrintf(out, capacity, u"%s%s%s", base, pelago::names::kStringsFolder, file) >= 0;
}

// Markers in a text are compared through this, because with a charset font the text holds the
// font's codes. SymbolsToText works in place on a terminated text, hence the buffer of two units.
char16_t CPelagoWorld::TextSymbol(char16_t character) const {
  char16_t text[2] = {character, 0};
  if (m_pStringsManager != nullptr) m_pStringsManager->SymbolsToText(text);
  return text[0];
}

// A zero unit tells WrapText that there is no break character, for languages that may wrap
// anywhere. The language must already be in range.
char16_t CPelagoWorld::WrapBreakCharacter(int32_t language) const {
  return kLanguages[language].wrapAnywhere != 0 ? u'\0' : TextSymbol(u' ');
}

// Reads a plain text file as one string; the line offsets behind the text are not read. out must
// hold kPlainTextUnits units and is an empty string after a failure.
TResult CPelagoWorld::OnWhoisTextEx(const char16_t* name, char16_t* out) {
  out[0] = 0;
  CUtilsStream* stream = OpenRawStream(name, 0);
  if (stream == nullptr) return RESULT_FAILED;
  PlainTextHeader header{};
  bool read = ReadPlainTextHeader(stream, &header);
  if (read && header.length > static_cast<int32_t>(kPlainTextUnits)) {
    LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::OnWhoisTextEx failed! \"%s\" is too big !!!\n", name);
    read = false;
  }
  read = read && stream->Read(out, 2, static_cast<size_t>(header.length));
  stream->Close();
  delete stream;
  if (!read) {
    out[0] = 0;
    return RESULT_FAILED;
  }
  const size_t length = static_cast<size_t>(header.length);
  // The file's last unit is its terminator; a full buffer gives it up for the zero unit.
  out[length < kPlainTextUnits ? length : kPlainTextUnits - 1] = 0;
  const char16_t separator = TextSymbol(u'|');
  // Zero units between lines would end the string early, so they become line breaks, as do bars.
  // The last unit is left alone as terminator: six units AB, 0, CD, 0 become AB, line break, CD,
  // 0. Writing unit + 1 < length also keeps a length of 0 from wrapping.
  for (size_t unit = 0; unit + 1 < length; ++unit) {
    if (out[unit] == 0 || out[unit] == separator) out[unit] = u'\n';
  }
  return RESULT_OK;
}

// Joins the main credits file, an optional extra file and four built lines. Only the main file is
// required: an extra file that cannot be read is passed over. out must hold kPlainTextUnits units,
// the limit given to each append.
TResult CPelagoWorld::ReadCreditsText(int32_t language, char16_t* out) {
  char16_t path[kWorldTextUnits];
  if (m_pStringsManager == nullptr || !TextFilePath(language, u".credits_main", path, kWorldTextUnits) ||
      Failed(OnWhoisTextEx(path, out))) {
    return RESULT_FAILED;
  }
  char16_t key[kWorldTextUnits];
  char16_t extraName[kExtraCreditsNameUnits] = {};
  StringPrintf(key, kWorldTextUnits, u"EXTRA_CREDITS_NAME_%s", pelago::names::kPlatformCode);
  m_pWorldData->gameParameters->GetString(u"LOGOS_CREDITS", key, u"", extraName, kExtraCreditsNameUnits);
  char16_t part[kExtraCreditsNameUnits + 1];
  // The name comes from the game parameters and becomes part of a path, so it must pass
  // IsSafeDataName first. An empty name, the default, means no extra file. part has one unit more
  // than the name for the leading dot.
  if (extraName[0] != 0 && platform::IsSafeDataName(extraName) &&
      StringPrintf(part, kExtraCreditsNameUnits + 1, u".%s", extraName) >= 0 &&
      TextFilePath(language, part, path, kWorldTextUnits)) {
    // OnWhoisTextEx writes from the start of its buffer, so the extra text needs one of its own
    // before it can be appended.
    char16_t* extra = static_cast<char16_t*>(MemoryCalloc(kPlainTextUnits, sizeof(char16_t), __FILE__, __LINE__));
    if (extra == nullptr) return RESULT_FAILED;
    if (Succeeded(OnWhoisTextEx(path, extra))) StringAppend(out, kPlainTextUnits, extra);
    MemoryFree(extra, __FILE__, __LINE__);
  }
  const CStringsManager* strings = m_pStringsManager;
  char16_t sizes[64];
  // A virtual size of 1280 by 720 and a design size of 1920 by 1080 give "1280x720 (1920x1080)".
  StringPrintf(sizes, 64, u"%dx%d (%dx%d)", static_cast<int32_t>(m_pWorldData->virtualWidth),
               static_cast<int32_t>(m_pWorldData->virtualHeight), static_cast<int32_t>(m_pGameData->DesignSize[0]),
               static_cast<int32_t>(m_pGameData->DesignSize[1]));
  // This line is written in characters, while the table's strings beside it are already in the
  // font's codes.
  if (m_fontKind == kFontKindCharset) m_pStringsManager->SymbolsToText(sizes);
  char16_t built[kPlainTextUnits];
  StringPrintf(built, kPlainTextUnits, u"%s\n%s\n%s\n%s\n", GameString(strings, kTitleString),
               FirstCommonsString(strings), GameString(strings, kVersionString), sizes);
  StringAppend(out, kPlainTextUnits, built);
  return RESULT_OK;
}

// Reads into a temporary buffer and writes m_pCreditsText only after that succeeded, so a failed
// read leaves the earlier credits as they were. The credits buffer is allocated once and reused by
// later calls.
TResult CPelagoWorld::LoadCredits(int32_t language) {
  char16_t* text = static_cast<char16_t*>(MemoryCalloc(kPlainTextUnits, sizeof(char16_t), __FILE__, __LINE__));
  if (text == nullptr) return RESULT_FAILED;
  if (Failed(ReadCreditsText(language, text))) {
    MemoryFree(text, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  if (m_pCreditsText == nullptr) {
    m_pCreditsText = static_cast<char16_t*>(MemoryCalloc(kCreditsTextUnits, sizeof(char16_t), __FILE__, __LINE__));
  }
  if (m_pCreditsText == nullptr) {
    MemoryFree(text, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  const GameTextStyles& styles = m_pGameData->TextStyles;
  const CStringsManager* strings = m_pStringsManager;
  if (m_pMainFont != nullptr) {
    m_pMainFont->WrapText(styles.legalsWidth, styles.legalsHeight, text, m_pCreditsText, kCreditsTextUnits,
                          WrapWidth(static_cast<int32_t>(m_pWorldData->virtualWidth) - m_sideMargin),
                          WrapBreakCharacter(language), strings->m_noBreakAfter, strings->m_noBreakBefore, false);
    const C3DVector3 size = m_pMainFont->MeasureText(m_pCreditsText, m_gameTextStyle.width, m_gameTextStyle.height);
    m_TextBlockSize[0] = size.x;
    m_TextBlockSize[1] = size.y;
    m_TextBlockSize[2] = size.z;
  } else {
    StringCopy(m_pCreditsText, kCreditsTextUnits, text);
  }
  MemoryFree(text, __FILE__, __LINE__);
  m_ScrollRestart = 1;
  // The credits begin with the scroll position at the virtual height, for example 720, while the
  // legal text begins at 0.
  m_ScrollPos = static_cast<float>(m_pWorldData->virtualHeight);
  return RESULT_OK;
}

// Returns a new line that the caller must free or hand to the list, or null without memory. The
// allocation is zeroed, so isLink and the extent stay 0 unless set here.
LegalLine* CPelagoWorld::LayOutLegalLine(const char16_t* text, const char16_t* end, int32_t language) {
  LegalLine* line = static_cast<LegalLine*>(MemoryCalloc(1, sizeof(LegalLine), __FILE__, __LINE__));
  if (line == nullptr) return nullptr;
  // A leading at sign makes the line a link and is skipped, so it is neither shown nor part of the
  // link text.
  if (text < end && *text == TextSymbol(u'@')) {
    line->isLink = 1;
    ++text;
  }
  // The line's own text, cut at the buffer's last unit.
  char16_t shown[kPlainTextUnits];
  size_t length = 0;
  const char16_t separator = TextSymbol(u'|');
  // The end is tested before the unit is read, and length + 1 keeps the last place for the zero.
  for (; text + length < end && text[length] != 0 && length + 1 < kPlainTextUnits; ++length) {
    shown[length] = text[length] == separator ? u'\n' : text[length];
  }
  shown[length] = 0;
  // Taken before wrapping, so the line breaks that WrapText adds stay out of the link.
  if (line->isLink != 0) StringCopy(line->linkText, kPlainTextUnits, shown);
  const GameTextStyles& styles = m_pGameData->TextStyles;
  const int32_t width = static_cast<int32_t>(m_pWorldData->virtualWidth);
  if (m_pMainFont != nullptr) {
    const CStringsManager* strings = m_pStringsManager;
    // A tenth of the width and the side margin stay free: width 1000 with margin 20 passes 1000 -
    // 100 - 20 = 880 to WrapWidth.
    m_pMainFont->WrapText(styles.legalsWidth, styles.legalsHeight, shown, line->laidOut, kPlainTextUnits,
                          WrapWidth(width - static_cast<int32_t>(static_cast<float>(width) * 0.1f) - m_sideMargin),
                          WrapBreakCharacter(language), strings->m_noBreakAfter, strings->m_noBreakBefore, false);
    const C3DVector3 size = m_pMainFont->MeasureText(line->laidOut, styles.legalsWidth, styles.legalsHeight);
    line->extent[0] = size.x;
    line->extent[1] = size.y;
    line->extent[2] = size.z;
  } else {
    StringCopy(line->laidOut, kPlainTextUnits, shown);
  }
  return line;
}

// The old lines go first, so after a failure the list is empty. All lines load or none stay: an
// error in any step ends in ClearLegals.
TResult CPelagoWorld::Load_Legals(int32_t language) {
  ClearLegals();
  char16_t path[kWorldTextUnits] = {};
  CUtilsStream* stream = TextFilePath(language, u".copyrights", path, kWorldTextUnits) ? OpenRawStream(path, 0) : nullptr;
  if (stream == nullptr) {
    LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::Load_Legals failed! \"%s\" is missing !!!\n", path);
    return RESULT_FAILED;
  }
  PlainTextHeader header{};
  char16_t* text = nullptr;
  uint16_t* offsets = nullptr;
  bool read = ReadPlainTextHeader(stream, &header);
  if (read) {
    // The extra zeroed unit ends the last line even when the file has no terminator there.
    text = static_cast<char16_t*>(MemoryCalloc(static_cast<size_t>(header.length) + 1, 2, __FILE__, __LINE__));
    offsets = static_cast<uint16_t*>(MemoryCalloc(static_cast<size_t>(header.lines) + 1, 2, __FILE__, __LINE__));
    read = text != nullptr && offsets != nullptr && stream->Read(text, 2, static_cast<size_t>(header.length)) &&
           stream->Read(offsets, 2, static_cast<size_t>(header.lines));
  }
  stream->Close();
  delete stream;
  // No more lines are laid out than the text has units, nor more than kPlainTextUnits: 600 lines
  // over 500 units are cut to 500.
  const int32_t lineLimit = header.length < static_cast<int32_t>(kPlainTextUnits) ? header.length
                                                                                  : static_cast<int32_t>(kPlainTextUnits);
  const int32_t lines = header.lines < lineLimit ? header.lines : lineLimit;
  // Each offset used is checked before the first line is laid out, so text + offset stays inside
  // the text.
  for (int32_t line = 0; read && line < lines; ++line) read = offsets[line] < header.length;
  m_TextBlockSize[0] = m_TextBlockSize[1] = m_TextBlockSize[2] = 0.0f;
  for (int32_t index = 0; read && index < lines; ++index) {
    LegalLine* line = LayOutLegalLine(text + offsets[index], text + header.length, language);
    read = line != nullptr && Succeeded(m_LegalLines.AddTail(reinterpret_cast<uintptr_t>(line)));
    // The list owns a line only once AddTail succeeded; until then it has to be freed here.
    if (!read) {
      MemoryFree(line, __FILE__, __LINE__);
      break;
    }
    // The block is as wide as its widest line and as high as all lines together: 300 by 20 and 500
    // by 20 give 500 by 40.
    if (line->extent[0] > m_TextBlockSize[0]) m_TextBlockSize[0] = line->extent[0];
    m_TextBlockSize[1] += line->extent[1];
  }
  // Each line carries its own copies, so the file's text can go now.
  MemoryFree(text, __FILE__, __LINE__);
  MemoryFree(offsets, __FILE__, __LINE__);
  if (!read) {
    ClearLegals();
    return RESULT_FAILED;
  }
  m_ScrollPos = 0.0f;
  m_ScrollRestart = 1;
  return RESULT_OK;
}

// A missing parameter file is no error, so the result is RESULT_OK on every path. Without a lookup
// function or a name, the parameters already loaded stay.
TResult CPelagoWorld::LoadMoreGamesParams() {
  CWorldData* world = m_pWorldData;
  CGameData* data = m_pGameData;
  char16_t name[kWorldTextUnits];
  if (world->archiveLookup == nullptr ||
      StringPrintf(name, kWorldTextUnits, pelago::names::kMoreGamesParams, pelago::names::kPlatformName) < 0) {
    return RESULT_OK;
  }
  PackerEntry* record = nullptr;
  // The external archive comes first; the main one is asked only when that is not open or lacks
  // the file.
  if (m_externalPacker.file != nullptr && Succeeded(world->archiveLookup(name, &m_externalPacker))) {
    record = &m_externalPacker;
  } else if (world->mainArchive.file != nullptr && Succeeded(world->archiveLookup(name, &world->mainArchive))) {
    record = &world->mainArchive;
  }
  // Old parameters are dropped even when neither archive has the file. MoreGamesEnabled then keeps
  // its value, as it is written only from newly loaded parameters.
  delete data->pMoreGamesParams;
  data->pMoreGamesParams = nullptr;
  if (record != nullptr) {
    data->pMoreGamesParams = new CUtilsParameters_Packer(name, world->archiveLookup, record, kBuildScrambleKey);
  }
  if (data->pMoreGamesParams != nullptr) {
    data->MoreGamesEnabled = data->pMoreGamesParams->GetBool(u"MORE_GAMES", u"ENABLE_MORE_GAMES", false) ? 1 : 0;
  }
  return RESULT_OK;
}
