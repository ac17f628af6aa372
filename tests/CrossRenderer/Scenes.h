#pragma once
// The scenes both renderers define alike, written once against the abstract renderer: each makes
// its meshes and textures in a loaded world and draws them inside the frame, and names the pixel
// values it must show. Textures are smooth or magnified and edges stay clear of the probes, so
// the two renderers' pixel-centre conventions do not decide the result. Every mesh records its
// render states (kRenderStates): without them a Direct3D mesh draws with whatever state the
// device holds, where the OpenGL one sets its own.
#include <cstdint>
#include <string>
#include <vector>

#include "RendererScene.h"

namespace test {

// The design pixel (x, y) from the top left must show 0xRRGGBB within a few levels a channel.
struct Probe {
  int32_t x, y;
  uint32_t rgb;
  const char* what;
};

struct SceneDescription {
  std::string name;
  uint32_t clearColor;
  // Makes and draws the scene; called between the renderer's BeginScene and the read-back.
  void (*draw)(RendererScene& scene);
  std::vector<Probe> probes;
};

const std::vector<SceneDescription>& Scenes();

// Each channel of a and b within `tolerance` levels.
bool Near(uint32_t a, uint32_t b, uint32_t tolerance);

}  // namespace test
