// The menu dialog's file over arbitrary bytes: the frame border, the sound and the item strings.
// Only a file of exactly 108 ids that were all there is accepted; a refused one keeps no ids.
#include <cstdlib>

#include "FuzzGameRecord.h"
#include "Pelago/Menus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kWholeFile = 4 + 2 + 4 + 4 * kMenuItemRows;
  CMenus menus(fuzz::GameRecord());
  const TResult read =
      fuzz::ReadFromBytes(data, size, [&menus](CUtilsStream* stream) { return menus.ReadFromRaw(stream); });
  if (read == RESULT_OK) {
    if (size < kWholeFile || menus.m_pItemTexts == nullptr) abort();
    const uint32_t count = data[6] | data[7] << 8 | data[8] << 16 | static_cast<uint32_t>(data[9]) << 24;
    if (count != static_cast<uint32_t>(kMenuItemRows)) abort();
  } else if (menus.m_pItemTexts != nullptr) {
    abort();
  }
  return 0;
}
