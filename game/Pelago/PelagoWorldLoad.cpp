#include "Pelago/PelagoWorld.h"

TResult CPelagoWorld::Load(platform::HWND window, uint16_t width, uint16_t height, uint8_t colorDepth,
                           uint8_t fullScreen, uint8_t resizable, uint8_t verticalSync, int32_t orientation,
                           const char16_t* dataFolder, uint16_t virtualWidth, uint16_t virtualHeight) {
  return CManagedWorld::Load(window, width, height, colorDepth, fullScreen, resizable, verticalSync, orientation,
                             dataFolder, virtualWidth, virtualHeight);
}

TResult CPelagoWorld::LoadWorld(int32_t) { return RESULT_OK; }
TResult CPelagoWorld::UnloadWorld() { return RESULT_OK; }
TResult CPelagoWorld::Release() { return CManagedWorld::Release(); }
