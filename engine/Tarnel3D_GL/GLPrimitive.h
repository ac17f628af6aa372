#pragma once
// The OpenGL modes of the draw groups' primitive kinds.
#include <GL/glew.h>

#include <cstdint>

// False for a kind that is not one of the six.
bool PrimitiveModeOf(int32_t kind, GLenum* mode);
