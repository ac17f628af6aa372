// The sample's slide level as both renderers draw it in a real window on the test display, from
// the built archive: the start layout, a block dragged 40 units right, the exit half done, the
// board once done, help page 34 and the overlay. The pictures are kept and the two renderers'
// must match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "SampleSlide.h"
#include "Pelago/GameData.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "Tarnel3D/3DTransform.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr uint32_t kClear = 0xFF102030;
// The sample's board: 4 x 4 cells of 64 from (322, 256).
constexpr int kLeft = 322;
constexpr int kTop = 256;
constexpr int kCell = 64;
// The pieces' colours in slide_pieces.png: E, B, the key and A.
constexpr uint32_t kBlue = 0xFF5A8AC8;
constexpr uint32_t kRed = 0xFFC86A4A;
constexpr uint32_t kGold = 0xFFF8D040;
constexpr uint32_t kGreen = 0xFF6AB86A;

enum class Look { kStart, kDragged, kExiting, kDone, kHelp, kOverlay, kCount };
const char* NameOf(Look look) {
  constexpr const char* kNames[] = {"start", "dragged", "exiting", "done", "help_34", "overlay"};
  return kNames[static_cast<int>(look)];
}

class SlidePictureWorld : public PictureWorld {
 public:
  TResult Update() override { return CManagedWorld::Update(); }
  void Render() override {
    if (level == nullptr) return;
    if (look == Look::kHelp) {
      level->RenderHelp();
    } else if (look == Look::kOverlay) {
      level->RenderOverlay();
    } else {
      level->Render();
    }
    pictures.push_back(test::ReadBackBuffer(renderer, GetWorldData(), kWidth, kHeight));
  }

  CScreenLayeredLevelSliding* level = nullptr;
  Renderer renderer = Renderer::OpenGL;
  Look look = Look::kStart;
  std::vector<Picture> pictures;
};

void SetLook(CScreenLayeredLevelSliding* level, Look look) {
  level->m_GrabH = -1;
  level->m_DragOffset = C3DVector3(0.0f, 0.0f, 0.0f);
  if (look == Look::kDragged) {
    // A, from (0,3), grabbed for a sideways drag.
    level->m_GrabH = 3 * 4 + 0;
    level->m_DragOffset = C3DVector3(40.0f, 0.0f, 0.0f);
  } else if (look == Look::kExiting) {
    // The solution dealt and K moved onto the targets.
    level->m_SolutionShown = 1;
    ASSERT_EQ(level->ResetBoard(false), RESULT_OK);
    const SlidingStage* stage = level->CurrentSlidingStage();
    const SlidingBoard board{level->m_pCells, 4, 4, stage->kinds, stage->kindCount, level->ReferenceLayout()};
    ASSERT_EQ(sliding::MoveBlock(board, 1 * 4 + 1, 1, 0), RESULT_OK);
    ASSERT_TRUE(level->IsSolved());
    level->m_Exiting = 1;
    level->m_AppearProgress = 0.5f;
  } else if (look == Look::kDone) {
    level->m_Done = 1;
  } else if (look == Look::kHelp) {
    GetGameData(level->m_pWorld)->HelpPage = 34;
    ASSERT_EQ(level->ShowHelpPage(), RESULT_OK);
  }
}

std::vector<Picture> DrawSlide(Renderer renderer) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  PictureSession session(renderer);
  const SampleDataCopy sample;
  test::FixedTestWindow window(u"PelagoSlidePicture", u"Pelago slide", kWidth, kHeight);
  if (window.Handle() == nullptr) return pictures;
  SlidePictureWorld world;
  world.renderer = renderer;
  CWorldData& data = *world.GetWorldData();
  const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
  EXPECT_TRUE(loaded);
  CScreenLayeredLevelSliding* level = loaded ? LoadSampleSlide(&world) : nullptr;
  if (level != nullptr) {
    data.focus = 1;
    data.clearColor = kClear;
    world.GameData()->SceneMatrix = kIdentityMatrix;
    world.level = level;
    for (int look = 0; look < static_cast<int>(Look::kCount); ++look) {
      world.look = static_cast<Look>(look);
      SetLook(level, world.look);
      clock.counter += clock.frequency / 30;
      EXPECT_EQ(world.Frame(), RESULT_OK);
    }
    pictures = world.pictures;
    world.level = nullptr;
    level->UnloadReleaseModel();
    level->Release();
    delete level;
  }
  world.Release();
  return pictures;
}

uint32_t At(const Picture& picture, int x, int y) { return picture[static_cast<size_t>(y) * kWidth + x]; }
// The centre of cell (c, r), moved by (dx, dy).
uint32_t Cell(const Picture& picture, int c, int r, int dx = 0, int dy = 0) {
  return At(picture, kLeft + c * kCell + kCell / 2 + dx, kTop + r * kCell + kCell / 2 + dy);
}
// Half of colour over what lies behind, as alpha 127 blends them.
uint32_t HalfOver(uint32_t colour, uint32_t behind) {
  uint32_t mixed = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t a = (colour >> shift) & 0xFF, b = (behind >> shift) & 0xFF;
    mixed |= ((a * 127 + b * 128) / 255) << shift;
  }
  return mixed;
}
bool IsPiece(uint32_t pixel) {
  for (uint32_t colour : {kBlue, kRed, kGold, kGreen}) {
    if (NearRgb(pixel, colour, 6)) return true;
  }
  return false;
}

TEST(SlidingPictureTest, ThePiecesSitOnTheirCellsFollowTheDragAndSlideOutOfTheBoard) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  std::vector<Picture> byRenderer[2];
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    byRenderer[r] = DrawSlide(renderers[r]);
    const std::vector<Picture>& p = byRenderer[r];
    ASSERT_EQ(p.size(), static_cast<size_t>(Look::kCount));
    for (size_t k = 0; k < p.size(); ++k) {
      ASSERT_EQ(p[k].size(), size_t{kWidth} * kHeight);
      EXPECT_TRUE(test::SavePicture(std::string("pelago_slide_") + NameOf(static_cast<Look>(k)) + "_" +
                                        test::RendererName(renderers[r]),
                                    p[k], kWidth, kHeight));
    }
    const Picture& start = p[static_cast<int>(Look::kStart)];
    // E at (2,0), B at (3,0)-(3,1), K at (0,1)-(1,1), A at (0,3)-(1,3); the empty cells show the
    // background.
    EXPECT_TRUE(NearRgb(Cell(start, 2, 0), kBlue, 6));
    EXPECT_TRUE(NearRgb(Cell(start, 3, 0), kRed, 6));
    EXPECT_TRUE(NearRgb(Cell(start, 3, 1), kRed, 6));
    EXPECT_TRUE(NearRgb(Cell(start, 0, 1, -16), kGold, 6));
    EXPECT_TRUE(NearRgb(Cell(start, 1, 1, 16, -20), kGold, 6));
    EXPECT_TRUE(NearRgb(Cell(start, 0, 3), kGreen, 6));
    EXPECT_TRUE(NearRgb(Cell(start, 1, 3), kGreen, 6));
    for (const auto& [c, row] : {std::pair{0, 0}, {1, 0}, {2, 1}, {0, 2}, {2, 3}, {3, 3}}) {
      EXPECT_FALSE(IsPiece(Cell(start, c, row))) << c << "," << row;
      EXPECT_FALSE(NearRgb(Cell(start, c, row), kClear, 6)) << c << "," << row;
    }

    // A 40 units right; the others stay.
    const Picture& dragged = p[static_cast<int>(Look::kDragged)];
    EXPECT_TRUE(NearRgb(Cell(dragged, 0, 3, 40 - 28), kGreen, 6));
    EXPECT_TRUE(NearRgb(Cell(dragged, 1, 3, 40 + 26), kGreen, 6));
    EXPECT_FALSE(IsPiece(Cell(dragged, 0, 3, -28)));
    EXPECT_TRUE(NearRgb(Cell(dragged, 2, 0), kBlue, 6));

    // At progress 0.5 the key pieces on (2,1)-(3,1) are drawn half a cell right at alpha 127 over
    // what the done board shows there; then they are gone.
    const Picture& exiting = p[static_cast<int>(Look::kExiting)];
    const Picture& done = p[static_cast<int>(Look::kDone)];
    const int shift = kCell / 2;
    EXPECT_TRUE(NearRgb(Cell(exiting, 2, 1, shift - 16, -20), HalfOver(kGold, Cell(done, 2, 1, shift - 16, -20)), 4));
    EXPECT_TRUE(NearRgb(Cell(exiting, 3, 1, shift - 16, -20), HalfOver(kGold, Cell(done, 3, 1, shift - 16, -20)), 4));
    EXPECT_FALSE(IsPiece(Cell(done, 2, 1, -16)));
    EXPECT_FALSE(IsPiece(Cell(done, 3, 1, -16)));
    EXPECT_TRUE(NearRgb(Cell(done, 3, 2), kRed, 6));
    EXPECT_TRUE(NearRgb(Cell(done, 2, 0), kBlue, 6));

    // Help page 34: the reset button's picture above the popup, nothing of the board.
    const Picture& help = p[static_cast<int>(Look::kHelp)];
    size_t drawn = 0;
    for (uint32_t pixel : help) drawn += NearRgb(pixel, kClear) ? 0 : 1;
    EXPECT_GT(drawn, 0u);
    EXPECT_FALSE(IsPiece(Cell(help, 2, 0)));

    // The overlay: the background's board rectangle alone, without its pieces.
    const Picture& overlay = p[static_cast<int>(Look::kOverlay)];
    EXPECT_TRUE(NearRgb(Cell(overlay, 0, 0), Cell(start, 0, 0), 4));
    EXPECT_TRUE(NearRgb(Cell(overlay, 2, 3), Cell(start, 2, 3), 4));
    EXPECT_FALSE(IsPiece(Cell(overlay, 2, 0)));
    EXPECT_TRUE(NearRgb(At(overlay, kLeft - 20, kTop + 100), kClear));
    EXPECT_TRUE(NearRgb(At(overlay, kLeft + 4 * kCell + 20, kTop + 100), kClear));
  }
  for (size_t k = 0; k < byRenderer[0].size() && k < byRenderer[1].size(); ++k) {
    EXPECT_EQ(DifferingPixels(byRenderer[0][k], byRenderer[1][k]), 0u) << NameOf(static_cast<Look>(k));
  }
}

}  // namespace
}  // namespace pelago_test
