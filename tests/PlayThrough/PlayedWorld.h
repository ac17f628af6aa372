#pragma once
// The program's own game world with one addition for the test: a picture of the back buffer,
// when one is asked for, taken once the frame is drawn and before it is shown.
#include <cstdint>
#include <vector>

#include "Pelago/PelagoWorld.h"
#include "support/RendererKind.h"

namespace play_test {

class PlayedWorld : public CPelagoWorld {
 public:
  PlayedWorld(test::Renderer renderer, uint16_t width, uint16_t height)
      : m_renderer(renderer), m_width(width), m_height(height) {}

  void Render() override;

  // The next drawn frame is kept in picture.
  bool pictureWanted = false;
  std::vector<uint32_t> picture;

 private:
  const test::Renderer m_renderer;
  const uint16_t m_width, m_height;
};

}  // namespace play_test
