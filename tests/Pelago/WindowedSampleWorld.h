#pragma once
// The game world loaded as the program loads it, over the sample's parameters and built data,
// drawing with one of the two renderers into a real window on the test display. The stores and
// the Direct3D module's device back end live here, so they outlast the world's use of them.
#include <memory>
#include <string>

#include "Pelago/PelagoWorld.h"
#include "TarnelUtils/UtilsParameters.h"
#include "platform/d3d8gl/GLBackend.h"
#include "support/RendererKind.h"

namespace pelago_test {

class WindowedSampleWorld {
 public:
  explicit WindowedSampleWorld(test::Renderer renderer) : m_renderer(renderer) {}
  // Gives the device layer its back end up again.
  ~WindowedSampleWorld();
  WindowedSampleWorld(const WindowedSampleWorld&) = delete;
  WindowedSampleWorld& operator=(const WindowedSampleWorld&) = delete;

  // Registers the renderer, hands over the stores and paths and runs the world's Load for a
  // window of width x height; false when any step fails.
  bool Load(CPelagoWorld* world, platform::HWND window, uint16_t width, uint16_t height);

 private:
  test::Renderer m_renderer;
  std::unique_ptr<platform::d3d8gl::GLBackend> m_backend;
  std::string m_engineText;
  std::string m_gameText;
  std::unique_ptr<CUtilsParameters> m_engineStore;
  std::unique_ptr<CUtilsParameters> m_gameStore;
};

}  // namespace pelago_test
