#pragma once
// The game world as the drawing tests run it: on one of the two renderers, in a real window on
// the test display, loaded as the program loads it over the sample's parameters and a copy of
// the built data, with each finished picture handed to the test before it is shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Pelago/PelagoWorld.h"
#include "PngPicture.h"
#include "SampleWorld.h"
#include "support/RendererKind.h"

class CUtilsParameters;

namespace platform::d3d8gl {
class GLBackend;
}

namespace pelago_test {

using test::DifferingPixels;
using test::NearRgb;

class PictureWorld : public CPelagoWorld {
 public:
  void Render() override {
    CPelagoWorld::Render();
    if (onRendered) onRendered();
  }
  std::function<void()> onRendered;
};

// What the world borrows while it lives: the renderer's device back end and the parameter
// stores. Made before the world and ended after it.
class PictureSession {
 public:
  explicit PictureSession(test::Renderer renderer);
  ~PictureSession();
  PictureSession(const PictureSession&) = delete;
  PictureSession& operator=(const PictureSession&) = delete;

  // Registers the renderer on the world and loads it in the window; false when any step fails.
  bool Load(PictureWorld* world, platform::HWND window, uint16_t width, uint16_t height, const SampleDataCopy& data);

 private:
  test::Renderer m_renderer;
  std::unique_ptr<platform::d3d8gl::GLBackend> m_backend;
  std::string m_engineText;
  std::string m_gameText;
  std::unique_ptr<CUtilsParameters> m_engineStore;
  std::unique_ptr<CUtilsParameters> m_gameStore;
  std::u16string m_dataFolder;
  std::u16string m_archive;
};

}  // namespace pelago_test
