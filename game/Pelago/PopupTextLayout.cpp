// Laying out a page of a popup text: its tag block, the wrapping and the state it starts in.
#include <algorithm>
#include <cstdint>

#include "Font/Font.h"
#include "Pelago/BubbleText.h"
#include "Pelago/GameData.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Pelago/WrapWidth.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainerText.h"
#include "TarnelUtils/UtilsString.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
// Tag values hold at most this many units.
constexpr size_t kTagValueUnits = 260;

}  // namespace

int32_t CPopupText::ReadTagValue(const char16_t* first, const char16_t* end) const {
  const size_t length = static_cast<size_t>(end - first);
  if (length == 0 || length >= kTagValueUnits) return -1;
  char16_t value[kTagValueUnits];
  for (size_t i = 0; i < length; ++i) value[i] = first[i];
  value[length] = 0;
  // A charset font's digits are codes of its own.
  const CPelagoWorld* world = World();
  if (world != nullptr && world->m_fontKind == kFontKindCharset && world->m_pStringsManager != nullptr) {
    world->m_pStringsManager->TextToSymbols(value);
  }
  int64_t number = 0;
  for (size_t i = 0; i < length; ++i) {
    if (value[i] < u'0' || value[i] > u'9') return -1;
    number = number * 10 + (value[i] - u'0');
    if (number > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(number);
}

CPopupText::TagBlock CPopupText::ReadTagBlock(const char16_t** page, int32_t* width) const {
  const char16_t comma = Symbol(u',');
  const char16_t backslash = Symbol(u'\\');
  const char16_t equals = Symbol(u'=');
  const char16_t names[] = {Symbol(u'L'), Symbol(u'A'), Symbol(u'S')};
  TagBlock block;
  // The text starts after the last tag read; a block that ends early leaves the rest as text.
  const char16_t* text = *page;
  const char16_t* at = text + 1;
  for (bool found = true; found;) {
    found = false;
    for (size_t tag = 0; tag < 3; ++tag) {
      if (at[0] == 0 || at[0] != names[tag] || at[1] != equals) continue;
      const char16_t* end = at + 2;
      while (*end != 0 && *end != comma && *end != backslash) ++end;
      // A value that runs to the page's end closes nothing: the block ends.
      if (*end == 0) {
        *page = text;
        return block;
      }
      const int32_t value = ReadTagValue(at + 2, end);
      if (tag == 0 && value > 0 && SpeakerSide(value - 1) >= 0) {
        block.label = value - 1;
        TakeSpeakerWidth(block.label, width);
      } else if (tag == 1 && value >= 0) {
        block.arrow = value;
      }
      // Every tag handled is stepped over, whether its value was read or skipped.
      at = end + 1;
      text = at;
      if (*end == backslash) {
        *page = text;
        return block;
      }
      found = true;
    }
  }
  *page = text;
  return block;
}

bool CPopupText::LayoutPage(bool animate) {
  if (m_pNextPage == nullptr || m_pContainer == nullptr) return true;
  const bool empty = m_pPage[0] == 0;
  CPelagoWorld* world = World();
  const CGameData* data = GetGameData(m_pWorld);
  const char16_t separator = Symbol(u'#');
  char16_t* end = m_pNextPage;
  while (*end != 0 && *end != separator) ++end;
  const bool separated = *end != 0;
  *end = 0;

  int32_t width = static_cast<int32_t>(m_pWorld->virtualWidth) - (world != nullptr ? world->m_sideMargin : 0);
  const int32_t old = m_Label;
  const char16_t* text = m_pNextPage;
  TagBlock block;
  if (*text == Symbol(u'\\')) block = ReadTagBlock(&text, &width);
  m_Label = block.label;

  std::fill_n(m_pPage, kPopupTextUnits, u'\0');
  std::fill_n(m_pShown, kPopupTextUnits, u'\0');
  CTarnelFont* font = world != nullptr ? world->m_pMainFont : nullptr;
  if (font != nullptr) {
    const CStringsManager* strings = world->m_pStringsManager;
    font->WrapText(m_TextSize[0], m_TextSize[1], text, m_pPage, kPopupTextUnits, WrapWidth(width), Symbol(u' '),
                   strings != nullptr ? strings->m_noBreakAfter : nullptr,
                   strings != nullptr ? strings->m_noBreakBefore : nullptr, false);
  } else {
    StringCopy(m_pPage, kPopupTextUnits, text);
  }
  m_PageLength = static_cast<uint32_t>(StringLength(m_pPage));
  m_Typed = 0;

  if (separated) *end = separator;
  m_pPageStart = m_pNextPage;
  m_pNextPage = separated ? end + 1 : nullptr;

  m_TextOffset = {0.0f, 0.0f, 0.0f};
  m_Progress = 0.0f;
  m_State = kPopupShown;
  m_pContainer->SetColor(kWhite, 0, 0xFFFFFFFF);
  m_pContainer->SetPosition({0.0f, 0.0f, 0.0f});
  m_pContainer->SetFormat(data->TextFormat);

  const uint32_t side = BubbleSide(m_Label);
  if (side != 0) {
    const C3DVector3 size = font != nullptr ? font->MeasureText(m_pPage, m_TextSize[0], m_TextSize[1])
                                            : C3DVector3{0.0f, 0.0f, 0.0f};
    if (font != nullptr) m_TextOffset = font->AlignText(0.0f, 0.0f, 0.0f, data->TextFormat, size);
    if (world->m_pBubbleText != nullptr) {
      world->m_pBubbleText->Layout(size.x, size.y, side == kLabelSideLeft, block.arrow);
    }
    m_pContainer->SetFormat(0);
    m_pContainer->SetColor(kBlack, 0, 0xFFFFFFFF);
    if (animate) {
      if (old != -1) {
        // The same side keeps its speaker on screen: typing starts at once.
        m_State = SpeakerSide(old) == SpeakerSide(m_Label) ? kPopupType : kPopupVanish;
      } else {
        // Without a speaker before, a pause as long as a slide.
        m_State = m_OutgoingLabel != -1 ? kPopupAppear : kPopupVanish;
      }
    }
  }
  if (m_State == kPopupShown) ShowWholePage();

  m_OutgoingLabel = old;
  m_pContainer->NotifyRoot();
  UpdateInput(kNavNone, 0.0f);
  return empty;
}
