/*
 * Replaces the transform step with the viewport's screen projection; without a renderer or
 * viewport nothing changes.
 */
#include "Tarnel3D_DX81/3DObjectScreenDX81.h"

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DViewport.h"

void C3DObjectScreenDX81::ApplyTransform() {
  C3DEngine* renderer = Renderer();
  if (renderer != nullptr && renderer->GetViewport() != nullptr) renderer->GetViewport()->ApplyScreenProjection();
}
