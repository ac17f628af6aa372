// The sample's gems board as both renderers draw it in a real window on the test display, at a
// fixed tick: every dealt gem shows its kind's colour at its cell's centre, the selected gem is
// tinted, the frame covers what lies outside the board, the counter stands above it; the
// pictures are kept and the two renderers' must match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Tarnel3D/3DTransform.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsStream.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
// The colours of m3_gems.png's pictures, kind by kind.
constexpr uint32_t kKindColours[] = {0xFFE03030, 0xFF30C040, 0xFF3060E0, 0xFFF0D020, 0xFFB040E0, 0xFF20D0D0};
constexpr int kLeft = 194, kTop = 128, kCell = 64;
constexpr int kSelected = 27;

class BoardPictureWorld : public PictureWorld {
 public:
  TResult Update() override { return CManagedWorld::Update(); }
  void Render() override {
    if (level == nullptr) return;
    level->Render();
    pictures.push_back(test::ReadBackBuffer(renderer, GetWorldData(), kWidth, kHeight));
  }

  CScreenLayeredLevelMatch3* level = nullptr;
  Renderer renderer = Renderer::OpenGL;
  std::vector<Picture> pictures;
};

struct Drawn {
  std::vector<Picture> pictures;  // the dealt board, then with a gem selected
  std::vector<uint16_t> kinds;
};

Drawn DrawBoard(Renderer renderer) {
  Drawn drawn;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  PictureSession session(renderer);
  const SampleDataCopy sample;
  test::FixedTestWindow window(u"PelagoBoardPicture", u"Pelago board", kWidth, kHeight);
  if (window.Handle() == nullptr) return drawn;
  BoardPictureWorld world;
  world.renderer = renderer;
  CWorldData& data = *world.GetWorldData();
  const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
  EXPECT_TRUE(loaded);
  CScreenLayeredLevelMatch3 level(&data, 1);
  if (loaded) {
    data.focus = 1;
    world.GameData()->SceneMatrix = kIdentityMatrix;
    EXPECT_EQ(level.Create(), RESULT_OK);
    CUtilsStream* stream = world.OpenDataFile(pelago::names::kLevelFile, 1, u"missing %s\n");
    EXPECT_NE(stream, nullptr);
    if (stream != nullptr) {
      EXPECT_EQ(level.ReadReleaseData(stream), RESULT_OK);
      stream->Close();
      delete stream;
    }
    EXPECT_EQ(level.LoadReleaseModel(), RESULT_OK);
    EXPECT_EQ(level.EnterStage(kLevelStatePlaying), RESULT_OK);
    // The deal falls in and settles.
    data.timeFactor = 1.0;
    for (int frame = 0; frame < 40 && level.m_AnimState != kMatch3Idle; ++frame) level.Update();
    EXPECT_EQ(level.m_AnimState, kMatch3Idle);
    const Match3Board board = level.Board();
    for (int32_t i = 0; i < board.columns * board.rows; ++i) drawn.kinds.push_back(board.cells[i].kind);
    world.level = &level;
    clock.counter += clock.frequency / 30;
    EXPECT_EQ(world.Frame(), RESULT_OK);
    level.m_Selected = kSelected;
    clock.counter += clock.frequency / 30;
    EXPECT_EQ(world.Frame(), RESULT_OK);
    drawn.pictures = world.pictures;
  }
  world.level = nullptr;
  level.Release();
  world.Release();
  return drawn;
}

uint32_t At(const Picture& picture, int x, int y) { return picture[static_cast<size_t>(y) * kWidth + x]; }

uint32_t Tinted(uint32_t colour, uint32_t tint) {
  uint32_t out = 0xFF000000;
  for (int shift : {0, 8, 16}) {
    const uint32_t c = (colour >> shift) & 0xFF, t = (tint >> shift) & 0xFF;
    out |= (c * t / 255) << shift;
  }
  return out;
}

TEST(Match3PictureTest, TheDealtBoardShowsEachKindsColourAtItsCellsAndTheSelectedGemTinted) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  Drawn byRenderer[2];
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    byRenderer[r] = DrawBoard(renderers[r]);
    const Drawn& d = byRenderer[r];
    ASSERT_EQ(d.pictures.size(), 2u);
    ASSERT_EQ(d.kinds.size(), 64u);
    EXPECT_TRUE(test::SavePicture(std::string("pelago_match3_dealt_") + test::RendererName(renderers[r]),
                                  d.pictures[0], kWidth, kHeight));
    EXPECT_TRUE(test::SavePicture(std::string("pelago_match3_selected_") + test::RendererName(renderers[r]),
                                  d.pictures[1], kWidth, kHeight));
    for (int i = 0; i < 64; ++i) {
      SCOPED_TRACE(i);
      ASSERT_LT(d.kinds[i], 6);
      const int x = kLeft + (i % 8) * kCell + kCell / 2, y = kTop + (i / 8) * kCell + kCell / 2;
      EXPECT_TRUE(Near(At(d.pictures[0], x, y), kKindColours[d.kinds[i]], 3)) << std::hex << At(d.pictures[0], x, y);
      const uint32_t selected = i == kSelected ? Tinted(kKindColours[d.kinds[i]], 0xFFFFF080) : kKindColours[d.kinds[i]];
      EXPECT_TRUE(Near(At(d.pictures[1], x, y), selected, 3)) << std::hex << At(d.pictures[1], x, y);
    }
    // Outside the board the frame shows the background, never a gem.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{kLeft - 4, 300}, {kLeft + 516, 300}, {400, kTop - 4}}) {
      for (uint32_t colour : kKindColours) EXPECT_FALSE(Near(At(d.pictures[0], x, y), colour, 12)) << x << "," << y;
    }
  }
  EXPECT_EQ(byRenderer[0].kinds, byRenderer[1].kinds) << "the same tick deals the same board";
  for (size_t k = 0; k < byRenderer[0].pictures.size() && k < byRenderer[1].pictures.size(); ++k) {
    size_t differing = 0;
    for (size_t i = 0; i < byRenderer[0].pictures[k].size(); ++i) {
      differing += Near(byRenderer[0].pictures[k][i], byRenderer[1].pictures[k][i]) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u) << k;
  }
}

}  // namespace
}  // namespace pelago_test
