/*
 * Supplies the function that builds the network engine and registers it, paired with the shared
 * DestroyModule, under the second network descriptor, so the registry can create and destroy it.
 */
#include "TarnelNetwork/CreateNetworkOS.h"

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "TarnelNetwork/NetworkEngineOS.h"
#include "TarnelUtils/UtilsTables.h"

CRootObject* CreateNetworkOS(CWorldData* world) {
  CNetworkEngineOS* engine = new CNetworkEngineOS(world);
  if (engine == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return engine;
}

ModuleEntry* RegisterNetworkOS(ModuleRegistry* registry) {
  return RegisterModuleEntry(MODULE_NETWORK, registry, &kNetworkDescriptors[1], &CreateNetworkOS, &DestroyModule);
}
