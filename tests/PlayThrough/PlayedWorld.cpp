/*
 * Draws the frame first, then copies the back buffer once for each request.
 */
#include "PlayedWorld.h"

#include "BackBufferPicture.h"

namespace play_test {

void PlayedWorld::Render() {
  CPelagoWorld::Render();
  if (!pictureWanted) return;
  pictureWanted = false;
  picture = test::ReadBackBuffer(m_renderer, GetWorldData(), m_width, m_height);
}

}  // namespace play_test
