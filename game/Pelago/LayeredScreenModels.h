#pragma once
// The model files of the interface screens (timer, labels): their model and animation list named
// from the screen's patterns and index, loaded with the world's texture reduction held at the
// screen's shift, and their release.
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

class C3DObject;
class CScreenLayeredBase;

// The model, then the animation list (a missing list is none) and, when named, the collision
// mesh, with the world's texture shift at shift and back to 0 afterwards on every path; then the
// root's load. A failure leaves nothing loaded.
TResult LoadScreenModels(CScreenLayeredBase* screen, uint8_t shift, const char16_t* modelPattern,
                         const char16_t* animationPattern, const char16_t* collisionPattern = nullptr);
// One more mesh of the screen from the file of pattern, with the texture shift held as above; a
// failure leaves the mesh without geometry.
TResult LoadScreenMesh(CScreenLayeredBase* screen, C3DObject* mesh, uint8_t shift, const char16_t* pattern);
// The layered screen's unload, then the geometry and textures of both meshes; the mesh objects
// stay for a new load.
TResult UnloadScreenModels(CScreenLayeredBase* screen);
