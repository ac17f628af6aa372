/*
 * Loads and releases a screen's models from files whose names are built from patterns and the
 * screen's index. Each load sets the shared world's downscaleShift before the loaders run and puts
 * it back to 0 before the outcome is looked at, so a failure cannot leak the shift into a later
 * load. When one file of the set fails, the load falls back on UnloadScreenModels, which therefore
 * has to cope with a half-loaded screen.
 */
#include "Pelago/LayeredScreenModels.h"

#include <initializer_list>

#include "Pelago/DataFileName.h"
#include "Pelago/ScreenLayeredBase.h"
#include "Strings/RawStreamSource.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// The screen's file of the pattern, in the archive form the model loaders take. The shared work
// name is copied out: the loaders may use it themselves.
TResult ScreenFileName(CScreenLayeredBase* screen, const char16_t* pattern, char16_t* out) {
  CWorldData* world = screen->m_pWorld;
  if (Failed(MakeDataFileName(world, kSourcePacker, pattern, screen->m_Index))) return RESULT_FAILED;
  StringCopy(out, kWorldTextUnits, world->workName);
  return RESULT_OK;
}

TResult LoadFiles(CScreenLayeredBase* screen, const char16_t* modelPattern, const char16_t* animationPattern,
                  const char16_t* collisionPattern) {
  char16_t name[kWorldTextUnits];
  // The one buffer serves each file in turn, and the || keeps a loader from running on a name that
  // was not written.
  if (Failed(ScreenFileName(screen, modelPattern, name)) || Failed(screen->LoadModelFile(screen->m_pModel, name))) {
    return RESULT_FAILED;
  }
  if (Failed(ScreenFileName(screen, animationPattern, name)) || Failed(screen->LoadAnimations(name))) {
    return RESULT_FAILED;
  }
  if (collisionPattern != nullptr && (Failed(ScreenFileName(screen, collisionPattern, name)) ||
                                      Failed(screen->LoadModelFile(screen->m_pCollision, name)))) {
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

}  // namespace

TResult LoadScreenModels(CScreenLayeredBase* screen, uint8_t shift, const char16_t* modelPattern,
                         const char16_t* animationPattern, const char16_t* collisionPattern) {
  CWorldData* world = screen->m_pWorld;
  world->downscaleShift = shift;
  const TResult result = LoadFiles(screen, modelPattern, animationPattern, collisionPattern);
  world->downscaleShift = 0;
  if (Failed(result)) {
    UnloadScreenModels(screen);
    return RESULT_FAILED;
  }
  // The qualified name picks the root class's own load, even where a derived class overrides it.
  return screen->CScreenBase::LoadReleaseModel();
}

TResult LoadScreenMesh(CScreenLayeredBase* screen, C3DObject* mesh, uint8_t shift, const char16_t* pattern) {
  CWorldData* world = screen->m_pWorld;
  char16_t name[kWorldTextUnits];
  world->downscaleShift = shift;
  const bool loaded = Succeeded(ScreenFileName(screen, pattern, name)) && Succeeded(screen->LoadModelFile(mesh, name));
  world->downscaleShift = 0;
  if (loaded) return RESULT_OK;
  mesh->Release();
  return RESULT_FAILED;
}

TResult UnloadScreenModels(CScreenLayeredBase* screen) {
  const TResult result = screen->CScreenLayeredBase::UnloadReleaseModel();
  // Both meshes are released even when the unload above failed; its result still goes to the
  // caller.
  for (C3DObject* mesh : {screen->m_pModel, screen->m_pCollision}) {
    if (mesh != nullptr) mesh->Release();
  }
  return result;
}
