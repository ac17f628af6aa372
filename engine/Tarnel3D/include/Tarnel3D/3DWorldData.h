#pragma once
// The one block of shared data of a running world. The world allocates it zero-filled and every
// engine and game object keeps a pointer to it. It is a plain record: the objects that own each
// field read and write it directly. Every pointer in it is borrowed except the module rows and
// the main archive's file.
#include <cstddef>
#include <cstdint>

#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

class C3DMath;
class CTimerFactor;
class CUtilsParametersBase;
class CWorld;

// Text fields of the record hold this many UTF-16 units, NUL included.
constexpr size_t kWorldTextUnits = 260;
// The shared text buffer holds this many UTF-16 units, NUL included (long texts such as a
// level's popup texts are copied into it).
constexpr size_t kWorldSharedTextUnits = 4096;
// Key arrays are indexed by the keyboard map's key index (0 = any unmapped key).
constexpr size_t kWorldKeyCount = 101;
// Mouse button arrays: left, middle, right.
constexpr size_t kMouseLeft = 0;
constexpr size_t kMouseMiddle = 1;
constexpr size_t kMouseRight = 2;
constexpr size_t kMouseButtonCount = 3;

// What the embedded-data lookup found: the data stays the program's.
struct EmbeddedData {
  uint32_t size;
  const uint8_t* data;
};
using EmbeddedLookup = TResult (*)(const char16_t* name, EmbeddedData* result);

struct LightSettings {
  uint8_t enableFlag;     // in effect
  uint8_t enableSetting;  // as configured
  int32_t type;
  float positionX, positionY, positionZ;
  float directionX, directionY, directionZ;
  float diffuse, specular, ambient;
  float materialDiffuse, materialSpecular, materialAmbient;
};

struct FogSettings {
  uint8_t flag;  // in effect: renderers clear it when the device cannot fog
  uint8_t setting;
  uint32_t color;  // 0xAARRGGBB
  float start, end, density;
  uint8_t tableFog;
  int32_t tableMode;
};

struct CWorldData {
  // Matrices and factors (real size / virtual size per axis; z stays 1.0).
  C3DMatrix projectionMatrix;
  C3DMatrix screenMatrix;
  float factorX, factorY, factorZ;
  C3DMatrix cameraMatrix;
  C3DMatrix viewMatrix;  // inverse of the camera matrix, every frame
  C3DMatrix screenViewMatrix;

  // Objects and stores.
  C3DMath* math;
  CTimerFactor* timerFactor;
  CUtilsParametersBase* worldParameters;
  CUtilsParametersBase* gameParameters;
  CWorld* world;  // the world that owns this record

  // Errors and paths.
  TResult lastResult;
  char16_t lastError[kWorldTextUnits];
  char16_t logPath[kWorldTextUnits];
  // -1: resources keep only the file part of their names; L: the first L units (the data folder)
  // are dropped.
  int32_t dataPathLength;
  char16_t dataPath[kWorldTextUnits];
  char16_t workName[kWorldTextUnits];  // scratch for the name of the file about to be opened
  char16_t sharedText[kWorldSharedTextUnits];  // scratch for a text being put together

  // Data sources.
  EmbeddedData embeddedResult;
  EmbeddedLookup embeddedLookup;
  PackerEntry mainArchive;
  PackerLookup archiveLookup;

  // Input. The released and pressed parts are cleared at the end of every frame; the down parts
  // last while the key or button is held.
  uint8_t keyDown[kWorldKeyCount];
  uint8_t keyReleased[kWorldKeyCount];
  uint8_t releasedCount;
  uint8_t keyPressed[kWorldKeyCount];
  uint8_t pressedCount;
  uint16_t charCode;  // the last character of the frame
  uint8_t mouseDown[kMouseButtonCount];
  uint8_t mouseReleased[kMouseButtonCount];
  uint8_t mousePressed[kMouseButtonCount];
  float pressX, pressY;  // where the left button went down
  float mouseX, mouseY;

  // Window and display.
  uint16_t virtualWidth, virtualHeight;  // the design resolution
  uint8_t colorDepth;
  uint16_t realWidth, realHeight;  // the window's client size
  uint16_t desktopWidth, desktopHeight;
  int32_t orientation;  // 1 to 4
  uint8_t verticalSync, resizable, fullScreen;
  uint8_t inFrame;
  uint8_t modeChange;
  uint8_t minimised, focus;
  int32_t renderState;  // 0 until loaded; frames draw while it is above 0
  platform::HWND window;

  // Engine settings. In each flag/setting pair the setting is what the parameters asked for and
  // the flag what is in effect.
  int32_t gammaLevel, gammaRed, gammaGreen, gammaBlue;
  float pointSizeMin, pointSizeMax;
  float attenuation0, attenuation1, attenuation2;
  uint8_t downscaleShift;  // halvings applied to images read as textures
  uint32_t maxTextureWidth, maxTextureHeight;  // 0 = no limit
  uint32_t maxTextureWidth2, maxTextureHeight2;
  uint8_t powerOfTwoRequired;
  uint8_t lightingFlag, lightingSetting;
  uint8_t specularFlag, specularSetting;
  uint8_t alphaFlag, alphaSetting;
  uint8_t stencilShadowFlag, stencilShadowSetting;
  uint8_t depthWriteFlag, depthWriteSetting;
  uint8_t wireframeFlag, textFlag;
  uint32_t textColor, clearColor, ambientColor, wireframeColor;  // 0xAARRGGBB
  float nearDistance, farDistance;
  float nearDistanceScreen, farDistanceScreen;
  float fieldOfView;  // degrees
  float aspectRatio;
  LightSettings light1, light2;
  FogSettings fog;

  // Elapsed time of the last frame in thirtieths of a second.
  double timeFactor;

  // Modules: the selected entries and the rows, then the device blocks the modules publish.
  ModuleRegistry modules;
  void* rendererDevice;
  void* audioDevice;
  void* networkDevice;

  RandomState random;

  void* gameData;  // the game's own block; the engine never touches it
};
