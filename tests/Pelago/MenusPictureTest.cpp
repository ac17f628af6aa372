// The menu dialog as both renderers draw it over the main menu in a real window on the test
// display: the main menu, the options, the profiles, the password field with a masked entry and
// the language list. Each picture is kept as a PNG, shows the dialog's frame, and the two
// renderers' pictures must match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "Pelago/Menus.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr int32_t kDialogs[] = {kDialogMain, kDialogOptions, kDialogProfiles, kDialogPassword, kDialogLanguage};
// The frame's gold rim, as the sample's pictures draw it.
constexpr uint32_t kRim = 0xD8B060;

size_t RimPixels(const Picture& picture) {
  size_t count = 0;
  for (uint32_t pixel : picture) count += NearRgb(pixel, kRim, 24) ? 1 : 0;
  return count;
}

// One picture per dialog of kDialogs, the menu scene hidden so the dialog stands on black.
std::vector<Picture> DrawDialogs(Renderer renderer) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  const SampleDataCopy sample;
  {
    PictureSession session(renderer);
    test::FixedTestWindow window(u"PelagoMenusPicture", u"Pelago menus", kWidth, kHeight);
    if (window.Handle() == nullptr) return pictures;
    PictureWorld world;
    CWorldData& data = *world.GetWorldData();
    const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
    EXPECT_TRUE(loaded) << test::RendererName(renderer);
    if (loaded) {
      data.focus = 1;
      data.clearColor = 0xFF000000;
      world.m_ScreenState = kStateMenu;
      CMenus* menus = world.m_pMenuDialog;
      world.onRendered = [&] { pictures.push_back(test::ReadBackBuffer(renderer, &data, kWidth, kHeight)); };
      for (const int32_t dialog : kDialogs) {
        menus->Layout(dialog);
        if (dialog == kDialogPassword) {
          // Two typed units, shown masked.
          for (const char16_t c : {u'a', u'b'}) {
            const platform::WindowMessage typed{window.Handle(), platform::WM_CHAR, c, 0};
            world.OnMessage(&typed);
            clock.counter += clock.frequency / 30;
            EXPECT_EQ(world.Frame(), RESULT_OK);
            pictures.pop_back();
          }
        }
        clock.counter += clock.frequency / 30;
        EXPECT_EQ(world.Frame(), RESULT_OK);
      }
    }
    world.Release();
  }
  return pictures;
}

TEST(MenusPictureTest, TheDialogsLookAlikeOnBothRenderers) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  std::vector<Picture> byRenderer[2];
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    byRenderer[r] = DrawDialogs(renderers[r]);
    ASSERT_EQ(byRenderer[r].size(), std::size(kDialogs));
    for (size_t k = 0; k < byRenderer[r].size(); ++k) {
      EXPECT_TRUE(test::SavePicture("menus_dialog_" + std::to_string(kDialogs[k]) + "_" +
                                        test::RendererName(renderers[r]),
                                    byRenderer[r][k], kWidth, kHeight));
      EXPECT_GT(RimPixels(byRenderer[r][k]), size_t{200}) << "no frame in dialog " << kDialogs[k];
    }
  }
  for (size_t k = 0; k < byRenderer[0].size() && k < byRenderer[1].size(); ++k) {
    size_t differing = 0;
    for (size_t i = 0; i < byRenderer[0][k].size() && i < byRenderer[1][k].size(); ++i) {
      differing += NearRgb(byRenderer[0][k][i], byRenderer[1][k][i], 2) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u) << "dialog " << kDialogs[k];
  }
}

}  // namespace
}  // namespace pelago_test
