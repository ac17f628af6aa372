#include "Pelago/PelagoWorld.h"

TResult CPelagoWorld::SetLanguage(int32_t) { return RESULT_OK; }

TResult CPelagoWorld::GetWindowTitle(const char16_t* title, const char16_t* appName, char16_t* out,
                                     size_t capacity) {
  return CManagedWorld::GetWindowTitle(title, appName, out, capacity);
}
