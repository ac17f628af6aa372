#pragma once
// The base of the input modules. No input module is carried yet; the world reaches one only
// through Load and Release.
#include "Tarnel3D/DefaultRoutines.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

struct CWorldData;

class CInputEngine : public CRootObject {
 public:
  explicit CInputEngine(CWorldData* world) : m_pWorld(world) {}

  // Starts the device for the window. A failure lets the world run with its own keyboard handling.
  virtual TResult Load(platform::HWND window) { return ReturnZeroArg(window); }
  virtual TResult Release() { return RESULT_OK; }

 protected:
  CWorldData* m_pWorld;
};
