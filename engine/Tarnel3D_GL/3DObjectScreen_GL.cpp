/*
 * Replaces the model-view matrix for screen meshes; the push comes before the load so the old
 * matrix can be popped back.
 */
#include "Tarnel3D_GL/3DObjectScreen_GL.h"

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DViewport.h"

void C3DObjectScreenGL::ApplyTransform() {
  C3DEngine* renderer = Renderer();
  if (renderer != nullptr && renderer->GetViewport() != nullptr) renderer->GetViewport()->ApplyScreenProjection();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixf(m_pMatrix->m);
}
