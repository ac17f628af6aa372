// A menu scene's description over arbitrary bytes: the layered description, then its moving and
// still entries. Whatever is accepted names only elements the scene has; a refused one leaves no
// entries.
#include <cstdlib>

#include "FuzzGameRecord.h"
#include "Pelago/ScreenLayeredMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CScreenLayeredMenu scene(fuzz::GameRecord(), 0);
  if (fuzz::ReadFromBytes(data, size, [&scene](CUtilsStream* stream) { return scene.ReadReleaseData(stream); }) !=
      RESULT_OK) {
    if (scene.m_pMoving != nullptr || scene.m_pStill != nullptr || scene.m_MovingCount + scene.m_StillCount != 0) {
      abort();
    }
    return 0;
  }
  for (uint32_t i = 0; i < scene.m_MovingCount; ++i) {
    if (scene.m_pMoving[i].element >= scene.m_ElementCount) abort();
  }
  for (uint32_t i = 0; i < scene.m_StillCount; ++i) {
    if (scene.m_pStill[i].element >= scene.m_ElementCount) abort();
  }
  scene.Release();
  return 0;
}
