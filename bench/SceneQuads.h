#pragma once
// The hidden-object scene the renderer benchmarks draw: 400 alpha-blended, textured screen quads
// from 20 RGBA textures over a 1024 x 768 design, laid out the same way on every renderer.
#include <cstdint>
#include <vector>

namespace bench {

constexpr uint16_t kSceneWidth = 1024;
constexpr uint16_t kSceneHeight = 768;
constexpr uint32_t kSceneQuads = 400;
constexpr uint32_t kSceneTextures = 20;
constexpr uint16_t kSceneTextureSide = 64;

struct SceneQuad {
  float x0, y0, x1, y1;  // design pixels, top left to bottom right
  uint32_t texture;      // 0 to kSceneTextures - 1
  uint32_t color;        // ARGB vertex colour
};

// The first count quads of the layout (kSceneQuads unless a benchmark matches another scene).
inline std::vector<SceneQuad> SceneLayout(uint32_t count = kSceneQuads) {
  std::vector<SceneQuad> quads;
  for (uint32_t i = 0; i < count; ++i) {
    const float side = 48.0f + static_cast<float>(i % 5) * 24.0f;
    const float x = static_cast<float>((i * 137) % (kSceneWidth - 144));
    const float y = static_cast<float>((i * 241) % (kSceneHeight - 144));
    const uint32_t alpha = 128 + (i * 29) % 128;
    quads.push_back({x, y, x + side, y + side, i % kSceneTextures, (alpha << 24) | 0xFFFFFF});
  }
  return quads;
}

// Texture t: RGBA rows with a soft alpha edge, different colours per texture.
inline std::vector<uint8_t> SceneTexture(uint32_t t) {
  std::vector<uint8_t> pixels(size_t{kSceneTextureSide} * kSceneTextureSide * 4);
  for (uint32_t y = 0; y < kSceneTextureSide; ++y) {
    for (uint32_t x = 0; x < kSceneTextureSide; ++x) {
      uint8_t* p = &pixels[(size_t{y} * kSceneTextureSide + x) * 4];
      p[0] = static_cast<uint8_t>(t * 12 + x);
      p[1] = static_cast<uint8_t>(255 - t * 9 - y);
      p[2] = static_cast<uint8_t>((x ^ y) * 4);
      const uint32_t edge = x < y ? x : y;
      p[3] = static_cast<uint8_t>(edge < 8 ? edge * 32 : 255);
    }
  }
  return pixels;
}

}  // namespace bench
