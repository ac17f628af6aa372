/*
 * Translates the Direct3D render states, material and lights of one draw into OpenGL
 * fixed-function state. ApplyRenderStates covers the per-fragment and raster states and hands fog
 * and points to helpers; ApplyLighting covers lights and material. Both read the device state and
 * the draw's shape and write straight to the current context, without remembering what they set
 * before. Small mapping functions turn Direct3D values into OpenGL ones, with a fallback for
 * values they do not list.
 */
#include "platform/d3d8gl/GLRenderStates.h"

#include <GL/glew.h>

#include <cstring>

namespace platform::d3d8gl {
namespace {

using namespace platform::d3d8;

// The comparison functions run in OpenGL's order from GL_NEVER.
GLenum CompareOf(uint32_t function) {
  // Direct3D counts from D3DCMP_NEVER = 1, so D3DCMP_LESSEQUAL (4) gives GL_NEVER + 3, which is
  // GL_LEQUAL. A value outside the range lets everything pass.
  return function >= D3DCMP_NEVER && function <= D3DCMP_ALWAYS ? GL_NEVER + (function - D3DCMP_NEVER) : GL_ALWAYS;
}

// Factors not listed, D3DBLEND_ONE among them, become GL_ONE.
GLenum BlendOf(uint32_t blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    default: return GL_ONE;
  }
}

// The names cross over: OpenGL's plain GL_INCR and GL_DECR stop at the limits, as Direct3D's SAT
// operations do, while Direct3D's plain INCR and DECR wrap. At 255 in an 8-bit stencil buffer
// GL_INCR stays at 255 and GL_INCR_WRAP goes to 0.
GLenum StencilOpOf(uint32_t operation) {
  switch (operation) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

// Float-valued render states are stored as the bits of the float in a 32-bit integer: 0x3F800000
// is 1.0. Copying the bytes reinterprets them, where a cast would convert the number.
float FloatOf(uint32_t bits) {
  float value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

void Enable(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

void ApplyFog(const DeviceState& state, const DrawShape& shape) {
  const uint32_t* rs = state.renderStates;
  // Per-pixel (table) fog takes precedence over vertex fog; both run on the eye distance, which
  // for a perspective projection is w: the W fog the caps report. Pre-transformed vertices hand
  // their w over as the fog coordinate.
  const uint32_t mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
  // Fog needs both the enable switch and a mode; with no mode in either state it stays off even
  // when enabled.
  const bool on = rs[D3DRS_FOGENABLE] != 0 && mode != D3DFOG_NONE;
  Enable(GL_FOG, on);
  // The remaining fog parameters have no effect while fog is off, so they keep their old values.
  if (!on) return;
  glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
  glFogi(GL_FOG_COORD_SRC, shape.pretransformed ? GL_FOG_COORD : GL_FRAGMENT_DEPTH);
  glFogf(GL_FOG_START, FloatOf(rs[D3DRS_FOGSTART]));
  glFogf(GL_FOG_END, FloatOf(rs[D3DRS_FOGEND]));
  glFogf(GL_FOG_DENSITY, FloatOf(rs[D3DRS_FOGDENSITY]));
  float color[4];
  ColorToFloats(rs[D3DRS_FOGCOLOR], color);
  glFogfv(GL_FOG_COLOR, color);
}

void ApplyPoints(const DeviceState& state, const DrawShape& shape) {
  const uint32_t* rs = state.renderStates;
  const float minimum = FloatOf(rs[D3DRS_POINTSIZE_MIN]);
  const float maximum = FloatOf(rs[D3DRS_POINTSIZE_MAX]);
  float size = FloatOf(rs[D3DRS_POINTSIZE]);
  if (rs[D3DRS_POINTSCALEENABLE] != 0) {
    // Scaled sizes are in units of the viewport's height.
    size *= static_cast<float>(state.viewport.Height);
    const float attenuation[3] = {FloatOf(rs[D3DRS_POINTSCALE_A]), FloatOf(rs[D3DRS_POINTSCALE_B]),
                                  FloatOf(rs[D3DRS_POINTSCALE_C])};
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
  } else {
    // The factors 1, 0, 0 make the falloff 1 at every distance. They must be set, because those of
    // an earlier scaled draw would still be in force.
    const float constant[3] = {1.0f, 0.0f, 0.0f};
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, constant);
  }
  // This clamps the size before the distance falloff; the two limits below make OpenGL clamp the
  // result again after it.
  glPointSize(size < minimum ? minimum : size > maximum ? maximum : size);
  glPointParameterf(GL_POINT_SIZE_MIN, minimum);
  glPointParameterf(GL_POINT_SIZE_MAX, maximum);
  const bool sprites = rs[D3DRS_POINTSPRITEENABLE] != 0;
  Enable(GL_POINT_SPRITE, sprites);
  // Sprite coordinates start at the picture's top: OpenGL's upper side on the window, its lower
  // side in the off-screen picture.
  glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, shape.topRowOnTop ? GL_UPPER_LEFT : GL_LOWER_LEFT);
  // Coordinate replacement is a setting of each texture unit, so it is switched on all of them,
  // and unit 0 is left active at the end.
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    glActiveTexture(GL_TEXTURE0 + stage);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, sprites ? GL_TRUE : GL_FALSE);
  }
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace

// For example, 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128 / 255 = 0.502. The array must
// have room for four floats.
void ColorToFloats(uint32_t color, float* rgba) {
  rgba[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
  rgba[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
  rgba[2] = static_cast<float>(color & 0xFF) / 255.0f;
  rgba[3] = static_cast<float>(color >> 24) / 255.0f;
}

// Each state is set on every call, also when it is switched off, so a draw does not depend on what
// an earlier draw or the presenter left behind.
void ApplyRenderStates(const DeviceState& state, const DrawShape& shape) {
  const uint32_t* rs = state.renderStates;
  Enable(GL_DEPTH_TEST, rs[D3DRS_ZENABLE] != 0);
  // OpenGL applies this mask to glClear too, as it does the stencil and colour masks below, so a
  // clear that follows is limited by the last draw's values.
  glDepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
  glDepthFunc(CompareOf(rs[D3DRS_ZFUNC]));

  Enable(GL_STENCIL_TEST, rs[D3DRS_STENCILENABLE] != 0);
  glStencilFunc(CompareOf(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF),
                rs[D3DRS_STENCILMASK]);
  glStencilOp(StencilOpOf(rs[D3DRS_STENCILFAIL]), StencilOpOf(rs[D3DRS_STENCILZFAIL]),
              StencilOpOf(rs[D3DRS_STENCILPASS]));
  glStencilMask(rs[D3DRS_STENCILWRITEMASK]);

  Enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
  glBlendFunc(BlendOf(rs[D3DRS_SRCBLEND]), BlendOf(rs[D3DRS_DESTBLEND]));
  Enable(GL_ALPHA_TEST, rs[D3DRS_ALPHATESTENABLE] != 0);
  // The reference is a byte, while OpenGL compares alpha as 0..1: 128 becomes 0.502.
  glAlphaFunc(CompareOf(rs[D3DRS_ALPHAFUNC]), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);

  // Direct3D's clockwise is clockwise as the picture shows; the back buffer is drawn upside
  // down, where that turns anticlockwise (the window's upper-left clip origin keeps the facing).
  const uint32_t cull = rs[D3DRS_CULLMODE];
  Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
  glFrontFace(GL_CCW);
  // With anticlockwise as the front, a triangle that is clockwise in the picture arrives as a
  // front face. D3DCULL_CW therefore drops GL_FRONT and D3DCULL_CCW drops GL_BACK.
  glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);

  glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
  glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  // A flat triangle takes the colour of its first vertex.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  Enable(GL_DITHER, rs[D3DRS_DITHERENABLE] != 0);
  const uint32_t write = rs[D3DRS_COLORWRITEENABLE];
  glColorMask((write & D3DCOLORWRITEENABLE_RED) != 0, (write & D3DCOLORWRITEENABLE_GREEN) != 0,
              (write & D3DCOLORWRITEENABLE_BLUE) != 0, (write & D3DCOLORWRITEENABLE_ALPHA) != 0);
  // Unlit specular is added after texturing when the vertices have it.
  Enable(GL_COLOR_SUM, rs[D3DRS_SPECULARENABLE] != 0 && shape.specular &&
                           (shape.pretransformed || rs[D3DRS_LIGHTING] == 0));
  ApplyFog(state, shape);
  ApplyPoints(state, shape);
}

// Sets up OpenGL's per-vertex lighting, or switches it off and returns, in which case lights and
// material keep their last values unused.
void ApplyLighting(const DeviceState& state, const DrawShape& shape) {
  const uint32_t* rs = state.renderStates;
  // Pre-transformed vertices are never lit.
  const bool lit = rs[D3DRS_LIGHTING] != 0 && !shape.pretransformed;
  Enable(GL_LIGHTING, lit);
  if (!lit) return;
  float color[4];
  ColorToFloats(rs[D3DRS_AMBIENT], color);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] != 0 ? GL_TRUE : GL_FALSE);
  // Keeps the highlights apart from the rest of the lit colour and adds them after texturing, so a
  // dark texture does not swallow them. This is the lit counterpart of the colour sum in
  // ApplyRenderStates.
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  Enable(GL_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != 0);
  // Without normals in the vertices the current normal applies to all of them. A zero normal makes
  // its product with each light direction 0, which leaves only the ambient and emissive parts.
  if (!shape.normal) glNormal3f(0.0f, 0.0f, 0.0f);

  const D3DMATERIAL8& material = state.material;
  const D3DCOLORVALUE black{0.0f, 0.0f, 0.0f, 0.0f};
  // Black switches the highlights off, as OpenGL has no separate switch for them in lighting.
  const D3DCOLORVALUE& specular = rs[D3DRS_SPECULARENABLE] != 0 ? material.Specular : black;
  // Each call reads four floats starting at r, so the colour's r, g, b and a must lie next to each
  // other in memory.
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &material.Ambient.r);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &material.Diffuse.r);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &specular.r);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &material.Emissive.r);
  // OpenGL accepts exponents from 0 to 128 only; one outside is an error that would leave the
  // previous material's value in place.
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.Power < 0.0f ? 0.0f : material.Power > 128.0f ? 128.0f : material.Power);

  // The vertex's diffuse colour can stand for one material colour (or ambient and diffuse both).
  const bool vertexColor = rs[D3DRS_COLORVERTEX] != 0 && shape.diffuse;
  const bool diffuse = vertexColor && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
  const bool ambient = vertexColor && rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
  const bool emissive = vertexColor && rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
  // OpenGL tracks one choice at a time, so diffuse and ambient win over emissive. GL_EMISSION is
  // also the value when nothing is tracked, where it does not matter because tracking is switched
  // off below.
  const GLenum tracked = diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE
                         : diffuse          ? GL_DIFFUSE
                         : ambient          ? GL_AMBIENT
                                            : GL_EMISSION;
  // The parameter is chosen before tracking is enabled, since enabling it copies the current
  // colour into that parameter at once.
  glColorMaterial(GL_FRONT_AND_BACK, tracked);
  Enable(GL_COLOR_MATERIAL, diffuse || ambient || emissive);

  for (uint32_t index = 0; index < kMaxLights; ++index) {
    const GLenum light = GL_LIGHT0 + index;
    Enable(light, state.lightEnabled[index]);
    if (!state.lightEnabled[index]) continue;
    const D3DLIGHT8& source = state.lights[index];
    glLightfv(light, GL_AMBIENT, &source.Ambient.r);
    glLightfv(light, GL_DIFFUSE, &source.Diffuse.r);
    glLightfv(light, GL_SPECULAR, &source.Specular.r);
    // A cutoff of 180 degrees makes the light shine in all directions, without a cone.
    glLightf(light, GL_SPOT_CUTOFF, 180.0f);
    // The fourth component tells the kinds apart: 0 makes the vector a direction, 1 a place. A
    // light travelling down, (0, -1, 0), is given as (0, 1, 0, 0).
    if (source.Type == D3DLIGHT_DIRECTIONAL) {
      // OpenGL points towards the light; Direct3D gives the way the light travels.
      const float position[4] = {-source.Direction.x, -source.Direction.y, -source.Direction.z, 0.0f};
      glLightfv(light, GL_POSITION, position);
      glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
      glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
      glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
    } else {
      const float position[4] = {source.Position.x, source.Position.y, source.Position.z, 1.0f};
      glLightfv(light, GL_POSITION, position);
      glLightf(light, GL_CONSTANT_ATTENUATION, source.Attenuation0);
      glLightf(light, GL_LINEAR_ATTENUATION, source.Attenuation1);
      glLightf(light, GL_QUADRATIC_ATTENUATION, source.Attenuation2);
    }
  }
}

}  // namespace platform::d3d8gl
