#pragma once
// The OpenGL renderer tests' fixture: a window on the test display, an engine world whose
// renderer is the OpenGL module, registered and selected as the program does, and helpers that
// build screen quads, read the back buffer in design pixels and save the picture as a PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_GL/3DEngine_GL.h"
#include "platform/window/WindowTypes.h"
#include "support/FixedTestWindow.h"

namespace test {

class GLScene {
 public:
  // Loads the world on a fixed window of the design size; ok tells whether all went well.
  explicit GLScene(uint16_t width = 128, uint16_t height = 96);
  // Releases the world; the window goes with testWindow.
  ~GLScene();
  GLScene(const GLScene&) = delete;
  GLScene& operator=(const GLScene&) = delete;

  CWorldData& Data() { return *world.GetWorldData(); }
  C3DEngineGL* Engine() { return static_cast<C3DEngineGL*>(world.m_p3DEngine); }
  const GLContext* Context() { return Engine()->GetContext(); }

  // 0xRRGGBB of the back buffer at design pixel (x, y), from the top left (window pixels while
  // the window has the design size).
  uint32_t Pixel(int32_t x, int32_t y) const;
  // The whole back buffer, rows from the top, 3 bytes a pixel.
  std::vector<uint8_t> Picture() const;
  // Writes the back buffer to pictures/NAME.png under the build folder.
  void Save(const std::string& name) const;

  // A two-triangle screen quad from (x0, y0) to (x1, y1) in design pixels, corners coloured
  // top-left, top-right, bottom-right, bottom-left, with UV (0, 0) at the top left and (1, 1) at
  // the bottom right; unlocked with the commit given.
  C3DObject* ScreenQuad(float x0, float y0, float x1, float y1, const uint32_t colors[4], uint32_t renderFlags,
                        uint32_t commit = 0);
  C3DObject* ScreenQuad(float x0, float y0, float x1, float y1, uint32_t color, uint32_t renderFlags,
                        uint32_t commit = 0);

  // Declared before the world, so the world goes first.
  FixedTestWindow testWindow;
  CWorld world;
  platform::HWND window;
  uint16_t width;
  uint16_t height;
  bool ok = false;
};

// A quad's geometry in any layout: vertices 0 to 3 at the corners, one triangle-list group of
// six indices.
void FillQuad(C3DObject* mesh, const float corners[4][3], const uint32_t colors[4], uint32_t commit);

}  // namespace test
