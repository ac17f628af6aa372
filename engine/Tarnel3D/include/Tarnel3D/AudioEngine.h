#pragma once
// The renderer-neutral base of the audio modules. The module publishes its device block through
// the world record.
#include "Tarnel3D/DefaultRoutines.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

struct CWorldData;

class CAudioEngine : public CRootObject {
 public:
  explicit CAudioEngine(CWorldData* world) : m_pWorld(world) {}

  // Starts the device for the window. A failure lets the world run without sound.
  virtual TResult Load(platform::HWND window) { return ReturnZeroArg(window); }
  virtual TResult Release() { return RESULT_OK; }

 protected:
  CWorldData* m_pWorld;
};
