#pragma once
// The back buffer of a world's renderer as drawn so far in this frame, read the way each
// renderer's own screen copy reads it: glReadPixels for the OpenGL module, the lockable render
// target of the Direct3D device for the Direct3D 8.1 module.
#include <cstdint>
#include <vector>

#include "support/RendererKind.h"

struct CWorldData;

namespace test {

// width x height pixels 0xRRGGBB, top row first; empty when the Direct3D device gives no picture.
std::vector<uint32_t> ReadBackBuffer(Renderer renderer, const CWorldData* world, uint16_t width, uint16_t height);

}  // namespace test
