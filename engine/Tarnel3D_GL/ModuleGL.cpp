/*
 * Connects the OpenGL renderer to the module registry, which receives function pointers and can
 * therefore create and destroy it without knowing its class.
 */
#include "Tarnel3D_GL/ModuleGL.h"

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "Tarnel3D_GL/3DEngine_GL.h"
#include "TarnelUtils/UtilsTables.h"

CRootObject* Create3DEngineGL(CWorldData* world) {
  C3DEngineGL* engine = new C3DEngineGL(world);
  if (engine == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return engine;
}

ModuleEntry* Register3DEngineGL(ModuleRegistry* registry) {
  return RegisterModuleEntry(MODULE_3D, registry, &kRendererDescriptors[4], &Create3DEngineGL, &DestroyModule);
}
