#pragma once
// A draw group of a mesh: a run of its triangles drawn with one material and up to two textures.
#include <cstddef>

class C3DTexture;

constexpr size_t kDrawGroupTextureSlots = 2;

struct DrawGroup {
  C3DTexture* textures[kDrawGroupTextureSlots];  // null for an empty slot; borrowed from the renderer
};
