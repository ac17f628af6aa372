#pragma once
// The main window's settings at start: the engine's section WORLD, the game's per-platform
// defaults of section CAMERA, and the fit to the screen.
#include <cstdint>

class CUtilsParametersBase;

struct WindowSettings {
  uint16_t width;
  uint16_t height;
  uint8_t colorDepth;
  uint8_t fullScreen;
  uint8_t resizable;
  uint8_t verticalSync;
};

// WIDTH, HEIGHT, COLOR_DEPTH, FULLSCREEN, V_SYNC_ENABLE and RESIZABLE of the engine store.
WindowSettings ReadWindowSettings(CUtilsParametersBase* engineStore);

// The game store's DEFAULT_<platform>_WIDTH, _HEIGHT and _FULLSCREEN replace the size and the
// full-screen choice; each missing key keeps what the settings hold.
void ApplyPlatformDefaults(CUtilsParametersBase* gameStore, const char16_t* platformCode, WindowSettings* settings);

// A window taller than the screen keeps its aspect ratio at 0.8 of the screen height.
void FitToScreenHeight(uint16_t screenHeight, WindowSettings* settings);
