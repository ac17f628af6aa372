/*
 * Looks up texts and symbols in the tables of a strings manager that the caller passes in. A
 * missing manager, table or entry gives a fixed literal instead, and the caller owns none of the
 * returned pointers.
 */
#include "Pelago/GameString.h"

#include "Strings/StringsManager.h"

// Both compare unsigned, so that a negative index (from a damaged save) is missing too.
const char16_t* GameString(const CStringsManager* strings, int32_t index) {
  // With m_count 100 and m_commonsCount 20, index 79 is the last one accepted.
  if (strings != nullptr && strings->m_pText != nullptr &&
      static_cast<uint32_t>(index) < static_cast<uint32_t>(strings->m_count - strings->m_commonsCount)) {
    return strings->m_pText + strings->m_pOffsets[index];
  }
  return u"MISSING GAME STRING !!!";
}

const char16_t* TableString(const CStringsManager* strings, int32_t index) {
  if (strings != nullptr && strings->m_pText != nullptr &&
      static_cast<uint32_t>(index) < static_cast<uint32_t>(strings->m_count)) {
    return strings->m_pText + strings->m_pOffsets[index];
  }
  return u"MISSING STRING !!!";
}

char16_t SeparatorSymbol(const CStringsManager* strings) {
  constexpr int32_t kSeparator = 36;
  // Index 36 needs at least 37 symbols in the table.
  if (strings != nullptr && strings->m_pSymbols != nullptr && strings->m_symbolCount > kSeparator) {
    return strings->m_pSymbols[kSeparator];
  }
  return u'$';
}
