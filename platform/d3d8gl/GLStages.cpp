/*
 * Programs one OpenGL texture unit for each Direct3D texture stage, walking the stages in order
 * until the first disabled one. For an enabled stage, ApplyStages binds the texture through the
 * cache, sets its filters and wrapping, and then calls Combine twice, once for colour and once for
 * alpha. The helpers translate single arguments, filters and address modes.
 */
#include "platform/d3d8gl/GLStages.h"

#include <GL/glew.h>

#include "platform/d3d8gl/GLRenderStates.h"

namespace platform::d3d8gl {
namespace {

using namespace platform::d3d8;

// The mask strips modifier bits such as complement, which OperandOf handles. Everything else reads
// the previous unit's result, which on unit 0 is the primary colour, just as Direct3D's current
// colour is the diffuse one at stage 0.
GLenum SourceOf(uint32_t argument) {
  switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return GL_PREVIOUS;
  }
}

GLenum OperandOf(uint32_t argument, bool alpha) {
  const bool complement = (argument & D3DTA_COMPLEMENT) != 0;
  if (alpha) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One half (colour or alpha) of a unit's combiner. Direct3D's argument 0 is the addend of
// "multiply-add", which the ATI combiner takes as its source 1: s0 * s2 + s1.
void Combine(uint32_t op, const uint32_t* args, bool alpha, bool multiplyAdd) {
  const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
  constexpr GLenum kSources[2][3] = {{GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB},
                                     {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA}};
  constexpr GLenum kOperands[2][3] = {{GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
                                      {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}};
  const GLenum* sources = kSources[alpha ? 1 : 0];
  const GLenum* operands = kOperands[alpha ? 1 : 0];
  // args: argument 0, 1, 2 in Direct3D's numbering.
  uint32_t take[3] = {args[1], args[2], args[0]};
  // Modulate multiplies the first two sources, arguments 1 and 2. It is also the result for
  // operations not listed below.
  GLenum mode = GL_MODULATE;
  switch (op) {
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
    case D3DTOP_MULTIPLYADD:
      if (multiplyAdd) {
        // Direct3D computes argument 0 + argument 1 * argument 2, so argument 0 has to move to
        // source 1. With 0.25, 0.5 and 0.5 the result is 0.5 * 0.5 + 0.25 = 0.5.
        mode = GL_MODULATE_ADD_ATI;
        take[0] = args[1];
        take[1] = args[0];
        take[2] = args[2];
      }
      break;
    case D3DTOP_DISABLE:
      // Alpha "disable" under an enabled colour operation passes the alpha on unchanged.
      mode = GL_REPLACE;
      take[0] = D3DTA_CURRENT;
      break;
    default: break;
  }
  glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
  // The scale stays with the unit, so it must go back to 1 for operations that do not double.
  glTexEnvf(GL_TEXTURE_ENV, scale, op == D3DTOP_MODULATE2X ? 2.0f : 1.0f);
  for (int i = 0; i < 3; ++i) {
    glTexEnvi(GL_TEXTURE_ENV, sources[i], static_cast<GLint>(SourceOf(take[i])));
    glTexEnvi(GL_TEXTURE_ENV, operands[i], static_cast<GLint>(OperandOf(take[i], alpha)));
  }
}

GLint FilterOf(uint32_t filter) { return filter == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR; }

// A filter that reads mip levels is chosen only when there are at least two and the stage asks for
// them; otherwise the one for level 0 alone is used.
GLint MinifyOf(uint32_t filter, uint32_t mip, uint32_t levels) {
  const bool nearest = filter == D3DTEXF_POINT;
  if (mip == D3DTEXF_NONE || levels < 2) return nearest ? GL_NEAREST : GL_LINEAR;
  // An anisotropic mip filter is stored as linear by the layer.
  if (mip == D3DTEXF_POINT) return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
  return nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
}

GLint AddressOf(uint32_t address) { return address == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

}  // namespace

uint32_t ApplyStages(const DeviceState& state, GLTextureCache& textures, bool multiplyAdd) {
  float factor[4];
  ColorToFloats(state.renderStates[D3DRS_TEXTUREFACTOR], factor);
  uint32_t enabled = 0;
  bool on = true;
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    const uint32_t* ss = state.stageStates[stage];
    // Once off, it stays off: a later stage is disabled whatever its own operation says.
    on = on && ss[D3DTSS_COLOROP] != D3DTOP_DISABLE;
    glActiveTexture(GL_TEXTURE0 + stage);
    if (!on) {
      glDisable(GL_TEXTURE_2D);
      continue;
    }
    ++enabled;
    // This is needed for a stage without a texture too, because OpenGL skips the combiner of a
    // unit that has no texture target enabled.
    glEnable(GL_TEXTURE_2D);
    // The bind must come before the filter and wrap calls, which change the texture bound to the
    // active unit.
    const uint32_t levels = textures.Bind(state.textures[stage]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(ss[D3DTSS_MAGFILTER]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    MinifyOf(ss[D3DTSS_MINFILTER], ss[D3DTSS_MIPFILTER], state.textures[stage] ? levels : 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressOf(ss[D3DTSS_ADDRESSU]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressOf(ss[D3DTSS_ADDRESSV]));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // The constant colour belongs to the unit, so the one texture factor is repeated on each.
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    // Combine expects the arguments in the order 0, 1, 2.
    const uint32_t colorArgs[3] = {ss[D3DTSS_COLORARG0], ss[D3DTSS_COLORARG1], ss[D3DTSS_COLORARG2]};
    const uint32_t alphaArgs[3] = {ss[D3DTSS_ALPHAARG0], ss[D3DTSS_ALPHAARG1], ss[D3DTSS_ALPHAARG2]};
    Combine(ss[D3DTSS_COLOROP], colorArgs, false, multiplyAdd);
    Combine(ss[D3DTSS_ALPHAOP], alphaArgs, true, multiplyAdd);
  }
  glActiveTexture(GL_TEXTURE0);
  return enabled;
}

}  // namespace platform::d3d8gl
