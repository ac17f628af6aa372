/*
 * Draws a mesh group by group from one vertex buffer. BuildRenderStates records the object's fixed
 * states in a state block; Render replays it, overrides what depends on the world's current
 * switches, then sets texture, material and cull mode for each group and draws it. The geometry
 * variants send only transform and vertices, leaving the other states to the caller, while
 * BeginGroup prepares a group for separate DrawPrimitives calls. The drawing methods that need the
 * device do nothing without a device or a vertex buffer. The state block must be released before a
 * device reset and rebuilt afterwards.
 */
#include "Tarnel3D_DX81/3DObjectDX81.h"

#include <bit>

#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/RenderDeviceDX81.h"

namespace d3d = platform::d3d8;

namespace {

// Write-only means the vertices are filled in through Lock and should not be read back from it.
constexpr uint32_t kUsage = d3d::D3DUSAGE_DYNAMIC | d3d::D3DUSAGE_WRITEONLY;
// Stages 0 and 1, matching the two textures a group can have.
constexpr uint32_t kStateBlockStages = 2;

// Indexed by the draw-group record's primitive kind.
constexpr d3d::D3DPRIMITIVETYPE kPrimitiveTypes[] = {d3d::D3DPT_TRIANGLESTRIP, d3d::D3DPT_TRIANGLELIST,
                                                     d3d::D3DPT_TRIANGLEFAN,    d3d::D3DPT_LINELIST,
                                                     d3d::D3DPT_LINESTRIP,      d3d::D3DPT_POINTLIST};
constexpr int32_t kPrimitiveTypeCount = sizeof kPrimitiveTypes / sizeof kPrimitiveTypes[0];

// Indexed by the record's cull mode; any other mode culls counter-clockwise faces, as 3 does.
constexpr uint32_t kCullModes[] = {d3d::D3DCULL_NONE, d3d::D3DCULL_CCW, d3d::D3DCULL_CW, d3d::D3DCULL_CCW};
constexpr int32_t kCullModeCount = sizeof kCullModes / sizeof kCullModes[0];

// Kinds run from 0 to 5, so 1 gives a triangle list and 6 is refused. On refusal *type is left as
// it was, so callers must test the answer.
bool PrimitiveTypeOf(int32_t kind, d3d::D3DPRIMITIVETYPE* type) {
  if (kind < 0 || kind >= kPrimitiveTypeCount) return false;
  *type = kPrimitiveTypes[kind];
  return true;
}

// The range test comes before the lookup, so a negative mode such as -1 gets the default and never
// indexes the table.
uint32_t CullValueOf(int32_t mode) { return mode >= 0 && mode < kCullModeCount ? kCullModes[mode] : d3d::D3DCULL_CCW; }

// The device's booleans.
uint32_t Switch(bool on) { return on ? 1u : 0u; }

// Render states are 32-bit integers, so a float travels as its bits: 1.0f is sent as 0x3F800000,
// not as 1.
uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

d3d::D3DCOLORVALUE ColorOf(const float rgba[4]) { return {rgba[0], rgba[1], rgba[2], rgba[3]}; }

// Colour and alpha get the same sources. Argument 0 is read only by operations with three
// operands; MODULATE multiplies arguments 1 and 2.
void SetStageArguments(d3d::IDirect3DDevice8* device, uint32_t stage, uint32_t arg0, uint32_t arg1, uint32_t arg2) {
  device->SetTextureStageState(stage, d3d::D3DTSS_COLORARG0, arg0);
  device->SetTextureStageState(stage, d3d::D3DTSS_COLORARG1, arg1);
  device->SetTextureStageState(stage, d3d::D3DTSS_COLORARG2, arg2);
  device->SetTextureStageState(stage, d3d::D3DTSS_ALPHAARG0, arg0);
  device->SetTextureStageState(stage, d3d::D3DTSS_ALPHAARG1, arg1);
  device->SetTextureStageState(stage, d3d::D3DTSS_ALPHAARG2, arg2);
}

// Disabling a stage also ends the chain, so later stages have no effect either.
void SetStageOperations(d3d::IDirect3DDevice8* device, uint32_t stage, uint32_t operation) {
  device->SetTextureStageState(stage, d3d::D3DTSS_COLOROP, operation);
  device->SetTextureStageState(stage, d3d::D3DTSS_ALPHAOP, operation);
}

// Result = source x alpha + target x (1 - alpha). With alpha 0.25, source 200 and target 100 this
// gives 50 + 75 = 125. Blending itself is switched on elsewhere.
void SetAlphaBlendFactors(d3d::IDirect3DDevice8* device) {
  device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_SRCALPHA);
  device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_INVSRCALPHA);
}

void SetMaterialSources(d3d::IDirect3DDevice8* device, uint32_t diffuse, uint32_t specular, uint32_t ambient,
                        uint32_t emissive) {
  device->SetRenderState(d3d::D3DRS_DIFFUSEMATERIALSOURCE, diffuse);
  device->SetRenderState(d3d::D3DRS_SPECULARMATERIALSOURCE, specular);
  device->SetRenderState(d3d::D3DRS_AMBIENTMATERIALSOURCE, ambient);
  device->SetRenderState(d3d::D3DRS_EMISSIVEMATERIALSOURCE, emissive);
}

}  // namespace

// Harmless after Release, since both calls leave null or 0 behind and then find nothing to do.
C3DObjectDX81::~C3DObjectDX81() {
  ReleaseVertexBuffer();
  DeleteStateBlock();
}

d3d::IDirect3DDevice8* C3DObjectDX81::Device() const { return DeviceOf(m_pWorld); }

// A buffer still locked is unlocked before its reference is given up. Both pointers end as null,
// so vertices obtained from an earlier Lock must not be used afterwards.
void C3DObjectDX81::ReleaseVertexBuffer() {
  if (m_pVertexBuffer != nullptr) {
    if (m_pLockedVertices != nullptr) m_pVertexBuffer->Unlock();
    m_pVertexBuffer->Release();
  }
  m_pVertexBuffer = nullptr;
  m_pLockedVertices = nullptr;
}

void C3DObjectDX81::DeleteStateBlock() {
  d3d::IDirect3DDevice8* device = Device();
  // Without a device only the handle is forgotten; it has no meaning for another device.
  if (m_stateBlock != 0 && device != nullptr) device->DeleteStateBlock(m_stateBlock);
  m_stateBlock = 0;
}

TResult C3DObjectDX81::Init() {
  if (Failed(C3DObjectPrivate::Init())) return RESULT_FAILED;
  // CreateVertexBuffer reads m_usage, so Init has to run before the first buffer is made.
  m_usage = kUsage;
  return RESULT_OK;
}

TResult C3DObjectDX81::Release() {
  // The device objects go first, so they are freed even when the base then reports a failure.
  ReleaseVertexBuffer();
  DeleteStateBlock();
  return Failed(C3DObjectPrivate::Release()) ? RESULT_FAILED : RESULT_OK;
}

// m_vertexCount must already be set, as it gives the buffer's length. Size and format are kept for
// ApplyStream. The old buffer goes before the new one is made, so after a failure there is no
// buffer and drawing stops.
TResult C3DObjectDX81::CreateVertexBuffer(uint32_t vertexSize, uint32_t vertexFormat) {
  m_vertexSize = vertexSize;
  m_vertexFormat = vertexFormat;
  ReleaseVertexBuffer();
  d3d::IDirect3DDevice8* device = Device();
  // Multiplied in 64 bits to catch overflow: 200,000,000 vertices of 32 bytes need 6,400,000,000
  // bytes, which 32 bits would wrap to 2,105,032,704 and so pass as a buffer far too small.
  const uint64_t length = uint64_t{m_vertexCount} * vertexSize;
  if (device == nullptr || length > UINT32_MAX) return RESULT_FAILED;
  // A buffer in system memory survives a device reset, which is why ReleaseDeviceObjects leaves it
  // alone.
  if (device->CreateVertexBuffer(static_cast<uint32_t>(length), m_usage, vertexFormat, d3d::D3DPOOL_SYSTEMMEM,
                                 &m_pVertexBuffer) < 0) {
    m_pVertexBuffer = nullptr;
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult C3DObjectDX81::Lock() {
  const TResult result = C3DObjectPrivate::Lock();
  // A second Lock keeps the pointer of the first instead of locking again, so locks do not nest
  // and one Unlock ends them.
  if (m_pVertexBuffer == nullptr || m_pLockedVertices != nullptr) return result;
  uint8_t* data = nullptr;
  // Offset and size 0 lock the whole buffer.
  if (m_pVertexBuffer->Lock(0, 0, &data, 0) < 0) return RESULT_FAILED;
  m_pLockedVertices = data;
  return result;
}

TResult C3DObjectDX81::Unlock(uint32_t commit) {
  const TResult result = C3DObjectPrivate::Unlock(commit);
  // Direct3D is called only for a lock made here, which makes an Unlock without a Lock harmless.
  if (m_pVertexBuffer != nullptr && m_pLockedVertices != nullptr) m_pVertexBuffer->Unlock();
  m_pLockedVertices = nullptr;
  // The index buffer is closed with the same commit value, so vertices and indices end their
  // update together.
  if (m_pIndex != nullptr) m_pIndex->Unlock(commit);
  return result;
}

const DrawGroup* C3DObjectDX81::DrawnRecord(uint32_t position, uint32_t* number) const {
  // A position is a place in the drawing order; the group number it maps to selects material and
  // textures. A negative number means there is nothing to draw there, and *number is then not
  // written.
  const int32_t id = GetDrawnGroupNumber(position);
  if (id < 0) return nullptr;
  *number = static_cast<uint32_t>(id);
  return GetDrawnGroup(position);
}

void C3DObjectDX81::ApplyStream(d3d::IDirect3DDevice8* device) {
  // Must precede the copy, so that the device receives the matrix as this call leaves it.
  ApplyTransform();
  d3d::D3DMATRIX world;
  for (int i = 0; i < 16; ++i) world.m[i] = m_pMatrix->m[i];
  device->SetTransform(d3d::D3DTS_WORLD, &world);
  device->SetStreamSource(0, m_pVertexBuffer, m_vertexSize);
  // In Direct3D 8 a vertex format code given here selects the fixed vertex pipeline. With pixel
  // shader 0 below, it removes shaders an earlier draw may have left.
  device->SetVertexShader(m_vertexFormat);
  device->SetPixelShader(0);
}

void C3DObjectDX81::ApplyDrawStates(d3d::IDirect3DDevice8* device, bool pointSize) {
  const uint32_t flags = m_renderFlags;
  const CWorldData* world = m_pWorld;
  // The block is replayed first because it holds values from the time it was recorded. The lines
  // below then apply the world's present switches; in the reverse order the block would undo them.
  if ((flags & kRenderStates) != 0) ApplyRenderStates();
  device->SetRenderState(d3d::D3DRS_ZENABLE, Switch((flags & kRenderDepthTest) != 0));
  // Both sides must agree: an object that writes depth stops doing so while the world's
  // depthWriteFlag is 0. The block records the object's flag alone.
  device->SetRenderState(d3d::D3DRS_ZWRITEENABLE,
                         Switch((flags & kRenderDepthWrite) != 0 && world->depthWriteFlag != 0));
  device->SetRenderState(d3d::D3DRS_FOGENABLE, Switch((flags & kRenderFog) != 0 && world->fog.flag != 0));
  // One value drives both blending and the alpha test, so it replaces the test switch recorded in
  // the block.
  const uint32_t alpha = Switch((flags & kRenderAlphaBlend) != 0 && world->alphaFlag != 0);
  device->SetRenderState(d3d::D3DRS_ALPHABLENDENABLE, alpha);
  device->SetRenderState(d3d::D3DRS_ALPHATESTENABLE, alpha);
  device->SetRenderState(d3d::D3DRS_SPECULARENABLE,
                         Switch((flags & kRenderSpecular) != 0 && world->specularFlag != 0));
  // Unlike the switches above, either side is enough here: the world can force wireframe on every
  // object.
  const bool wireframe = (flags & kRenderWireframe) != 0 || world->wireframeFlag != 0;
  device->SetRenderState(d3d::D3DRS_FILLMODE, wireframe ? d3d::D3DFILL_WIREFRAME : d3d::D3DFILL_SOLID);
  if (pointSize && IsPointSprite()) device->SetRenderState(d3d::D3DRS_POINTSIZE, FloatBits(m_pointSize));
  ApplyStream(device);
}

// The group number, not the position, must be passed. BeginGroup passes false for
// constantColorStage and so leaves stage 0 as the block set it when no texture applies.
void C3DObjectDX81::ApplyGroupStates(d3d::IDirect3DDevice8* device, uint32_t number, bool constantColorStage) {
  const uint32_t flags = m_renderFlags;
  // Unbinds what the previous group used, so a group without a texture does not show it.
  device->SetTexture(0, nullptr);
  const MeshMaterial* material = GetMaterial(number);
  if ((flags & kRenderMaterial) != 0 && material != nullptr) {
    const d3d::D3DMATERIAL8 record = {ColorOf(material->diffuse), ColorOf(material->ambient),
                                      ColorOf(material->specular), ColorOf(material->emissive), material->power};
    device->SetMaterial(&record);
  }
  C3DTexture* first = GetGroupTexture(number, 0);
  if ((flags & kRenderTexture0) != 0 && first != nullptr) {
    first->ApplyStates(flags, 0);
  } else if (constantColorStage && (flags & kRenderConstantColor) != 0) {
    // The vertex colour is multiplied by the texture factor, which carries m_color: 0.5 x 0.5
    // gives 0.25.
    SetAlphaBlendFactors(device);
    SetStageOperations(device, 0, d3d::D3DTOP_MODULATE);
    SetStageArguments(device, 0, d3d::D3DTA_CURRENT, d3d::D3DTA_DIFFUSE, d3d::D3DTA_TFACTOR);
  }
  // Stage 1 is left alone without this flag; the state block records it as disabled.
  if ((flags & kRenderTexture1) == 0) return;
  C3DTexture* second = GetGroupTexture(number, 1);
  if (second != nullptr) {
    second->ApplyStates(flags, 1);
    // The second coordinate set exists only in the multi-texture layout; the others reuse their one.
    device->SetTextureStageState(1, d3d::D3DTSS_TEXCOORDINDEX,
                                 (m_kindFlags & kObjectLayoutMultiTexture) != 0 ? 1u : 0u);
  } else {
    // A group without a second texture never shows the one an earlier group bound.
    device->SetTexture(1, nullptr);
    SetStageOperations(device, 1, d3d::D3DTOP_DISABLE);
  }
}

void C3DObjectDX81::ApplyCullMode(d3d::IDirect3DDevice8* device, int32_t mode) {
  device->SetRenderState(d3d::D3DRS_CULLMODE, CullValueOf(mode));
}

void C3DObjectDX81::DrawRecord(d3d::IDirect3DDevice8* device, const DrawGroup* record) {
  // The index buffer must be bound before the indexed draw below, which reads from whatever is
  // bound.
  if (m_pIndex != nullptr) m_pIndex->ApplyGroup(record);
  if (IsPointSprite()) {
    // Sprites are drawn without indices, so firstIndex counts vertices here.
    device->DrawPrimitive(d3d::D3DPT_POINTLIST, record->firstIndex, record->primitiveCount);
    return;
  }
  d3d::D3DPRIMITIVETYPE type = d3d::D3DPT_POINTLIST;
  if (!PrimitiveTypeOf(record->primitiveKind, &type)) return;
  // The indices must lie between 0 and vertexCount - 1, relative to the bound base vertex. The
  // count is in primitives: 12 triangles read 36 indices as a list but 14 as a strip.
  device->DrawIndexedPrimitive(type, 0, record->vertexCount, record->firstIndex, record->primitiveCount);
}

void C3DObjectDX81::RenderPosition(d3d::IDirect3DDevice8* device, uint32_t position) {
  uint32_t number = 0;
  const DrawGroup* record = DrawnRecord(position, &number);
  if (record == nullptr) return;
  ApplyGroupStates(device, number, true);
  ApplyCullMode(device, record->cullMode);
  DrawRecord(device, record);
}

void C3DObjectDX81::Render() {
  d3d::IDirect3DDevice8* device = Device();
  if (device == nullptr || m_pVertexBuffer == nullptr) return;
  ApplyDrawStates(device, true);
  // Groups are drawn in position order, which matters for blended groups because each one mixes
  // with what is already there.
  for (uint32_t position = 0; position < m_groupCount; ++position) RenderPosition(device, position);
}

void C3DObjectDX81::RenderGroup(uint32_t position) {
  d3d::IDirect3DDevice8* device = Device();
  if (device == nullptr || m_pVertexBuffer == nullptr) return;
  ApplyDrawStates(device, true);
  RenderPosition(device, position);
}

// Depth, blend, texture and material states stay as the caller set them; apart from transform and
// stream, only the cull mode is changed per group.
void C3DObjectDX81::RenderGeometry() {
  d3d::IDirect3DDevice8* device = Device();
  if (device == nullptr || m_pVertexBuffer == nullptr) return;
  ApplyStream(device);
  for (uint32_t position = 0; position < m_groupCount; ++position) {
    uint32_t number = 0;
    const DrawGroup* record = DrawnRecord(position, &number);
    if (record == nullptr) continue;
    ApplyCullMode(device, record->cullMode);
    DrawRecord(device, record);
  }
}

void C3DObjectDX81::RenderGroupGeometry(uint32_t position) {
  d3d::IDirect3DDevice8* device = Device();
  if (device == nullptr || m_pVertexBuffer == nullptr) return;
  // No cull mode is applied here, unlike in RenderGeometry, so the caller's own setting holds.
  ApplyStream(device);
  uint32_t number = 0;
  const DrawGroup* record = DrawnRecord(position, &number);
  if (record != nullptr) DrawRecord(device, record);
}

void C3DObjectDX81::BeginGroup(uint32_t position) {
  d3d::IDirect3DDevice8* device = Device();
  if (device == nullptr || m_pVertexBuffer == nullptr) return;
  // The point size is left out because DrawPrimitives sets it before each draw.
  ApplyDrawStates(device, false);
  uint32_t number = 0;
  const DrawGroup* record = DrawnRecord(position, &number);
  if (record == nullptr) return;
  ApplyGroupStates(device, number, false);
  if (m_pIndex != nullptr) m_pIndex->ApplyGroup(record);
}

void C3DObjectDX81::DrawGroupPrimitives(uint32_t position) {
  uint32_t number = 0;
  const DrawGroup* record = DrawnRecord(position, &number);
  if (record == nullptr) return;
  // The record's values go to an unindexed draw, so firstIndex is used as the first vertex.
  DrawPrimitives(number, record->firstIndex, record->primitiveCount, record->primitiveKind, record->cullMode);
}

// Sets neither stream nor transform and relies on a preceding BeginGroup for them.
void C3DObjectDX81::DrawPrimitives(uint32_t group, uint32_t first, uint32_t count, int32_t kind, int32_t cull) {
  (void)group;
  d3d::IDirect3DDevice8* device = Device();
  if (device == nullptr || m_pVertexBuffer == nullptr) return;
  d3d::D3DPRIMITIVETYPE type = d3d::D3DPT_POINTLIST;
  // Kind -1 skips the lookup and keeps the point list; other kinds outside 0 to 5 draw nothing.
  if (kind != -1 && !PrimitiveTypeOf(kind, &type)) return;
  if (IsPointSprite()) device->SetRenderState(d3d::D3DRS_POINTSIZE, FloatBits(m_pointSize));
  device->SetRenderState(d3d::D3DRS_TEXTUREFACTOR, m_color);
  ApplyCullMode(device, cull);
  device->DrawPrimitive(type, first, count);
}

TResult C3DObjectDX81::BuildRenderStates() {
  d3d::IDirect3DDevice8* device = Device();
  if (device == nullptr) return RESULT_FAILED;
  // With no block yet, the calls below are recorded rather than carried out. With an existing
  // block they change the device at once, and the capture at the end copies the values into the
  // block.
  const bool recording = m_stateBlock == 0;
  if (recording && device->BeginStateBlock() < 0) return RESULT_FAILED;
  const uint32_t flags = m_renderFlags;
  const CWorldData* world = m_pWorld;

  // Gives both stages a neutral start, so nothing from another object's textures leaks into the
  // block.
  for (uint32_t stage = 0; stage < kStateBlockStages; ++stage) {
    device->SetTexture(stage, nullptr);
    SetStageOperations(device, stage, d3d::D3DTOP_DISABLE);
    SetStageArguments(device, stage, d3d::D3DTA_CURRENT, d3d::D3DTA_CURRENT, d3d::D3DTA_CURRENT);
    device->SetTextureStageState(stage, d3d::D3DTSS_ADDRESSU, d3d::D3DTADDRESS_WRAP);
    device->SetTextureStageState(stage, d3d::D3DTSS_ADDRESSV, d3d::D3DTADDRESS_WRAP);
    device->SetTextureStageState(stage, d3d::D3DTSS_ADDRESSW, d3d::D3DTADDRESS_WRAP);
    device->SetTextureStageState(stage, d3d::D3DTSS_TEXCOORDINDEX, 0);
  }
  SetStageOperations(device, 0, d3d::D3DTOP_MODULATE);
  if ((flags & kRenderConstantColor) != 0) {
    // The constant colour multiplies the texture if there is one, otherwise the vertex colour:
    // factor 0.5 and texture 0.8 give 0.4.
    const uint32_t second = (flags & kRenderTexture0) != 0 ? d3d::D3DTA_TEXTURE : d3d::D3DTA_DIFFUSE;
    SetStageArguments(device, 0, d3d::D3DTA_CURRENT, d3d::D3DTA_TFACTOR, second);
  } else {
    SetStageArguments(device, 0, d3d::D3DTA_CURRENT, d3d::D3DTA_TEXTURE, d3d::D3DTA_DIFFUSE);
  }

  // Light switches and the lighting state are not set again when drawing, so a change of the
  // world's light flags reaches this object only through a new build.
  const bool lights = (flags & kRenderLights) != 0;
  device->LightEnable(0, lights && world->light1.enableFlag != 0);
  device->LightEnable(1, lights && world->light2.enableFlag != 0);
  device->LightEnable(2, false);

  device->SetRenderState(d3d::D3DRS_FOGENABLE, Switch((flags & kRenderFog) != 0 && world->fog.flag != 0));
  device->SetRenderState(d3d::D3DRS_LIGHTING, Switch((flags & kRenderLighting) != 0 && world->lightingFlag != 0));
  device->SetRenderState(d3d::D3DRS_SPECULARENABLE,
                         Switch((flags & kRenderSpecular) != 0 && world->specularFlag != 0));
  // Replaying the block brings LESS back, so a comparison set through the engine's SetDepthFunc
  // lasts only until then.
  device->SetRenderState(d3d::D3DRS_ZFUNC, d3d::D3DCMP_LESS);
  device->SetRenderState(d3d::D3DRS_ZENABLE, Switch((flags & kRenderDepthTest) != 0));
  device->SetRenderState(d3d::D3DRS_ZWRITEENABLE, Switch((flags & kRenderDepthWrite) != 0));
  device->SetRenderState(d3d::D3DRS_TEXTUREFACTOR, m_color);
  SetAlphaBlendFactors(device);
  device->SetRenderState(d3d::D3DRS_ALPHAFUNC, d3d::D3DCMP_ALWAYS);
  device->SetRenderState(d3d::D3DRS_ALPHAREF, 0);
  device->SetRenderState(d3d::D3DRS_CLIPPING, 1);
  device->SetRenderState(d3d::D3DRS_CLIPPLANEENABLE, 0);
  device->SetRenderState(d3d::D3DRS_STENCILENABLE, 0);
  device->SetRenderState(d3d::D3DRS_VERTEXBLEND, d3d::D3DVBF_DISABLE);
  device->SetRenderState(d3d::D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
  device->SetRenderState(d3d::D3DRS_POINTSPRITEENABLE, 0);
  device->SetRenderState(d3d::D3DRS_POINTSCALEENABLE, 0);
  device->SetRenderState(d3d::D3DRS_AMBIENT, world->ambientColor);
  device->SetRenderState(d3d::D3DRS_SHADEMODE, d3d::D3DSHADE_GOURAUD);
  // A scaled world matrix also scales the normals, which would make lit surfaces too bright or too
  // dark; this brings them back to unit length.
  device->SetRenderState(d3d::D3DRS_NORMALIZENORMALS, 1);
  device->SetRenderState(d3d::D3DRS_DITHERENABLE, 0);
  device->SetRenderState(d3d::D3DRS_LOCALVIEWER, 0);

  // COLOR1 is the vertex's diffuse colour and COLOR2 its specular one. Only the emissive part
  // comes from the material set per group.
  if ((flags & kRenderMaterial) != 0) {
    SetMaterialSources(device, d3d::D3DMCS_COLOR1, d3d::D3DMCS_COLOR2, d3d::D3DMCS_COLOR1, d3d::D3DMCS_MATERIAL);
  } else {
    SetMaterialSources(device, d3d::D3DMCS_COLOR2, d3d::D3DMCS_COLOR2, d3d::D3DMCS_COLOR2, d3d::D3DMCS_COLOR2);
  }
  device->SetRenderState(d3d::D3DRS_COLORVERTEX, 1);

  if ((flags & kRenderAlphaTest) != 0) {
    SetAlphaBlendFactors(device);
    device->SetRenderState(d3d::D3DRS_ALPHATESTENABLE, 1);
    device->SetRenderState(d3d::D3DRS_ALPHAFUNC, d3d::D3DCMP_GREATEREQUAL);
    // Together with GREATEREQUAL this drops only pixels with alpha 0; alpha 1 of 255 still passes.
    device->SetRenderState(d3d::D3DRS_ALPHAREF, 1);
  }

  // Comes last because it replaces lighting, shading and stage values set above.
  if (IsPointSprite()) {
    device->SetRenderState(d3d::D3DRS_LIGHTING, 0);
    device->SetRenderState(d3d::D3DRS_SHADEMODE, d3d::D3DSHADE_FLAT);
    device->SetTextureStageState(0, d3d::D3DTSS_COLORARG2, d3d::D3DTA_TFACTOR);
    SetStageOperations(device, 0, d3d::D3DTOP_MODULATE);
    SetStageOperations(device, 1, d3d::D3DTOP_DISABLE);
    device->SetRenderState(d3d::D3DRS_POINTSPRITEENABLE, 1);
    // A starting value only; ApplyDrawStates and DrawPrimitives replace it with m_pointSize.
    // Scaling is off, so sizes are in pixels, and the limits below would cut 150 to 100.
    device->SetRenderState(d3d::D3DRS_POINTSIZE, FloatBits(world->pointSizeMax));
    device->SetRenderState(d3d::D3DRS_POINTSIZE_MIN, FloatBits(0.0f));
    device->SetRenderState(d3d::D3DRS_POINTSIZE_MAX, FloatBits(100.0f));
    device->SetRenderState(d3d::D3DRS_POINTSCALEENABLE, 0);
    device->SetRenderState(d3d::D3DRS_POINTSCALE_A, FloatBits(1.0f));
    device->SetRenderState(d3d::D3DRS_POINTSCALE_B, FloatBits(0.0f));
    device->SetRenderState(d3d::D3DRS_POINTSCALE_C, FloatBits(0.0f));
  }

  // A capture refreshes the states the block was first recorded with and adds no others.
  if (!recording) return device->CaptureStateBlock(m_stateBlock) < 0 ? RESULT_FAILED : RESULT_OK;
  uint32_t handle = 0;
  if (device->EndStateBlock(&handle) < 0) return RESULT_FAILED;
  // Stored only on success; otherwise the handle stays 0 and the next build records again.
  m_stateBlock = handle;
  return RESULT_OK;
}

void C3DObjectDX81::ApplyRenderStates() {
  d3d::IDirect3DDevice8* device = Device();
  if (device == nullptr) return;
  if (m_stateBlock != 0) device->ApplyStateBlock(m_stateBlock);
  // Set after the replay because the block holds the colour from its build; m_color can thus
  // change from draw to draw without a rebuild.
  device->SetRenderState(d3d::D3DRS_TEXTUREFACTOR, m_color);
}

TResult C3DObjectDX81::RestoreDeviceObjects(uint32_t recreate) {
  (void)recreate;
  // After ReleaseDeviceObjects the handle is 0, so this records a new block on the reset device.
  return Failed(BuildRenderStates()) ? RESULT_FAILED : RESULT_OK;
}

TResult C3DObjectDX81::ReleaseDeviceObjects(uint32_t recreate) {
  (void)recreate;
  DeleteStateBlock();
  return RESULT_OK;
}
