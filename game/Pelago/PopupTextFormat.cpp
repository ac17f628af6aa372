// Formatted popup texts. A charset font's format is written in the font's codes, which the
// formatter does not read: there each placeholder takes the next argument as a whole number.
#include <algorithm>

#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Strings/StringsManager.h"
#include "TarnelUtils/UtilsString.h"

void CPopupText::SetTextFormat(int32_t index, const char16_t* format, const FormatArg* args, size_t argCount) {
  if (m_pText == nullptr) return;
  if (format == nullptr) format = u"";
  const CPelagoWorld* world = World();
  if (world != nullptr && world->m_fontKind == kFontKindCharset && world->m_pStringsManager != nullptr) {
    FormatWithCharsetFont(format, args, argCount);
  } else {
    // A longer result is cut at the buffer's end.
    StringFormatArgs(m_pText, kPopupTextUnits, format, args, argCount);
  }
  StartText(index);
}

void CPopupText::FormatWithCharsetFont(const char16_t* format, const FormatArg* args, size_t argCount) {
  const char16_t percent = Symbol(u'%');
  const char16_t dollar = Symbol(u'$');
  // "%d$" for each argument a placeholder takes: the digits of each, each closed by a '$'.
  const size_t placeholders = static_cast<size_t>(StringCountChar(format, percent));
  const size_t printed = std::min({placeholders, argCount, (kPopupTextUnits - 1) / 3});
  char16_t numbersFormat[kPopupTextUnits] = {};
  for (size_t i = 0; i < printed; ++i) StringAppend(numbersFormat, kPopupTextUnits, u"%d$");
  char16_t numbers[kPopupTextUnits] = {};
  StringFormatArgs(numbers, kPopupTextUnits, numbersFormat, args, printed);
  World()->m_pStringsManager->SymbolsToText(numbers);

  m_pText[0] = 0;
  char16_t part[kPopupTextUnits];
  const char16_t* rest = format;
  const char16_t* number = numbers;
  for (size_t i = 0; i < placeholders; ++i) {
    const char16_t* placeholder = rest;
    while (*placeholder != 0 && *placeholder != percent) ++placeholder;
    // A skipped letter may have been a counted '%' itself.
    if (*placeholder == 0) break;
    const size_t before = std::min(static_cast<size_t>(placeholder - rest), kPopupTextUnits - 1);
    std::copy_n(rest, before, part);
    part[before] = 0;
    StringAppend(m_pText, kPopupTextUnits, part);
    // A placeholder past the printed arguments gets nothing.
    const char16_t* close = number;
    while (*close != 0 && *close != dollar) ++close;
    const size_t digits = static_cast<size_t>(close - number);
    std::copy_n(number, digits, part);
    part[digits] = 0;
    StringAppend(m_pText, kPopupTextUnits, part);
    number = *close != 0 ? close + 1 : close;
    // The placeholder's letter is skipped, but never the format's end.
    rest = placeholder + 1;
    if (*rest != 0) ++rest;
  }
  StringAppend(m_pText, kPopupTextUnits, rest);
}
