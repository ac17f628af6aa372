/*
 * Builds a screen-sized quad once and draws one shadow caster per call in two stages: counting,
 * then darkening. Create makes the vertex buffer and PlaceQuad writes its corners; Draw calls
 * PlaceQuad again, so the buffer is rewritten only when the back buffer size differs from the
 * stored width and height. Those stored sizes describe what the buffer holds, so they must be
 * reset whenever the buffer goes. Draw sets the shared device states, runs CountPass twice, draws
 * the quad over the counted pixels, and then resets blending, stencil, depth writing and texture
 * stage 0 for later draws.
 */
#include "Tarnel3D_DX81/3DStencilShadowDX81.h"

#include <bit>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/RenderDeviceDX81.h"
#include "TarnelUtils/UtilsBytes.h"

namespace d3d = platform::d3d8;

namespace {

constexpr uint32_t kQuadFormat = d3d::D3DFVF_XYZRHW | d3d::D3DFVF_DIFFUSE;
// Four floats for x, y, z and rhw take 16 bytes and the packed diffuse colour takes 4, in the
// order that kQuadFormat prescribes.
constexpr uint32_t kQuadStride = 20;
constexpr uint32_t kQuadVertices = 4;
// Opaque black. The visible colour comes from the texture factor, so of this value only the alpha
// is used, through the diffuse alpha argument that Draw selects.
constexpr uint32_t kQuadColor = 0xFF000000;
constexpr uint32_t kPositionStride = 12;
constexpr uint32_t kAllBits = 0xFFFFFFFF;

// The count is in vertices, not triangles: 7 vertices draw 2 triangles and the seventh is left
// out, while fewer than 3 draw nothing. The positions are read from the caller's memory during the
// call, so no vertex buffer has to be kept for a volume.
void DrawTriangles(d3d::IDirect3DDevice8* device, const C3DVector3* positions, uint32_t count) {
  if (positions == nullptr || count / 3 == 0) return;
  device->DrawPrimitiveUP(d3d::D3DPT_TRIANGLELIST, count / 3, positions, kPositionStride);
}

// One counting pass over the sides and, when there are any, the caps.
void CountPass(d3d::IDirect3DDevice8* device, const ShadowCaster& caster, uint32_t stencilPass, uint32_t cull) {
  device->SetRenderState(d3d::D3DRS_STENCILFUNC, d3d::D3DCMP_ALWAYS);
  // A face hidden behind the scene leaves the count alone; only faces in front of the drawn
  // surface change it.
  device->SetRenderState(d3d::D3DRS_STENCILZFAIL, d3d::D3DSTENCILOP_KEEP);
  device->SetRenderState(d3d::D3DRS_STENCILFAIL, d3d::D3DSTENCILOP_KEEP);
  device->SetRenderState(d3d::D3DRS_STENCILPASS, stencilPass);
  device->SetRenderState(d3d::D3DRS_CULLMODE, cull);
  // In Direct3D 8 this call also takes a vertex format. With D3DFVF_XYZ the positions go through
  // the world, view and projection transforms that Draw has set.
  device->SetVertexShader(d3d::D3DFVF_XYZ);
  DrawTriangles(device, caster.sides, caster.sideCount);
  DrawTriangles(device, caster.caps, caster.capCount);
}

// Stage 0 selects one argument of the texture factor; stage 1 is off.
void SelectTextureFactor(d3d::IDirect3DDevice8* device, uint32_t factor) {
  device->SetRenderState(d3d::D3DRS_TEXTUREFACTOR, factor);
  device->SetTextureStageState(0, d3d::D3DTSS_COLORARG1, d3d::D3DTA_TFACTOR);
  device->SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_SELECTARG1);
  device->SetTextureStageState(1, d3d::D3DTSS_COLOROP, d3d::D3DTOP_DISABLE);
}

// Stage 0 back at the device defaults (texture times diffuse colour, the texture's alpha) and a
// white factor: a later draw that sets no stage of its own is not tinted by the shadow.
void RestoreStageZero(d3d::IDirect3DDevice8* device) {
  device->SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_MODULATE);
  device->SetTextureStageState(0, d3d::D3DTSS_COLORARG1, d3d::D3DTA_TEXTURE);
  // In stage 0 there is no earlier stage, so D3DTA_CURRENT reads the diffuse colour.
  device->SetTextureStageState(0, d3d::D3DTSS_COLORARG2, d3d::D3DTA_CURRENT);
  device->SetTextureStageState(0, d3d::D3DTSS_ALPHAOP, d3d::D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, d3d::D3DTSS_ALPHAARG1, d3d::D3DTA_TEXTURE);
  device->SetTextureStageState(0, d3d::D3DTSS_ALPHAARG2, d3d::D3DTA_CURRENT);
  device->SetRenderState(d3d::D3DRS_TEXTUREFACTOR, kAllBits);
}

}  // namespace

C3DStencilShadowDX81::~C3DStencilShadowDX81() { ReleaseQuad(); }

void C3DStencilShadowDX81::ReleaseQuad() {
  if (m_pQuad != nullptr) m_pQuad->Release();
  m_pQuad = nullptr;
  // The sizes go back to 0 with the buffer. If they were kept, PlaceQuad would take the next,
  // still unwritten buffer as already filled and return early.
  m_quadWidth = m_quadHeight = 0;
}

TResult C3DStencilShadowDX81::Create(uint32_t count, uint32_t color) {
  // Out of memory for the casters stays out of memory, so that the factory can say so.
  const TResult casters = C3DStencilShadow::Create(count, color);
  if (Failed(casters)) return casters == RESULT_OUT_OF_MEMORY ? casters : RESULT_FAILED;
  ReleaseQuad();
  const RenderDeviceDX81* block = RenderDeviceOf(m_pWorld);
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  if (device == nullptr) return RESULT_FAILED;
  // Room for 80 bytes. The managed pool carries the buffer through a device reset, and write-only
  // fits because PlaceQuad never reads the vertices back.
  if (Failed(device->CreateVertexBuffer(kQuadStride * kQuadVertices, d3d::D3DUSAGE_WRITEONLY, kQuadFormat,
                                        d3d::D3DPOOL_MANAGED, &m_pQuad))) {
    m_pQuad = nullptr;
    return RESULT_FAILED;
  }
  return PlaceQuad(block->presentParameters.BackBufferWidth, block->presentParameters.BackBufferHeight);
}

TResult C3DStencilShadowDX81::PlaceQuad(uint32_t width, uint32_t height) {
  if (width == m_quadWidth && height == m_quadHeight) return RESULT_OK;
  uint8_t* bytes = nullptr;
  if (Failed(m_pQuad->Lock(0, kQuadStride * kQuadVertices, &bytes, 0)) || bytes == nullptr) return RESULT_FAILED;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // A two-triangle strip over the whole back buffer.
  const float corners[kQuadVertices][2] = {{0.0f, h}, {0.0f, 0.0f}, {w, h}, {w, 0.0f}};
  // Each vertex is x at byte 0, y at 4, z at 8, rhw at 12 and colour at 16. With a 640 by 480 back
  // buffer, vertex 2 starts at byte 40 and holds x 640, y 480. The coordinates are already in
  // pixels, so no transform applies to them.
  for (uint32_t v = 0; v < kQuadVertices; ++v) {
    uint8_t* vertex = bytes + v * kQuadStride;
    WriteLE32(vertex, std::bit_cast<uint32_t>(corners[v][0]));
    WriteLE32(vertex + 4, std::bit_cast<uint32_t>(corners[v][1]));
    WriteLE32(vertex + 8, std::bit_cast<uint32_t>(0.0f));
    WriteLE32(vertex + 12, std::bit_cast<uint32_t>(0.0f));
    WriteLE32(vertex + 16, kQuadColor);
  }
  m_pQuad->Unlock();
  // The size is recorded only after the corners are written, so a failed lock is tried again by
  // the next Draw.
  m_quadWidth = width;
  m_quadHeight = height;
  return RESULT_OK;
}

TResult C3DStencilShadowDX81::Release() {
  ReleaseQuad();
  return Failed(C3DStencilShadow::Release()) ? RESULT_FAILED : RESULT_OK;
}

TResult C3DStencilShadowDX81::Draw(uint32_t index) {
  const ShadowCaster* caster = GetCaster(index);
  if (caster == nullptr) return RESULT_FAILED;
  // A caster without sides succeeds before the device and the viewport are looked at, so it
  // returns RESULT_OK even when there is no device.
  if (caster->sideCount == 0 || caster->sides == nullptr) return RESULT_OK;
  const RenderDeviceDX81* block = RenderDeviceOf(m_pWorld);
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  const CWorld* world = m_pWorld->world;
  C3DViewport* viewport =
      world != nullptr && world->m_p3DEngine != nullptr ? world->m_p3DEngine->GetViewport() : nullptr;
  if (device == nullptr || viewport == nullptr || m_pQuad == nullptr) return RESULT_FAILED;
  // The back buffer may have changed size since Create: the quad follows it.
  if (Failed(PlaceQuad(block->presentParameters.BackBufferWidth, block->presentParameters.BackBufferHeight))) {
    return RESULT_FAILED;
  }

  // The volume is in world space and seen through the camera, whatever the last object used.
  d3d::D3DMATRIX matrix;
  for (int i = 0; i < 16; ++i) matrix.m[i] = m_matrix.m[i];
  device->SetTransform(d3d::D3DTS_WORLD, &matrix);
  viewport->ApplyProjection();

  device->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  device->SetRenderState(d3d::D3DRS_COLORVERTEX, 1);
  device->SetRenderState(d3d::D3DRS_ALPHAFUNC, d3d::D3DCMP_GREATER);
  device->SetRenderState(d3d::D3DRS_ALPHAREF, 1);
  device->SetTexture(0, nullptr);
  device->SetRenderState(d3d::D3DRS_SHADEMODE, d3d::D3DSHADE_GOURAUD);
  device->SetRenderState(d3d::D3DRS_STENCILENABLE, 1);
  device->SetRenderState(d3d::D3DRS_ZENABLE, 1);
  // The volume is tested against the scene's depth but must not change it; otherwise the second
  // pass would be tested against faces of the first one.
  device->SetRenderState(d3d::D3DRS_ZWRITEENABLE, 0);
  device->SetRenderState(d3d::D3DRS_COLORWRITEENABLE, 0);
  device->SetTextureStageState(0, d3d::D3DTSS_ALPHAARG1, d3d::D3DTA_DIFFUSE);
  device->SetTextureStageState(0, d3d::D3DTSS_ALPHAOP, d3d::D3DTOP_SELECTARG1);
  device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_SRCALPHA);
  device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_INVSRCALPHA);
  device->SetRenderState(d3d::D3DRS_STENCILMASK, kAllBits);
  device->SetRenderState(d3d::D3DRS_STENCILWRITEMASK, kAllBits);
  device->SetRenderState(d3d::D3DRS_STENCILREF, 1);

  // Front faces must be counted first, because the decrement stops at 0 and would lose back faces
  // counted before them. A surface inside the volume passes one front face and hides the back
  // face, so its count is 1. A surface behind the volume gets 1 and then returns to 0; one in
  // front of it hides both faces and stays at 0.
  CountPass(device, *caster, d3d::D3DSTENCILOP_INCR, d3d::D3DCULL_CCW);
  CountPass(device, *caster, d3d::D3DSTENCILOP_DECRSAT, d3d::D3DCULL_CW);

  // The picture is multiplied by the shadow colour where the count is not 0.
  device->SetRenderState(d3d::D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(d3d::D3DRS_COLORWRITEENABLE, 0xF);
  device->SetRenderState(d3d::D3DRS_LIGHTING, 0);
  SelectTextureFactor(device, m_color);
  // Source times destination plus nothing: with a shadow channel of 128, a picture channel of 200
  // becomes about 100, and a white shadow colour changes nothing.
  device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_DESTCOLOR);
  device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_ZERO);
  device->SetRenderState(d3d::D3DRS_STENCILREF, 0);
  device->SetRenderState(d3d::D3DRS_STENCILFUNC, d3d::D3DCMP_NOTEQUAL);
  device->SetRenderState(d3d::D3DRS_STENCILZFAIL, d3d::D3DSTENCILOP_KEEP);
  device->SetRenderState(d3d::D3DRS_STENCILFAIL, d3d::D3DSTENCILOP_KEEP);
  device->SetRenderState(d3d::D3DRS_STENCILPASS, d3d::D3DSTENCILOP_KEEP);
  // The quad's corners run bottom left, top left, bottom right, which is clockwise on screen, so
  // this mode keeps it.
  device->SetRenderState(d3d::D3DRS_CULLMODE, d3d::D3DCULL_CCW);
  device->SetVertexShader(kQuadFormat);
  // DrawPrimitiveUP leaves stream 0 unset, so the quad is bound here, after the counting passes,
  // on every Draw.
  device->SetStreamSource(0, m_pQuad, kQuadStride);
  device->DrawPrimitive(d3d::D3DPT_TRIANGLESTRIP, 0, 2);

  device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_SRCALPHA);
  device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_INVSRCALPHA);
  device->SetRenderState(d3d::D3DRS_ALPHABLENDENABLE, 0);
  device->SetRenderState(d3d::D3DRS_STENCILENABLE, 0);
  // Results of the earlier device calls are not collected; Draw reports this one, or the fill mode
  // reset below when the wireframe is shown.
  TResult last = device->SetRenderState(d3d::D3DRS_ZWRITEENABLE, 1);

  if (m_showConstruction) {
    // The volume again as white lines from both sides, still depth-tested against the scene. Solid
    // filling has to come back afterwards, or later draws would be wireframes too.
    SelectTextureFactor(device, kAllBits);
    device->SetRenderState(d3d::D3DRS_CULLMODE, d3d::D3DCULL_NONE);
    device->SetRenderState(d3d::D3DRS_FILLMODE, d3d::D3DFILL_WIREFRAME);
    device->SetVertexShader(d3d::D3DFVF_XYZ);
    DrawTriangles(device, caster->sides, caster->sideCount);
    DrawTriangles(device, caster->caps, caster->capCount);
    last = device->SetRenderState(d3d::D3DRS_FILLMODE, d3d::D3DFILL_SOLID);
  }
  RestoreStageZero(device);
  return Failed(last) ? RESULT_FAILED : RESULT_OK;
}
