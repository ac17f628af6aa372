/*
 * Turns one Direct3D draw call into one OpenGL draw from client memory. Draw finds the vertices
 * and indices the call reaches, sets transforms, lighting, render states and texture stages from
 * the device state, and then points the arrays at the data. Vertices already in screen space are
 * first converted into scratch_, which grows as needed and is reused by later draws. OpenGL keeps
 * its state between draws, so the helpers set both the used and the unused case each time.
 */
#include "platform/d3d8gl/GLDraw.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>

#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DIndexBuffer8.h"
#include "platform/d3d8/IDirect3DVertexBuffer8.h"
#include "platform/d3d8/VertexFormat.h"
#include "platform/d3d8gl/GLRenderStates.h"
#include "platform/d3d8gl/GLStages.h"

namespace platform::d3d8gl {
namespace {

using namespace platform::d3d8;

// x, y, z, w and the fog coordinate, 20 bytes in all. Reserve, the conversion loop and the array
// strides must agree on this layout.
constexpr uint32_t kScratchFloats = 5;

GLenum ModeOf(uint32_t type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

// Row vectors, as Direct3D multiplies: a x b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX product{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      // The flat array holds rows one after another, so m[row * 4 + column] is an element. With
      // row vectors the left matrix is applied first.
      for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + column];
      product.m[row * 4 + column] = sum;
    }
  }
  return product;
}

// Direct3D's clip space into OpenGL's: z' = 2z - w keeps exactly 0 <= z <= w; y turns over, as
// the back buffer's rows are kept top row first (on the window, the upper-left clip origin turns
// the picture back up); and a shift by half a pixel (right and down) puts pixel centres where
// Direct3D samples them.
D3DMATRIX ClipAdjustment(const D3DVIEWPORT8& viewport) {
  // Translation sits in the last row and is multiplied by w, so it survives the perspective
  // divide. Clip space is 2 units wide, so 1 / Width is half a pixel: 1 / 640 on a 640-pixel
  // viewport. For depth, z = 0 gives -w and z = w gives w.
  D3DMATRIX adjust{};
  adjust.m[0] = 1.0f;
  adjust.m[5] = -1.0f;
  adjust.m[10] = 2.0f;
  adjust.m[12] = 1.0f / static_cast<float>(viewport.Width);
  adjust.m[13] = 1.0f / static_cast<float>(viewport.Height);
  adjust.m[14] = -1.0f;
  adjust.m[15] = 1.0f;
  return adjust;
}

// Copies the bytes because a vertex offset and stride need not leave the float aligned.
float ReadFloat(const uint8_t* at) {
  float value;
  memcpy(&value, at, sizeof value);
  return value;
}

struct Vertices {
  const uint8_t* first;  // vertex 0 of the draw's numbering
  uint32_t stride;
  uint64_t count;        // vertices from `first` that the draw reaches
};

// The pointers refer to the caller's memory, which OpenGL reads during the draw call itself, so
// the storage and scratch_ must not move before then. Converted positions keep the stream's vertex
// numbering, which lets the other fields still be read from the stream.
void SetArrays(const VertexLayout& layout, const Vertices& vertices, const float* converted, const DeviceState& state,
               uint32_t stages) {
  const GLsizei stride = static_cast<GLsizei>(vertices.stride);
  glEnableClientState(GL_VERTEX_ARRAY);
  if (converted != nullptr) {
    glVertexPointer(4, GL_FLOAT, kScratchFloats * sizeof(float), converted);
    glEnableClientState(GL_FOG_COORD_ARRAY);
    glFogCoordPointer(GL_FLOAT, kScratchFloats * sizeof(float), converted + 4);
  } else {
    glVertexPointer(3, GL_FLOAT, stride, vertices.first + layout.position);
    glDisableClientState(GL_FOG_COORD_ARRAY);
  }
  if (layout.normal != kNoField) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, vertices.first + layout.normal);
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  if (layout.diffuse != kNoField) {
    glEnableClientState(GL_COLOR_ARRAY);
    // A Direct3D colour 0xAARRGGBB lies in little-endian memory as B, G, R, A, which is the order
    // GL_BGRA reads.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, vertices.first + layout.diffuse);
  } else {
    // Without a diffuse colour a vertex is opaque white.
    glDisableClientState(GL_COLOR_ARRAY);
    // Set for each such draw, because drawing from a colour array leaves OpenGL's current colour
    // undefined.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
  if (layout.specular != kNoField) {
    glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, vertices.first + layout.specular);
  } else {
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    glSecondaryColor3f(0.0f, 0.0f, 0.0f);
  }
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    glClientActiveTexture(GL_TEXTURE0 + stage);
    // The low 16 bits choose the coordinate set and the high bits hold flags: 0x00010001 selects
    // set 1. Two stages may share one set.
    const uint32_t set = state.stageStates[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    if (stage < stages && set < layout.textureCoordinateSets) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, stride, vertices.first + layout.textureCoordinates[set]);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      // A stage that is unused, or whose set the vertices lack, gets one constant coordinate
      // instead of reading past the vertex fields.
      glMultiTexCoord4f(GL_TEXTURE0 + stage, 0.0f, 0.0f, 0.0f, 1.0f);
    }
  }
  glClientActiveTexture(GL_TEXTURE0);
}

// Leaves only the view matrix in the modelview; Draw multiplies the world matrix in after the
// lighting is set.
void SetTransforms(const DeviceState& state, const GLBackBuffer& target) {
  const D3DVIEWPORT8& viewport = state.viewport;
  glViewport(static_cast<GLint>(viewport.X), target.RowOf(viewport.Y, viewport.Height),
             static_cast<GLsizei>(viewport.Width), static_cast<GLsizei>(viewport.Height));
  glDepthRange(viewport.MinZ, viewport.MaxZ);
  glMatrixMode(GL_PROJECTION);
  // OpenGL's column-major load of a row-vector matrix is its transpose: the same transform.
  const D3DMATRIX projection = Multiply(state.transforms[D3DTS_PROJECTION], ClipAdjustment(viewport));
  glLoadMatrixf(projection.m);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(state.transforms[D3DTS_VIEW].m);
}

}  // namespace

GLDraw::~GLDraw() { free(scratch_); }

bool GLDraw::Reserve(uint64_t count) {
  if (count <= capacity_) return true;
  // Refuses a count whose size in bytes would wrap around and yield too small a block. If realloc
  // fails, the old block and capacity_ remain valid.
  if (count > UINT64_MAX / (kScratchFloats * sizeof(float))) return false;
  void* larger = realloc(scratch_, count * kScratchFloats * sizeof(float));
  if (larger == nullptr) return false;
  scratch_ = static_cast<float*>(larger);
  capacity_ = count;
  return true;
}

// The order matters: the matrices precede lighting, and ApplyStages must run before SetArrays,
// which needs its stage count.
HRESULT GLDraw::Draw(const Call& call, GLTextureCache& textures, const GLBackBuffer& target, bool multiplyAdd) {
  const DeviceState& state = call.device->State();
  VertexLayout layout{};
  if (!DescribeVertexFormat(state.vertexShader, &layout)) return D3DERR_INVALIDCALL;
  const D3DPRIMITIVETYPE type = static_cast<D3DPRIMITIVETYPE>(call.args[0]);
  Vertices vertices{};
  const uint8_t* indices = nullptr;
  uint32_t indexSize = 0;
  uint64_t elementCount = 0;
  switch (call.kind) {
    case CallKind::DrawPrimitive:
      elementCount = PrimitiveVertexCount(type, call.args[2]);
      // The start vertex is folded into the pointer, so the OpenGL draw begins at 0. Widening to
      // 64 bits first keeps the product from wrapping.
      vertices = {state.streamSource->Storage().Data() + uint64_t{call.args[1]} * state.streamStride,
                  state.streamStride, elementCount};
      break;
    case CallKind::DrawPrimitiveUP:
      elementCount = PrimitiveVertexCount(type, call.args[1]);
      vertices = {static_cast<const uint8_t*>(call.data), call.args[2], elementCount};
      break;
    case CallKind::DrawIndexedPrimitive: {
      elementCount = PrimitiveVertexCount(type, call.args[4]);
      indexSize = state.indices->IndexSize();
      indices = state.indices->Storage().Data() + uint64_t{call.args[3]} * indexSize;
      // The highest index tells how many vertices to convert when they are pre-transformed:
      // indices 0, 7, 3 need 8. Indices count from the base vertex, where `first` points.
      uint64_t highest = 0;
      for (uint64_t i = 0; i < elementCount; ++i) {
        const uint8_t* at = indices + i * indexSize;
        // Built from single bytes, lowest first, so alignment does not matter: 0x34, 0x12 gives
        // 0x1234. The top byte is widened to unsigned before its shift, which could otherwise
        // overflow a signed int.
        const uint32_t index = indexSize == 4 ? at[0] | at[1] << 8 | at[2] << 16 | uint32_t{at[3]} << 24
                                              : static_cast<uint32_t>(at[0] | at[1] << 8);
        if (index > highest) highest = index;
      }
      vertices = {state.streamSource->Storage().Data() + uint64_t{state.baseVertexIndex} * state.streamStride,
                  state.streamStride, elementCount != 0 ? highest + 1 : 0};
      break;
    }
    default: return D3DERR_INVALIDCALL;
  }
  if (elementCount == 0) return D3D_OK;

  // Sixteen bytes are four floats, x, y, z and rhw; an untransformed position has only three.
  const bool pretransformed = layout.positionSize == 16;
  const DrawShape shape{pretransformed, layout.diffuse != kNoField, layout.specular != kNoField,
                        layout.normal != kNoField, target.OnWindow()};
  const float* converted = nullptr;
  if (pretransformed) {
    if (!Reserve(vertices.count)) return D3DERR_OUTOFMEMORY;
    // Screen pixels to clip coordinates over the whole target, pixel centres shifted as for
    // transformed vertices; w = 1 / rhw keeps perspective-correct interpolation, and a
    // reciprocal w of 0 is drawn as 1.
    const float width = static_cast<float>(target.Width());
    const float height = static_cast<float>(target.Height());
    for (uint64_t v = 0; v < vertices.count; ++v) {
      const uint8_t* at = vertices.first + v * vertices.stride + layout.position;
      const float rhw = ReadFloat(at + 12);
      const float w = rhw != 0.0f ? 1.0f / rhw : 1.0f;
      float* out = scratch_ + v * kScratchFloats;
      // On a 640-pixel target x = 0 becomes 1 / 640 - 1, which the viewport maps to 0.5, the
      // centre of the first pixel. Multiplying by w cancels OpenGL's later divide.
      out[0] = ((ReadFloat(at) + 0.5f) * 2.0f / width - 1.0f) * w;
      out[1] = ((ReadFloat(at + 4) + 0.5f) * 2.0f / height - 1.0f) * w;
      out[2] = (ReadFloat(at + 8) * 2.0f - 1.0f) * w;
      out[3] = w;
      out[4] = w;
    }
    converted = scratch_;
    // The positions count pixels from the target's corner, not the viewport's, so the OpenGL
    // viewport covers the whole target. Depth range 0 to 1 gives back the z that was stored.
    glViewport(0, 0, static_cast<GLsizei>(target.Width()), static_cast<GLsizei>(target.Height()));
    glDepthRange(0.0, 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  } else {
    SetTransforms(state, target);
  }
  // OpenGL transforms a light by the modelview current when the light is given. Lights are in
  // world space, so they must be set while it holds the view alone, before the world matrix is
  // multiplied in.
  ApplyLighting(state, shape);
  if (!pretransformed) glMultMatrixf(state.transforms[D3DTS_WORLD].m);
  ApplyRenderStates(state, shape);
  // Nothing is drawn outside the viewport.
  const D3DVIEWPORT8& viewport = state.viewport;
  glEnable(GL_SCISSOR_TEST);
  // For pre-transformed vertices this is the only limit, as their OpenGL viewport spans the
  // target.
  glScissor(static_cast<GLint>(viewport.X), target.RowOf(viewport.Y, viewport.Height),
            static_cast<GLsizei>(viewport.Width), static_cast<GLsizei>(viewport.Height));
  const uint32_t stages = ApplyStages(state, textures, multiplyAdd);
  SetArrays(layout, vertices, converted, state, stages);
  if (indices != nullptr) {
    glDrawElements(ModeOf(type), static_cast<GLsizei>(elementCount),
                   indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indices);
  } else {
    glDrawArrays(ModeOf(type), 0, static_cast<GLsizei>(elementCount));
  }
  return D3D_OK;
}

}  // namespace platform::d3d8gl
