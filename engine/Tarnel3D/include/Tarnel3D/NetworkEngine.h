#pragma once
// The renderer-neutral base of the network modules. The module publishes its device word through
// the world record.
#include "Tarnel3D/DefaultRoutines.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

struct CWorldData;

class CNetworkEngine : public CRootObject {
 public:
  explicit CNetworkEngine(CWorldData* world) : m_pWorld(world) {}

  // Starts the device for the window. A failure lets the world run without a network.
  virtual TResult Load(platform::HWND window) { return ReturnZeroArg(window); }
  virtual TResult Release() { return RESULT_OK; }

 protected:
  CWorldData* m_pWorld;
};
