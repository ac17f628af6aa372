/*
 * Draws one caster's shadow from start to finish within a single Draw call. The caster's side and
 * cap triangles go through DrawTriangles twice with colour and depth writes off, so they change
 * nothing but the stencil counts, and a screen-wide quad then turns those counts into darkness.
 * The stencil buffer is cleared on each drawing call, so casters do not share counts and
 * overlapping shadows darken a pixel once per caster. Depth must already hold the scene, because
 * the counting depends on it.
 */
#include "Tarnel3D_GL/3DStencilShadowGL.h"

#include <GL/glew.h>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"

void C3DStencilShadowGL::DrawTriangles(const C3DVector3* positions, uint32_t count) {
  glBegin(GL_TRIANGLES);
  for (uint32_t i = 0; i < count; ++i) glVertex3f(positions[i].x, positions[i].y, positions[i].z);
  glEnd();
}

TResult C3DStencilShadowGL::Draw(uint32_t index) {
  const ShadowCaster* caster = GetCaster(index);
  if (caster == nullptr) return RESULT_FAILED;
  if (caster->sideCount == 0 || caster->sides == nullptr) return RESULT_OK;
  const CWorld* world = m_pWorld->world;
  C3DViewport* viewport = world != nullptr && world->m_p3DEngine != nullptr ? world->m_p3DEngine->GetViewport() : nullptr;
  if (viewport == nullptr) return RESULT_FAILED;
  const bool caps = caster->capCount != 0 && caster->caps != nullptr;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_TEXTURE_2D);
  viewport->ApplyProjection();
  glMatrixMode(GL_MODELVIEW);
  // Pairs with the last glPopMatrix; the volume itself is drawn with the modelview matrix the
  // caller left.
  glPushMatrix();

  glCullFace(GL_FRONT);
  glEnable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  // The volume is tested against the scene's depth but must not write its own, or its first faces
  // would hide later ones from the count.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_STENCIL_TEST);
  glClear(GL_STENCIL_BUFFER_BIT);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFF);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0.0f, 0.0f, 0.0f, 0.0f);

  // Front faces are culled, so naming CCW the front leaves the clockwise triangles to increment;
  // the swap to CW below leaves the others to decrement. Where both lie in front of the scene they
  // cancel to 0.
  glFrontFace(GL_CCW);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  DrawTriangles(caster->sides, caster->sideCount);
  if (caps) DrawTriangles(caster->caps, caster->capCount);
  glFrontFace(GL_CW);
  glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
  DrawTriangles(caster->sides, caster->sideCount);
  if (caps) DrawTriangles(caster->caps, caster->capCount);

  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The quad has to reach each marked pixel whatever depth the scene left there.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glStencilFunc(GL_NOTEQUAL, 0, 0xFFFFFFFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glFrontFace(GL_CCW);

  // The quad is black whatever the colour; its alpha is inverted on purpose.
  viewport->ApplyScreenProjection();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // A colour alpha of 0x40 gives 1 - 64 / 255, about 0.75 opacity; 0xFF gives 0, an invisible
  // shadow.
  glColor4f(0.0f, 0.0f, 0.0f, 1.0f - static_cast<float>(m_color >> 24) / 255.0f);
  const GLint width = m_pWorld->virtualWidth;
  const GLint height = m_pWorld->virtualHeight;
  glBegin(GL_QUADS);
  glVertex2i(0, 0);
  glVertex2i(width, 0);
  glVertex2i(width, height);
  glVertex2i(0, height);
  glEnd();
  glPopMatrix();

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);

  if (m_showConstruction) {
    // The quad replaced the projection with the screen one, so the wireframe needs the 3D
    // projection loaded again.
    viewport->ApplyProjection();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHT0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTriangles(caster->sides, caster->sideCount);
    if (caps) DrawTriangles(caster->caps, caster->capCount);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  }
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  return RESULT_OK;
}
