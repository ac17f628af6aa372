/*
 * Hands the renderer's descriptor and its create and destroy functions to the registry without
 * building an engine; one exists only once CreateRendererDX81 is called with a world record.
 */
#include "Tarnel3D_DX81/ModuleDX81.h"

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "Tarnel3D_DX81/3DEngineDX81.h"
#include "TarnelUtils/UtilsTables.h"

CRootObject* CreateRendererDX81(CWorldData* world) {
  C3DEngineDX81* engine = new C3DEngineDX81(world);
  if (engine == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return engine;
}

ModuleEntry* Register3DEngineDX81(ModuleRegistry* registry) {
  return RegisterModuleEntry(MODULE_3D, registry, &kRendererDescriptors[2], &CreateRendererDX81, &DestroyModule);
}
