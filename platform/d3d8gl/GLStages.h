#pragma once
// The texture stages of a draw on OpenGL's fixed-function units: each enabled stage is one unit
// combining its arguments (GL_COMBINE), with its texture or, without one, opaque white.
#include <cstdint>

#include "platform/d3d8/DeviceState.h"
#include "platform/d3d8gl/GLTextureCache.h"

namespace platform::d3d8gl {

// Returns the number of enabled stages (those before the first whose colour operation is
// "disable"); the units after them are switched off. multiplyAdd: the context can carry out
// "multiply-add" (GL_ATI_texture_env_combine3); without it the stage modulates.
uint32_t ApplyStages(const d3d8::DeviceState& state, GLTextureCache& textures, bool multiplyAdd);

}  // namespace platform::d3d8gl
