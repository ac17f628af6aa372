// A popup page of the sample's captain as both renderers draw it in a real window on the test
// display: the captain halfway through sliding in from the left, the speech bubble with its left
// arrow fading in beside him, and the timer at 01:35. The pictures are kept and must match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "Pelago/BubbleText.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr uint32_t kClear = 0xFF3060A0;
constexpr int32_t kTimerSeconds = 95;

// The world drawing nothing but the popup over its speaker, and the timer.
class PopupPictureWorld : public pelago_test::PictureWorld {
 public:
  TResult Update() override {
    const TResult result = CManagedWorld::Update();
    if (m_pPopupInGame != nullptr) m_pPopupInGame->UpdateInput(kNavNone, 0.0f);
    return result;
  }
  void Render() override {
    m_pPopupInGame->RenderBackdrop(false, dimmed, false);
    m_pPopupInGame->Render();
    m_pTimer->DrawTimer(kTimerSeconds, 255);
    if (read) pictures.push_back(test::ReadBackBuffer(renderer, GetWorldData(), kWidth, kHeight));
  }

  Renderer renderer = Renderer::OpenGL;
  bool dimmed = false;  // the backdrop's black layer, as over a level in play
  bool read = false;
  std::vector<Picture> pictures;
};

// Whether some channel of the pixel lies more than 16 levels from the clear colour.
bool Drawn(const Picture& picture, int x, int y) {
  const uint32_t pixel = picture[static_cast<size_t>(y) * kWidth + x];
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((kClear >> shift) & 0xFF);
    if (d < -16 || d > 16) return true;
  }
  return false;
}

Picture DrawPopup(Renderer renderer, float* progress, bool dimmed = false) {
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  Picture picture;
  pelago_test::PictureSession session(renderer);
  const pelago_test::SampleDataCopy sample;
  test::FixedTestWindow window(u"PelagoPopupPicture", u"Pelago popup", kWidth, kHeight);
  if (window.Handle() == nullptr) return picture;
  PopupPictureWorld world;
  world.renderer = renderer;
  world.dimmed = dimmed;
  CWorldData& data = *world.GetWorldData();
  const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
  EXPECT_TRUE(loaded);
  if (loaded && world.m_pLabels != nullptr && world.m_pTimer != nullptr) {
    data.focus = 1;
    data.clearColor = kClear;
    CGameData& game = *world.GameData();
    // The camera's matrices of a scene at rest.
    game.SceneMatrix = kIdentityMatrix;
    game.AnchoredCoverMatrix = kIdentityMatrix;
    game.CentredCoverMatrix = kIdentityMatrix;
    // The captain (label 1) speaks with arrow picture 0; texts are in the charset font's codes.
    std::u16string text = u"\\L=1,A=0\\Ahoy, sailor!";
    world.m_pStringsManager->SymbolsToText(text.data());
    CPopupText* popup = world.m_pPopupInGame;
    popup->SetText(-1, text.c_str());
    popup->LayoutPage(true);
    EXPECT_EQ(popup->GetLabel(), 0);
    const auto frame = [&] {
      clock.counter += clock.frequency / 30;
      EXPECT_EQ(world.Frame(), RESULT_OK);
    };
    for (int i = 0; i < 40 && !(popup->GetState() == kPopupAppear && popup->GetProgress() >= 0.5f); ++i) frame();
    EXPECT_EQ(popup->GetState(), kPopupAppear);
    *progress = popup->GetProgress();
    world.read = true;
    frame();
    if (!world.pictures.empty()) picture = world.pictures.back();
  }
  world.Release();
  return picture;
}

TEST(PopupTextPictureTest, TheCaptainSlidesInBesideTheBubbleAndTheTimerAlikeOnBothRenderers) {
  Picture pictures[2];
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    float progress = 0.0f;
    pictures[r] = DrawPopup(renderers[r], &progress);
    ASSERT_EQ(pictures[r].size(), size_t{kWidth} * kHeight);
    EXPECT_TRUE(test::SavePicture(std::string("pelago_popup_") + test::RendererName(renderers[r]), pictures[r],
                                  kWidth, kHeight));
    const Picture& picture = pictures[r];
    // The portrait, 256 wide at x 0 when in place, lies about half its slide of 300 to the left.
    EXPECT_TRUE(Drawn(picture, 40, 400));
    EXPECT_FALSE(Drawn(picture, 220, 400));
    // The bubble's body at the captain's anchor from the screen centre, its arrow below it on the
    // left of its middle and not on the right.
    EXPECT_TRUE(Drawn(picture, 652, 184));
    EXPECT_TRUE(Drawn(picture, 615, 240));
    EXPECT_FALSE(Drawn(picture, 690, 240));
    // The timer's frame around its place at the top.
    EXPECT_TRUE(Drawn(picture, 340, 36));
    EXPECT_FALSE(Drawn(picture, 900, 700 - 300));
  }
  size_t differing = 0;
  for (size_t i = 0; i < pictures[0].size() && i < pictures[1].size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((pictures[0][i] >> shift) & 0xFF) -
                    static_cast<int>((pictures[1][i] >> shift) & 0xFF);
      if (d < -2 || d > 2) {
        ++differing;
        break;
      }
    }
  }
  EXPECT_EQ(differing, 0u);
}

// Over a level in play the popup's backdrop dims it: the black layer darkens most at the edges.
TEST(PopupTextPictureTest, TheBlackLayerDimsWhatLiesBehindTheInGamePopup) {
  float progress = 0.0f;
  const Picture picture = DrawPopup(Renderer::Direct3D, &progress, true);
  ASSERT_EQ(picture.size(), size_t{kWidth} * kHeight);
  const uint32_t corner = picture[static_cast<size_t>(kHeight - 5) * kWidth + kWidth - 5];
  EXPECT_LT(corner & 0xFF, (kClear & 0xFF) / 4) << std::hex << corner;
  EXPECT_TRUE(Drawn(picture, kWidth / 2, kHeight - 100)) << "the middle is dimmed too, if less";
}

}  // namespace
