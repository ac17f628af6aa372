#include "Pelago/PelagoWorld.h"

TResult CPelagoWorld::LoadOptions(const char16_t* appName, const char16_t* dataFolder, uint8_t flagA, uint8_t flagB) {
  (void)appName, (void)dataFolder, (void)flagA, (void)flagB;
  return RESULT_FAILED;
}

CPelagoWorld* CreateWorld() { return new CPelagoWorld(); }
