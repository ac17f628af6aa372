// The game world's texts: the language and the window title.
#include "Font/FontEx.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/PelagoWorld.h"
#include "Strings/StringsManager.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// The host event that asks the program to refresh the window title.
constexpr int32_t kTitleRefreshEvent = 21;
constexpr int32_t kTitleString = 1;

}  // namespace

TResult CPelagoWorld::SetLanguage(int32_t language) {
  CStringsManager* strings = m_pStringsManager;
  if (strings == nullptr || Failed(strings->OnRawLanguage(m_fontKind, pelago::names::kStringsFolder, language, 0))) {
    return RESULT_FAILED;
  }
  if (m_fontKind == kFontKindCharset && Failed(LoadFontPages(strings->m_language))) return RESULT_FAILED;
  if (m_hostEvent != nullptr) m_hostEvent(kTitleRefreshEvent, reinterpret_cast<uintptr_t>(m_pWorldData->window));
  // The menu dialog, the toolbar and the language-dependent models follow here once they exist.
  return RESULT_OK;
}

TResult CPelagoWorld::GetWindowTitle(const char16_t* title, const char16_t* appName, char16_t* out, size_t capacity) {
  (void)appName;
  if (out == nullptr || capacity == 0) return RESULT_FAILED;
  const CStringsManager* strings = m_pStringsManager;
  if (strings == nullptr) {
    StringCopy(out, capacity, title != nullptr ? title : m_appTitle);
    return RESULT_OK;
  }
  const bool present = strings->m_count - strings->m_commonsCount > kTitleString;
  StringCopy(out, capacity,
             present ? strings->m_pText + strings->m_pOffsets[kTitleString] : u"MISSING GAME STRING !!!");
  if (m_fontKind == kFontKindCharset && m_pMainFont != nullptr) {
    static_cast<CTarnelFontEx*>(m_pMainFont)->RemapText(out);
  }
  return RESULT_OK;
}

void CPelagoWorld::ClearLegals() {
  for (uintptr_t line = m_LegalLines.GetHead(); line != 0; line = m_LegalLines.RemoveCurrent()) {
    MemoryFree(reinterpret_cast<void*>(line), __FILE__, __LINE__);
  }
}
