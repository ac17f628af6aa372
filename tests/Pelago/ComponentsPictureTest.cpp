// The star picture, the scene borders and the flashlight as both renderers draw them in a real
// window of the design size on the test display, from the built sample data. Each
// picture is kept as a PNG; the two renderers' pictures must match.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BackBufferPicture.h"
#include "Menus/DialogFrame.h"
#include "Pelago/Borders.h"
#include "Pelago/Flashlight.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/Stars.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kWhite = 0xFFFFFFFF;

uint32_t At(const Picture& picture, int x, int y) { return picture[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF; }

size_t PixelsOff(const Picture& a, const Picture& b) {
  size_t off = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) off += NearRgb(a[i], b[i], 2) ? 0 : 1;
  return off + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The sample's world loaded on the renderer, drawing nothing of its own; each scene draws its
// parts over the cleared screen and the picture is taken after it.
std::vector<Picture> Draw(Renderer renderer, uint32_t clearColor,
                          const std::vector<std::function<void(PictureWorld&)>>& scenes) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  PictureSession session(renderer);
  const SampleDataCopy sample;
  test::FixedTestWindow window(u"PelagoComponentsPicture", u"Pelago components", kWidth, kHeight);
  if (window.Handle() == nullptr) return pictures;
  PictureWorld world;
  CWorldData& data = *world.GetWorldData();
  const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
  EXPECT_TRUE(loaded);
  if (loaded) {
    data.focus = 1;
    data.clearColor = clearColor;
    world.m_ScreenState = kStateNone;
    for (const auto& scene : scenes) {
      Picture last;
      world.onRendered = [&] {
        scene(world);
        last = test::ReadBackBuffer(renderer, &data, kWidth, kHeight);
      };
      clock.counter += clock.frequency / 30;
      EXPECT_EQ(world.Frame(), RESULT_OK);
      pictures.push_back(last);
    }
  }
  world.Release();
  return pictures;
}

// Both renderers' pictures, kept, compared with each other, and handed to check one by one.
void DrawOnBoth(const char* name, uint32_t clearColor, const std::vector<std::function<void(PictureWorld&)>>& scenes,
                const std::function<void(const std::vector<Picture>&)>& check) {
  std::vector<Picture> byRenderer[2];
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    byRenderer[r] = Draw(renderers[r], clearColor, scenes);
    ASSERT_EQ(byRenderer[r].size(), scenes.size());
    for (size_t k = 0; k < scenes.size(); ++k) {
      ASSERT_EQ(byRenderer[r][k].size(), size_t{kWidth} * kHeight);
      EXPECT_TRUE(test::SavePicture(std::string("pelago_") + name + "_" + std::to_string(k) + "_" +
                                        test::RendererName(renderers[r]),
                                    byRenderer[r][k], kWidth, kHeight));
    }
    check(byRenderer[r]);
  }
  for (size_t k = 0; k < scenes.size(); ++k) {
    EXPECT_LT(PixelsOff(byRenderer[0][k], byRenderer[1][k]), size_t{kWidth} * kHeight / 200) << name << " " << k;
  }
}

TEST(ComponentsPictureTest, TheBigStarShowsOnlyTheStarQuarterOfItsPicture) {
  const auto bigStar = [](PictureWorld& world) {
    // As the levels draw it on their star help page.
    C3DObject* star = world.m_pStars->GetQuad();
    star->Identity();
    star->SetPosition({512.0f, 384.0f, 0.0f});
    star->Scale(3.0f * world.GameData()->LayoutFactor[2]);
    star->SetColor(kWhite);
    star->Render();
  };
  DrawOnBoth("big_star", kGrey, {bigStar}, [](const std::vector<Picture>& pictures) {
    const Picture& picture = pictures[0];
    // 40 units at three times: 120 pixels about the middle, the star's heart a little low.
    EXPECT_TRUE(NearRgb(At(picture, 512, 390), 0xFFF0A0, 40)) << std::hex << At(picture, 512, 390);
    EXPECT_TRUE(NearRgb(At(picture, 448, 320), 0x808080, 2)) << "the quad is larger than its place";
    size_t quarters = 0;
    for (uint32_t pixel : picture) {
      for (uint32_t flat : {0xD02020u, 0x20B040u, 0x2040D0u}) quarters += NearRgb(pixel, flat, 24) ? 1 : 0;
    }
    EXPECT_EQ(quarters, 0u) << "another quarter of the picture shows";
  });
}

TEST(ComponentsPictureTest, TheStarsOutlineFramesItsQuadInBlueUntilItIsCollected) {
  // The harbour's star 0 on its background at (300, 300), unturned, in the search; the star's
  // flags decide whether its outline shows.
  const auto starWith = [](uint32_t flags, bool drawStar) {
    return [flags, drawStar](PictureWorld& world) {
      CScreenLayeredLevelBase* harbour = world.m_ppLevels[0];
      ASSERT_NE(harbour->m_pStars, nullptr);
      harbour->m_State = 1;
      harbour->m_CurrentStar = 0;
      harbour->m_StarRotation = 0.0f;
      harbour->m_pStars[0] = StarRecord{300.0f, 300.0f, 0.0f, flags, 1.0f, 0};
      world.GameData()->SceneMatrix = kIdentityMatrix;
      if (drawStar) harbour->DrawStar(0, false, 0.0f);
      harbour->DrawStarOutline(0, false, 0.0f);
    };
  };
  const uint32_t shown = kElementVisible | kElementActive;
  DrawOnBoth("star_outline", kGrey, {starWith(shown, true), starWith(shown | kElementPendingToggle, false)},
             [](const std::vector<Picture>& pictures) {
               // Blue pixels near the point: a line lands on one of the rows or columns beside it.
               const auto blueNear = [](const Picture& picture, int x, int y) {
                 for (int dy = -2; dy <= 2; ++dy) {
                   for (int dx = -2; dx <= 2; ++dx) {
                     if (NearRgb(At(picture, x + dx, y + dy), 0x0000FF, 8)) return true;
                   }
                 }
                 return false;
               };
               // The 40-unit quad's four sides about the star, and its heart in the star's colours.
               for (const auto& [x, y] : {std::pair{300, 280}, std::pair{300, 320}, std::pair{280, 300},
                                          std::pair{320, 300}}) {
                 EXPECT_TRUE(blueNear(pictures[0], x, y)) << x << "," << y;
               }
               EXPECT_FALSE(NearRgb(At(pictures[0], 300, 302), 0x808080, 8)) << "no star under the outline";
               EXPECT_FALSE(blueNear(pictures[0], 300, 260)) << "the outline is larger than the quad";
               // A collected star has no outline.
               size_t blue = 0;
               for (uint32_t pixel : pictures[1]) blue += NearRgb(pixel, 0x0000FF, 8) ? 1 : 0;
               EXPECT_EQ(blue, 0u);
             });
}

TEST(ComponentsPictureTest, TheBorderCoversExactlyWhatLiesOutsideTheBackgroundArea) {
  // The quad of the world that draws now; each world makes its own, and its renderer deletes it.
  C3DObject* background = nullptr;
  CWorldData* owner = nullptr;
  const auto framed = [&background, &owner](PictureWorld& world) {
    CWorldData* data = world.GetWorldData();
    if (owner != data) {
      owner = data;
      // A 1024 x 1024 scene picture on a quad of its size at the scene's origin.
      background = RendererOf(data)->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
      ASSERT_NE(background, nullptr);
      ASSERT_EQ(background->Create(1, 4, 4), RESULT_OK);
      background->Lock();
      background->SetVertex(0, 0.0f, 0.0f, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
      background->SetVertex(1, 1024.0f, 0.0f, 0.0f, kWhite, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
      background->SetVertex(2, 0.0f, 1024.0f, 0.0f, kWhite, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
      background->SetVertex(3, 1024.0f, 1024.0f, 0.0f, kWhite, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
      SetQuadGroup(background, 0);
      background->Unlock(1);
      ASSERT_EQ(AutoLoad3DObjectTextureFromParam(2, background, 0, 82, 0, u"TEST", u"NONE", u"menu_sky.png",
                                                 data->gameParameters, data),
                RESULT_OK);
    }
    // Zoomed out to a half, the area's corner at (256, 192) of the design screen.
    C3DMatrix& scene = world.GameData()->SceneMatrix;
    scene = kIdentityMatrix;
    scene.m[0] = scene.m[5] = 0.5f;
    scene.m[12] = 256.0f;
    scene.m[13] = 192.0f;
    background->SetMatrix(&scene);
    background->Render();
    world.m_pBorders->Update();
    world.m_pBorders->Render();
  };
  DrawOnBoth("borders", kGrey, {framed}, [](const std::vector<Picture>& pictures) {
    const Picture& picture = pictures[0];
    // The area [0, 1024] x [0, 768] lies on pixels [256, 768) x [192, 576).
    size_t wrongOutside = 0, borderInside = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t pixel = At(picture, x, y);
        const bool inside = x >= 256 && x < 768 && y >= 192 && y < 576;
        if (inside) {
          borderInside += pixel == 0x141820 ? 1 : 0;
        } else {
          wrongOutside += pixel == 0x141820 ? 0 : 1;
        }
      }
    }
    EXPECT_EQ(wrongOutside, 0u) << "the scene shows beyond the background area";
    EXPECT_EQ(borderInside, 0u) << "the border covers the background area";
    // The picture's lower quarter, below the area, is under the border.
    EXPECT_EQ(At(picture, 512, 640), 0x141820u);
  });
}

TEST(ComponentsPictureTest, TheFlashlightLightsThePointDarkensAgainAndOpensAtAPoint) {
  const auto lit = [](PictureWorld& world) {
    CFlashlight* light = world.m_pFlashlight;
    world.GameData()->SceneMatrix = kIdentityMatrix;
    light->Reset();
    light->OnMouseDown(512.0f, 384.0f);
    world.GetWorldData()->timeFactor = 1.0;
    for (int tick = 0; tick < 15; ++tick) light->Update();
    light->Render();
  };
  const auto dark = [](PictureWorld& world) {
    CFlashlight* light = world.m_pFlashlight;
    world.GetWorldData()->timeFactor = 1.0;
    // Three seconds and the fade.
    for (int tick = 0; tick < 90 + 110; ++tick) light->Update();
    light->Render();
  };
  const auto open = [](PictureWorld& world) { world.m_pFlashlight->RenderAt({256.0f, 256.0f, 0.0f}); };
  DrawOnBoth("flashlight", kWhite, {lit, dark, open}, [](const std::vector<Picture>& pictures) {
    // Lit at the light, black at the corners.
    EXPECT_TRUE(NearRgb(At(pictures[0], 512, 384), 0xFFFFFF, 8)) << std::hex << At(pictures[0], 512, 384);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1023, 0}, std::pair{0, 767}, std::pair{1023, 767}}) {
      EXPECT_EQ(At(pictures[0], x, y), 0u) << x << "," << y;
    }
    // The hole's edge is dark already.
    EXPECT_LT(At(pictures[0], 512 + 62, 384) & 0xFF, 0x40u);
    // Out: the hole is closed.
    EXPECT_TRUE(NearRgb(At(pictures[1], 512, 384), 0x000000, 2)) << std::hex << At(pictures[1], 512, 384);
    // Open at (256, 256).
    EXPECT_TRUE(NearRgb(At(pictures[2], 256, 256), 0xFFFFFF, 8)) << std::hex << At(pictures[2], 256, 256);
    EXPECT_EQ(At(pictures[2], 512, 384), 0u);
  });
}

}  // namespace
}  // namespace pelago_test
