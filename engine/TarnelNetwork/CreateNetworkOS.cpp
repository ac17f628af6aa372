#include "TarnelNetwork/CreateNetworkOS.h"

#include "Tarnel3D/3DWorldData.h"
#include "TarnelNetwork/NetworkEngineOS.h"

CRootObject* CreateNetworkOS(CWorldData* world) {
  CNetworkEngineOS* engine = new CNetworkEngineOS(world);
  if (engine == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return engine;
}
