/*
 * Holds one string table taken over from the shared reader and hands out its strings by index.
 */
#include "Strings/StringsRaw.h"

#include "Strings/StringTableFile.h"
#include "TarnelUtils/UtilsMemory.h"

TResult CStringsRaw::Load(CUtilsStream* stream) {
  // Needs no initial values, because ReadStringTableFile clears it first.
  StringTableFile table;
  if (Failed(ReadStringTableFile(stream, false, &table))) return RESULT_FAILED;
  m_pText = table.text;
  m_pOffsets = table.offsets;
  m_count = table.count;
  return RESULT_OK;
}

TResult CStringsRaw::Release() {
  MemoryFree(m_pText, __FILE__, __LINE__);
  MemoryFree(m_pOffsets, __FILE__, __LINE__);
  m_pText = nullptr;
  m_pOffsets = nullptr;
  m_count = 0;
  return RESULT_OK;
}

const char16_t* CStringsRaw::GetString(int32_t index) {
  if (index < 0 || index >= m_count) return u"";
  // The reader has checked the offsets, so the string ends inside the text.
  return m_pText + m_pOffsets[index];
}
