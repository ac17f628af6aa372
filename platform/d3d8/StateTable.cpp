/*
 * Answers questions about state numbers from constant tables indexed by the number, whose entries
 * give a name, a kind of value and a default. The public functions check the number first, so an
 * unknown one yields false, null or 0 without a table read. IsValid judges a value by its kind, so
 * states of one kind share one rule. Defaults that depend on the depth buffer or the stage are
 * chosen in code, ahead of the table.
 */
#include "platform/d3d8/StateTable.h"

#include <cmath>
#include <cstring>

namespace platform::d3d8 {
namespace {

// Selects the rule in IsValid. A kind added here needs a case there, since a value whose kind has
// no case is refused.
enum class ValueKind : uint8_t {
  Bool,
  Compare,
  Blend,
  Cull,
  Fill,
  Shade,
  FogMode,
  StencilOp,
  MaterialSource,
  VertexBlend,
  Float,
  NonNegativeFloat,
  AnyBits,  // colours, masks, the stencil reference
  AlphaRef,
  ColorWriteMask,
  ClipPlaneMask,
  TextureOp,
  TextureArg,
  Address,
  Filter,
  MipFilter,
  TexCoordIndex,
};

// Values are 32-bit integers for all states; a float state's default is held as the float's bit
// pattern.
struct StateInfo {
  const char* name;
  ValueKind kind;
  uint32_t defaultValue;
};

// Usable in constant expressions, as the tables need and memcpy is not. FloatBits(1.0f) is
// 0x3F800000.
constexpr uint32_t FloatBits(float value) {
  return __builtin_bit_cast(uint32_t, value);
}

// Indexed by the state's number; entry 0 is unused.
constexpr StateInfo kRenderStates[kRenderStateCount] = {
    {nullptr, ValueKind::AnyBits, 0},
    {"D3DRS_ZENABLE", ValueKind::Bool, 1},
    {"D3DRS_FILLMODE", ValueKind::Fill, D3DFILL_SOLID},
    {"D3DRS_SHADEMODE", ValueKind::Shade, D3DSHADE_GOURAUD},
    {"D3DRS_ZWRITEENABLE", ValueKind::Bool, 1},
    {"D3DRS_ALPHATESTENABLE", ValueKind::Bool, 0},
    {"D3DRS_SRCBLEND", ValueKind::Blend, D3DBLEND_ONE},
    {"D3DRS_DESTBLEND", ValueKind::Blend, D3DBLEND_ZERO},
    {"D3DRS_CULLMODE", ValueKind::Cull, D3DCULL_CCW},
    {"D3DRS_ZFUNC", ValueKind::Compare, D3DCMP_LESSEQUAL},
    {"D3DRS_ALPHAREF", ValueKind::AlphaRef, 0},
    {"D3DRS_ALPHAFUNC", ValueKind::Compare, D3DCMP_ALWAYS},
    {"D3DRS_DITHERENABLE", ValueKind::Bool, 0},
    {"D3DRS_ALPHABLENDENABLE", ValueKind::Bool, 0},
    {"D3DRS_FOGENABLE", ValueKind::Bool, 0},
    {"D3DRS_SPECULARENABLE", ValueKind::Bool, 0},
    {"D3DRS_FOGCOLOR", ValueKind::AnyBits, 0},
    {"D3DRS_FOGTABLEMODE", ValueKind::FogMode, D3DFOG_NONE},
    {"D3DRS_FOGSTART", ValueKind::Float, FloatBits(0.0f)},
    {"D3DRS_FOGEND", ValueKind::Float, FloatBits(1.0f)},
    {"D3DRS_FOGDENSITY", ValueKind::NonNegativeFloat, FloatBits(1.0f)},
    {"D3DRS_STENCILENABLE", ValueKind::Bool, 0},
    {"D3DRS_STENCILFAIL", ValueKind::StencilOp, D3DSTENCILOP_KEEP},
    {"D3DRS_STENCILZFAIL", ValueKind::StencilOp, D3DSTENCILOP_KEEP},
    {"D3DRS_STENCILPASS", ValueKind::StencilOp, D3DSTENCILOP_KEEP},
    {"D3DRS_STENCILFUNC", ValueKind::Compare, D3DCMP_ALWAYS},
    {"D3DRS_STENCILREF", ValueKind::AnyBits, 0},
    {"D3DRS_STENCILMASK", ValueKind::AnyBits, 0xFFFFFFFF},
    {"D3DRS_STENCILWRITEMASK", ValueKind::AnyBits, 0xFFFFFFFF},
    {"D3DRS_TEXTUREFACTOR", ValueKind::AnyBits, 0xFFFFFFFF},
    {"D3DRS_CLIPPING", ValueKind::Bool, 1},
    {"D3DRS_LIGHTING", ValueKind::Bool, 1},
    {"D3DRS_AMBIENT", ValueKind::AnyBits, 0},
    {"D3DRS_FOGVERTEXMODE", ValueKind::FogMode, D3DFOG_NONE},
    {"D3DRS_COLORVERTEX", ValueKind::Bool, 1},
    {"D3DRS_LOCALVIEWER", ValueKind::Bool, 1},
    {"D3DRS_NORMALIZENORMALS", ValueKind::Bool, 0},
    {"D3DRS_DIFFUSEMATERIALSOURCE", ValueKind::MaterialSource, D3DMCS_COLOR1},
    {"D3DRS_SPECULARMATERIALSOURCE", ValueKind::MaterialSource, D3DMCS_COLOR2},
    {"D3DRS_AMBIENTMATERIALSOURCE", ValueKind::MaterialSource, D3DMCS_MATERIAL},
    {"D3DRS_EMISSIVEMATERIALSOURCE", ValueKind::MaterialSource, D3DMCS_MATERIAL},
    {"D3DRS_VERTEXBLEND", ValueKind::VertexBlend, D3DVBF_DISABLE},
    {"D3DRS_CLIPPLANEENABLE", ValueKind::ClipPlaneMask, 0},
    {"D3DRS_POINTSIZE", ValueKind::NonNegativeFloat, FloatBits(1.0f)},
    {"D3DRS_POINTSIZE_MIN", ValueKind::NonNegativeFloat, FloatBits(1.0f)},
    {"D3DRS_POINTSPRITEENABLE", ValueKind::Bool, 0},
    {"D3DRS_POINTSCALEENABLE", ValueKind::Bool, 0},
    {"D3DRS_POINTSCALE_A", ValueKind::NonNegativeFloat, FloatBits(1.0f)},
    {"D3DRS_POINTSCALE_B", ValueKind::NonNegativeFloat, FloatBits(0.0f)},
    {"D3DRS_POINTSCALE_C", ValueKind::NonNegativeFloat, FloatBits(0.0f)},
    {"D3DRS_INDEXEDVERTEXBLENDENABLE", ValueKind::Bool, 0},
    {"D3DRS_COLORWRITEENABLE", ValueKind::ColorWriteMask, 0xF},
    {"D3DRS_POINTSIZE_MAX", ValueKind::NonNegativeFloat, FloatBits(64.0f)},
};

// An entry's position is its state's number, so entries must not be reordered. The two DISABLE
// operations serve the stages after the first, and DefaultStageStateValue replaces the
// TEXCOORDINDEX default for every stage.
constexpr StateInfo kStageStates[kStageStateCount] = {
    {nullptr, ValueKind::AnyBits, 0},
    {"D3DTSS_COLOROP", ValueKind::TextureOp, D3DTOP_DISABLE},
    {"D3DTSS_COLORARG1", ValueKind::TextureArg, D3DTA_TEXTURE},
    {"D3DTSS_COLORARG2", ValueKind::TextureArg, D3DTA_CURRENT},
    {"D3DTSS_ALPHAOP", ValueKind::TextureOp, D3DTOP_DISABLE},
    {"D3DTSS_ALPHAARG1", ValueKind::TextureArg, D3DTA_TEXTURE},
    {"D3DTSS_ALPHAARG2", ValueKind::TextureArg, D3DTA_CURRENT},
    {"D3DTSS_ADDRESSU", ValueKind::Address, D3DTADDRESS_WRAP},
    {"D3DTSS_ADDRESSV", ValueKind::Address, D3DTADDRESS_WRAP},
    {"D3DTSS_ADDRESSW", ValueKind::Address, D3DTADDRESS_WRAP},
    {"D3DTSS_MAGFILTER", ValueKind::Filter, D3DTEXF_POINT},
    {"D3DTSS_MINFILTER", ValueKind::Filter, D3DTEXF_POINT},
    {"D3DTSS_MIPFILTER", ValueKind::MipFilter, D3DTEXF_NONE},
    {"D3DTSS_TEXCOORDINDEX", ValueKind::TexCoordIndex, 0},
    {"D3DTSS_COLORARG0", ValueKind::TextureArg, D3DTA_CURRENT},
    {"D3DTSS_ALPHAARG0", ValueKind::TextureArg, D3DTA_CURRENT},
};

// Numbered from 0 with no unused entry, unlike the two state tables.
constexpr const char* kTransformNames[kTransformCount] = {"D3DTS_WORLD", "D3DTS_VIEW", "D3DTS_PROJECTION"};

// Both ends are included. The lower bound matters for enumerations that start at 1, where 0 is not
// a value.
bool InRange(uint32_t value, uint32_t first, uint32_t last) { return value >= first && value <= last; }

bool IsValid(ValueKind kind, uint32_t value) {
  // The same bits seen as a float, copied because a pointer cast would break the aliasing rules.
  // Only the two float kinds look at it.
  float number;
  memcpy(&number, &value, sizeof number);
  switch (kind) {
    // Other nonzero values are refused, not taken as true.
    case ValueKind::Bool: return value <= 1;
    case ValueKind::Compare: return InRange(value, D3DCMP_NEVER, D3DCMP_ALWAYS);
    // Direct3D's factors numbered after DESTCOLOR, such as INVDESTCOLOR, are refused.
    case ValueKind::Blend: return InRange(value, D3DBLEND_ZERO, D3DBLEND_DESTCOLOR);
    case ValueKind::Cull: return InRange(value, D3DCULL_NONE, D3DCULL_CCW);
    // Point fill is numbered before wireframe and so is refused.
    case ValueKind::Fill: return InRange(value, D3DFILL_WIREFRAME, D3DFILL_SOLID);
    case ValueKind::Shade: return InRange(value, D3DSHADE_FLAT, D3DSHADE_GOURAUD);
    case ValueKind::FogMode: return value <= D3DFOG_LINEAR;
    case ValueKind::StencilOp: return InRange(value, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR);
    case ValueKind::MaterialSource: return value <= D3DMCS_COLOR2;
    // Blending with several world matrices is not accepted, only switching it off.
    case ValueKind::VertexBlend: return value == D3DVBF_DISABLE;
    // Infinities pass.
    case ValueKind::Float: return !std::isnan(number);
    // NaN fails this comparison too, so it needs no test of its own; negative zero passes.
    case ValueKind::NonNegativeFloat: return number >= 0.0f;
    case ValueKind::AnyBits: return true;
    case ValueKind::AlphaRef: return value <= 0xFF;
    case ValueKind::ColorWriteMask: return value <= 0xF;
    // Six bits, one per user clip plane.
    case ValueKind::ClipPlaneMask: return value <= 0x3F;
    // MULTIPLYADD is the last operation accepted; D3DTOP_LERP comes after it and is refused.
    case ValueKind::TextureOp: return InRange(value, D3DTOP_DISABLE, D3DTOP_MULTIPLYADD);
    // A selector up to TFACTOR (3), with or without the complement bit (0x10). 0x12, the
    // complemented texture, passes; 4, the specular colour, fails the selector limit; 0x20, alpha
    // replicate, fails the test for other bits.
    case ValueKind::TextureArg:
      return (value & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT)) == 0 && (value & D3DTA_SELECTMASK) <= D3DTA_TFACTOR;
    // Border addressing is numbered after CLAMP and is refused.
    case ValueKind::Address: return InRange(value, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP);
    case ValueKind::Filter: return InRange(value, D3DTEXF_POINT, D3DTEXF_ANISOTROPIC);
    // Unlike the other two filters, this one may be NONE (0), which turns mipmapping off.
    case ValueKind::MipFilter: return value <= D3DTEXF_ANISOTROPIC;
    // Only plain set numbers pass. Direct3D's flags for generated coordinates lie in the upper 16
    // bits and make the value too large.
    case ValueKind::TexCoordIndex: return value <= 7;
  }
  return false;
}

}  // namespace

// 0 is excluded because its table entry is a placeholder with a null name.
bool IsRenderState(uint32_t state) { return state >= 1 && state < kRenderStateCount; }

const char* RenderStateName(uint32_t state) { return IsRenderState(state) ? kRenderStates[state].name : nullptr; }

bool IsValidRenderStateValue(uint32_t state, uint32_t value) {
  // The range check must come first, as it guards the table index.
  return IsRenderState(state) && IsValid(kRenderStates[state].kind, value);
}

uint32_t DefaultRenderStateValue(uint32_t state, bool hasDepthBuffer) {
  if (!IsRenderState(state)) return 0;
  // Overrides the table, whose entry of 1 assumes a depth buffer.
  if (state == D3DRS_ZENABLE) return hasDepthBuffer ? 1 : 0;
  return kRenderStates[state].defaultValue;
}

bool IsStageState(uint32_t state) { return state >= 1 && state < kStageStateCount; }

const char* StageStateName(uint32_t state) { return IsStageState(state) ? kStageStates[state].name : nullptr; }

bool IsValidStageStateValue(uint32_t state, uint32_t value) {
  return IsStageState(state) && IsValid(kStageStates[state].kind, value);
}

uint32_t DefaultStageStateValue(uint32_t stage, uint32_t state) {
  if (!IsStageState(state)) return 0;
  if (stage == 0 && state == D3DTSS_COLOROP) return D3DTOP_MODULATE;
  // Alpha selects argument 1, which the table sets to the texture, so the diffuse alpha plays no
  // part by default.
  if (stage == 0 && state == D3DTSS_ALPHAOP) return D3DTOP_SELECTARG1;
  // Each stage starts with the coordinate set of its own number: stage 1 reads set 1.
  if (state == D3DTSS_TEXCOORDINDEX) return stage;
  return kStageStates[state].defaultValue;
}

bool IsTransformState(uint32_t state) { return state < kTransformCount; }

const char* TransformStateName(uint32_t state) { return IsTransformState(state) ? kTransformNames[state] : nullptr; }

}  // namespace platform::d3d8
