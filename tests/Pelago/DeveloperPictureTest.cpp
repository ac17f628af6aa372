// The sample's gallery played in developer mode as make run-dev starts it, as both renderers draw
// the whole frame in a real window on the test display: the overlay's line names the level over
// the scene and the collision view outlines the targets in the colours of their kinds; F2 takes
// both away. The pictures are kept and the two renderers' must match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr int32_t kGallery = 4;
constexpr uint32_t kSkipKey = platform::VK_F1 + 3;
constexpr uint32_t kCollisionKey = platform::VK_F1 + 1;
// The collision view's colours: targets that give points and targets that take them.
constexpr uint32_t kGainColour = 0xFF00FF00;
constexpr uint32_t kLossColour = 0xFFFF0000;
// The band at the top where the overlay's line stands.
constexpr int kLineBand = 40;

void Press(CPelagoWorld* world, uint32_t key) {
  for (const uint32_t message : {platform::WM_KEYDOWN, platform::WM_KEYUP}) {
    const platform::WindowMessage record{world->GetWorldData()->window, message, key, 0};
    world->OnMessage(&record);
  }
}

// The gallery in play once its targets had four seconds to show, then the next frame after F2.
std::vector<Picture> DrawGallery(Renderer renderer) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  const SampleDataCopy sample;
  PictureSession session(renderer);
  test::FixedTestWindow window(u"PelagoDeveloperPicture", u"Pelago developer", kWidth, kHeight);
  if (window.Handle() == nullptr) return pictures;
  PictureWorld world;
  CWorldData& data = *world.GetWorldData();
  if (!session.Load(&world, window.Handle(), kWidth, kHeight, sample)) {
    ADD_FAILURE() << "the world did not load";
    return pictures;
  }
  data.focus = 1;
  // As prefetch.params switches it on, with the overlay drawn.
  world.GameData()->DeveloperMode = world.GameData()->DeveloperOverlay = 1;
  world.GameData()->CurrentProfile = 0;
  EXPECT_EQ(world.NewGame(), RESULT_OK);
  EXPECT_EQ(world.RequestLevel(kGallery), RESULT_OK);
  // Through the loading and the help pages into play, and four seconds of it, each text skipped.
  int played = 0;
  for (int frame = 0; frame < 900 && played < 120; ++frame) {
    const int32_t state = world.m_ScreenState;
    if (state == kStateLevel) ++played;
    if (state == kStateLevelTextRunning || state == kStateInGamePopup || state == kStateObjective ||
        state == kStateHelp) {
      Press(&world, kSkipKey);
    }
    clock.counter += clock.frequency / 30;
    EXPECT_EQ(world.Frame(), RESULT_OK);
  }
  EXPECT_EQ(world.m_ScreenState, kStateLevel);
  EXPECT_EQ(world.m_CurrentLevel, kGallery);
  world.onRendered = [&] { pictures.push_back(test::ReadBackBuffer(renderer, &data, kWidth, kHeight)); };
  for (const bool collisionView : {true, false}) {
    if (!collisionView) Press(&world, kCollisionKey);
    clock.counter += clock.frequency / 30;
    EXPECT_EQ(world.Frame(), RESULT_OK);
  }
  world.onRendered = nullptr;
  world.Release();
  return pictures;
}

// The pixels below the line's band in the collision view's colours.
size_t Outlined(const Picture& picture) {
  size_t count = 0;
  for (size_t i = static_cast<size_t>(kLineBand) * kWidth; i < picture.size(); ++i) {
    count += NearRgb(picture[i], kGainColour, 24) || NearRgb(picture[i], kLossColour, 24) ? 1 : 0;
  }
  return count;
}

TEST(DeveloperPictureTest, TheGalleryShowsTheOverlayLineAndTheCollisionViewUntilF2) {
  std::vector<Picture> byRenderer[2];
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    byRenderer[r] = DrawGallery(renderers[r]);
    const std::vector<Picture>& p = byRenderer[r];
    ASSERT_EQ(p.size(), 2u);
    for (size_t k = 0; k < p.size(); ++k) {
      ASSERT_EQ(p[k].size(), size_t{kWidth} * kHeight);
      EXPECT_TRUE(test::SavePicture(std::string("pelago_developer_gallery_") + (k == 0 ? "collision" : "plain") +
                                        "_" + test::RendererName(renderers[r]),
                                    p[k], kWidth, kHeight));
    }
    // The outlines of the targets on show, in the colours of their kinds, only with the view on.
    const size_t outlined = Outlined(p[0]);
    EXPECT_GT(outlined, 100u);
    EXPECT_LT(Outlined(p[1]), outlined / 10);
    // The line's letters at the top, gone with the overlay.
    size_t lettered = 0;
    for (size_t i = 0; i < static_cast<size_t>(kLineBand) * kWidth; ++i) {
      lettered += NearRgb(p[0][i], p[1][i], 8) ? 0 : 1;
    }
    EXPECT_GT(lettered, 200u);
  }
  ASSERT_EQ(byRenderer[0].size(), byRenderer[1].size());
  // Lines are set half a pixel apart by the two renderers: a few hundredths of the pixels may differ.
  for (size_t k = 0; k < byRenderer[0].size(); ++k) {
    EXPECT_LT(DifferingPixels(byRenderer[0][k], byRenderer[1][k], 8), size_t{kWidth} * kHeight / 100) << k;
  }
}

}  // namespace
}  // namespace pelago_test
