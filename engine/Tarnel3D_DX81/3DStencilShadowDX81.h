#pragma once
// The Direct3D stencil shadow: counts a caster's volume into the stencil buffer through the
// perspective projection and view (front faces increment, back faces decrement), then
// multiplies every pixel whose count is not 0 by the shadow colour with one pre-transformed
// quad over the back buffer.
#include <cstdint>

#include "Tarnel3D/3DStencilShadow.h"
#include "platform/d3d8/D3D8.h"

class C3DStencilShadowDX81 : public C3DStencilShadow {
 public:
  explicit C3DStencilShadowDX81(CWorldData* world) : C3DStencilShadow(world) {}
  ~C3DStencilShadowDX81() override;

  // The base casters, then the darkening quad in the managed pool; RESULT_FAILED without a
  // device or when the buffer cannot be made or filled.
  TResult Create(uint32_t count, uint32_t color) override;
  // The quad, then the base lists.
  TResult Release() override;
  // Nothing for a caster without side triangles; RESULT_FAILED for one past the count. Leaves
  // stage 0 at the device defaults, so the shadow colour reaches no later draw.
  TResult Draw(uint32_t caster) override;

 private:
  // Writes the quad's corners at the back buffer's size, unless they are there already.
  TResult PlaceQuad(uint32_t width, uint32_t height);
  void ReleaseQuad();

  platform::d3d8::IDirect3DVertexBuffer8* m_pQuad = nullptr;
  uint32_t m_quadWidth = 0;
  uint32_t m_quadHeight = 0;
};
