#pragma once
// A world on one of the two renderers, loaded as the program loads it (module registered and
// selected) on a fixed window of the design size on the test display: the OpenGL module, or the
// Direct3D 8.1 module over the device layer's OpenGL back end. Scenes are written once against
// the abstract renderer and read back as pictures of the same form on both.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/WindowTypes.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace platform::d3d8gl {
class GLBackend;
}

namespace test {

class RendererScene {
 public:
  explicit RendererScene(Renderer renderer, uint16_t width = 128, uint16_t height = 96);
  // Releases the world, then the device layer's back end; the window goes with testWindow.
  ~RendererScene();
  RendererScene(const RendererScene&) = delete;
  RendererScene& operator=(const RendererScene&) = delete;

  CWorldData& Data() { return *world.GetWorldData(); }
  C3DEngine* Engine() { return world.m_p3DEngine; }

  // The back buffer as drawn so far in this frame, 0xRRGGBB, top row first, design pixels.
  std::vector<uint32_t> Picture() const;
  // Writes a picture to pictures/NAME_gl.png or pictures/NAME_dx81.png under the build folder.
  void Save(const std::string& name, const std::vector<uint32_t>& picture) const;

  // A two-triangle screen quad from (x0, y0) to (x1, y1) in design pixels, corners coloured
  // top-left, top-right, bottom-right, bottom-left, with UV (0, 0) at the top left and (u, v) at
  // the bottom right.
  C3DObject* ScreenQuad(float x0, float y0, float x1, float y1, const uint32_t colors[4], uint32_t renderFlags,
                        float u = 1.0f, float v = 1.0f);
  C3DObject* ScreenQuad(float x0, float y0, float x1, float y1, uint32_t color, uint32_t renderFlags);
  // A quad of any layout at the corners given (each x, y, z), UV as ScreenQuad.
  C3DObject* Quad(uint32_t layout, const float corners[4][3], const uint32_t colors[4], uint32_t renderFlags,
                  float u = 1.0f, float v = 1.0f);

  const Renderer renderer;
  // Declared before the world, so the world goes first.
  FixedTestWindow testWindow;
  CWorld world;
  platform::HWND window;
  const uint16_t width;
  const uint16_t height;
  bool ok = false;

 private:
  std::unique_ptr<platform::d3d8gl::GLBackend> backend_;
};

}  // namespace test
