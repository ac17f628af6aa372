/*
 * Translates a draw group's primitive kind into the OpenGL mode through a fixed switch.
 */
#include "Tarnel3D_GL/GLPrimitive.h"

#include "Tarnel3D/DrawGroup.h"

bool PrimitiveModeOf(int32_t kind, GLenum* mode) {
  switch (kind) {
    case kPrimitiveTriangleStrip:
      *mode = GL_TRIANGLE_STRIP;
      return true;
    case kPrimitiveTriangleList:
      *mode = GL_TRIANGLES;
      return true;
    case kPrimitiveTriangleFan:
      *mode = GL_TRIANGLE_FAN;
      return true;
    case kPrimitiveLineList:
      *mode = GL_LINES;
      return true;
    case kPrimitiveLineStrip:
      *mode = GL_LINE_STRIP;
      return true;
    case kPrimitivePointList:
      *mode = GL_POINTS;
      return true;
    // The output is left untouched here, so callers must test the result before using the mode.
    default:
      return false;
  }
}
