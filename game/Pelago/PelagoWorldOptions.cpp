#include "Pelago/PelagoWorld.h"

TResult CPelagoWorld::SetPaths(const char16_t*, const char16_t*, uint8_t, uint8_t) { return RESULT_OK; }
TResult CPelagoWorld::LoadOptions(const char16_t*, const char16_t*, uint8_t, uint8_t) { return RESULT_FAILED; }
TResult CPelagoWorld::SaveOptions() { return RESULT_OK; }
