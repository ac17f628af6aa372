// The sample's gems board as both renderers draw it in a real window on the test display, at a
// fixed tick: every dealt gem shows its kind's colour at its cell's centre, the selected gem is
// tinted, the frame covers what lies outside the board, the counter stands above it; the
// pictures are kept and the two renderers' must match.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "ScriptedLevel.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/Hint.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Tarnel3D/3DTransform.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsStream.h"
#include "platform/window/Messages.h"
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
// The colours of m3_gems.png's pictures, kind by kind; the level deals the first six.
constexpr uint32_t kPictureColours[] = {0xFFE03030, 0xFF30C040, 0xFF3060E0, 0xFFF0D020,
                                        0xFFB040E0, 0xFF20D0D0, 0xFFF08020, 0xFFF0F0F0};
constexpr const uint32_t* kKindColours = kPictureColours;
constexpr int kLeft = 194, kTop = 128, kCell = 64;
constexpr int kSelected = 27;

class BoardPictureWorld : public PictureWorld {
 public:
  TResult Update() override { return CManagedWorld::Update(); }
  void Render() override {
    if (level == nullptr) return;
    if (m_ScreenState == kStateLevelOverlay) {
      level->RenderOverlay();
    } else {
      level->Render();
    }
    pictures.push_back(test::ReadBackBuffer(renderer, GetWorldData(), kWidth, kHeight));
  }

  CScreenLayeredLevelMatch3* level = nullptr;
  Renderer renderer = Renderer::OpenGL;
  std::vector<Picture> pictures;
};

struct Drawn {
  std::vector<Picture> pictures;
  std::vector<uint16_t> kinds;  // the dealt board
};

// What a test does with the dealt board: frames (each one a picture) and input.
struct Script {
  BoardPictureWorld& world;
  CScreenLayeredLevelMatch3& level;
  test::FakeClock& clock;
  void Frame() {
    clock.counter += clock.frequency / 30;
    EXPECT_EQ(world.Frame(), RESULT_OK);
  }
  void Send(uint32_t message, platform::WPARAM wParam, int x, int y) {
    const platform::WindowMessage record{nullptr, message, wParam, static_cast<platform::LPARAM>(x | (y << 16))};
    world.OnMessage(&record);
  }
};

// The sample's gems level as the world's level in play, dealt at the fixed tick and settled,
// the scene matrix the identity; then the script.
Drawn DrawBoard(Renderer renderer, const std::function<void(Script&)>& script) {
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
  if (loaded) {
    auto* level = new CScreenLayeredLevelMatch3(&data, 1);
    InstallLevels(&world, {level});
    data.focus = 1;
    world.GameData()->SceneMatrix = kIdentityMatrix;
    EXPECT_EQ(level->Create(), RESULT_OK);
    CUtilsStream* stream = world.OpenDataFile(pelago::names::kLevelFile, 1, u"missing %s\n");
    EXPECT_NE(stream, nullptr);
    if (stream != nullptr) {
      EXPECT_EQ(level->ReadReleaseData(stream), RESULT_OK);
      stream->Close();
      delete stream;
    }
    EXPECT_EQ(level->LoadReleaseModel(), RESULT_OK);
    EXPECT_EQ(level->EnterStage(kLevelStatePlaying), RESULT_OK);
    world.SetScreenState(kStateLevel, false);
    // The deal falls in and settles.
    data.timeFactor = 1.0;
    for (int frame = 0; frame < 40 && level->m_AnimState != kMatch3Idle; ++frame) level->Update();
    EXPECT_EQ(level->m_AnimState, kMatch3Idle);
    const Match3Board board = level->Board();
    for (int32_t i = 0; i < board.columns * board.rows; ++i) drawn.kinds.push_back(board.cells[i].kind);
    world.level = level;
    Script run{world, *level, clock};
    script(run);
    drawn.pictures = world.pictures;
    world.level = nullptr;
  }
  world.Release();
  return drawn;
}

// Both renderers' pictures of the script, kept, and the same on both.
void DrawOnBoth(const char* name, const std::function<void(Script&)>& script, size_t pictures, Drawn out[2]) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    out[r] = DrawBoard(renderers[r], script);
    ASSERT_EQ(out[r].pictures.size(), pictures);
    ASSERT_EQ(out[r].kinds.size(), 64u);
    for (size_t k = 0; k < pictures; ++k) {
      EXPECT_TRUE(test::SavePicture(std::string("pelago_match3_") + name + "_" + std::to_string(k) + "_" +
                                        test::RendererName(renderers[r]),
                                    out[r].pictures[k], kWidth, kHeight));
    }
  }
  EXPECT_EQ(out[0].kinds, out[1].kinds) << "the same tick deals the same board";
  for (size_t k = 0; k < out[0].pictures.size() && k < out[1].pictures.size(); ++k) {
    size_t differing = 0;
    for (size_t i = 0; i < out[0].pictures[k].size(); ++i) {
      differing += NearRgb(out[0].pictures[k][i], out[1].pictures[k][i]) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u) << k;
  }
}

int CellX(int c) { return kLeft + c * kCell + kCell / 2; }
int CellY(int r) { return kTop + r * kCell + kCell / 2; }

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
  Drawn drawn[2];
  DrawOnBoth("dealt", [](Script& run) {
    run.Frame();
    run.level.m_Selected = kSelected;
    run.Frame();
  }, 2, drawn);
  for (const Drawn& d : drawn) {
    if (d.pictures.size() != 2 || d.kinds.size() != 64) continue;
    for (int i = 0; i < 64; ++i) {
      SCOPED_TRACE(i);
      ASSERT_LT(d.kinds[i], 6);
      const int x = CellX(i % 8), y = CellY(i / 8);
      EXPECT_TRUE(NearRgb(At(d.pictures[0], x, y), kKindColours[d.kinds[i]], 3)) << std::hex << At(d.pictures[0], x, y);
      const uint32_t selected = i == kSelected ? Tinted(kKindColours[d.kinds[i]], 0xFFFFF080) : kKindColours[d.kinds[i]];
      EXPECT_TRUE(NearRgb(At(d.pictures[1], x, y), selected, 3)) << std::hex << At(d.pictures[1], x, y);
    }
    // Outside the board the frame shows the background, never a gem.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{kLeft - 4, 300}, {kLeft + 516, 300}, {400, kTop - 4}}) {
      for (int k = 0; k < 6; ++k) EXPECT_FALSE(NearRgb(At(d.pictures[0], x, y), kKindColours[k], 12)) << x << "," << y;
    }
  }
}

// The mode button clicked, then column 3 pressed and dragged 30 units up by window messages: its
// gems stand 30 units higher, the top gem's copy comes in at the bottom, the frame hides what
// leaves the board, the other columns stay.
TEST(Match3PictureTest, AColumnDraggedUpInShiftModeWrapsItsTopGemInAtTheBottom) {
  Drawn drawn[2];
  DrawOnBoth("dragged", [](Script& run) {
    run.Frame();  // the buttons laid out where the click finds them
    const int buttonX = static_cast<int>(0.95f * kWidth), shiftY = static_cast<int>(0.1f * kHeight);
    run.Send(platform::WM_LBUTTONDOWN, 1, buttonX, shiftY);
    run.Send(platform::WM_LBUTTONUP, 0, buttonX, shiftY);
    EXPECT_EQ(run.level.m_Buttons[kMatch3ButtonShiftActive], 1);
    EXPECT_EQ(run.level.m_Buttons[kMatch3ButtonToSwap], 1);
    run.Send(platform::WM_LBUTTONDOWN, 1, CellX(3), CellY(4));
    run.Send(platform::WM_MOUSEMOVE, 1, CellX(3), CellY(4) - 10);
    run.Send(platform::WM_MOUSEMOVE, 1, CellX(3), CellY(4) - 30);
    EXPECT_EQ(run.level.m_DragOffset.y, -30.0f);
    run.Frame();
  }, 2, drawn);
  for (const Drawn& d : drawn) {
    if (d.pictures.size() != 2 || d.kinds.size() != 64) continue;
    const Picture& p = d.pictures[1];
    const auto kind = [&](int c, int r) { return kKindColours[d.kinds[static_cast<size_t>(r * 8 + c)]]; };
    const int x = CellX(3) + 10;
    for (int r = 0; r < 8; ++r) EXPECT_TRUE(NearRgb(At(p, x, CellY(r) - 30), kind(3, r), 3)) << r;
    // The bottom 30 units of the column show the top gem's copy, 482 units below its place.
    EXPECT_TRUE(NearRgb(At(p, x, kTop + 512 - 10), kind(3, 0), 3));
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(NearRgb(At(p, x, kTop - 10), kKindColours[k], 12));
    EXPECT_TRUE(NearRgb(At(p, CellX(2), CellY(4)), kind(2, 4), 3));
  }
}

// The mini-game buttons by clicks: solve, once charged, removes the most frequent kind (the lower
// one on a tie) and charges again; reset deals a new board and keeps the points; skip ends the
// stage with no hint and no solved sound, and its level link, which the world lacks, ends the game.
TEST(Match3PictureTest, TheSolveResetAndSkipButtonsActOnTheirClicks) {
  Drawn drawn[2];
  DrawOnBoth("buttons", [](Script& run) {
    CGameData& game = *run.world.GameData();
    const auto click = [&](float heightFraction) {
      const int x = static_cast<int>(0.95f * kWidth), y = static_cast<int>(heightFraction * kHeight);
      run.Send(platform::WM_LBUTTONDOWN, 1, x, y);
      run.Send(platform::WM_LBUTTONUP, 0, x, y);
    };
    game.SolveChargeRunning = game.SkipChargeRunning = 0.5f;
    run.level.Update();
    EXPECT_EQ(run.level.m_Buttons[kMiniGameButtonSolveCharged], 1);
    EXPECT_EQ(run.level.m_Buttons[kMiniGameButtonSkipCharged], 1);
    run.Frame();
    int counts[6] = {};
    for (int i = 0; i < 64; ++i) ++counts[run.level.Board().cells[i].kind];
    int most = 0;
    for (int k = 1; k < 6; ++k) most = counts[k] > counts[most] ? k : most;
    click(0.77f);
    EXPECT_EQ(run.level.m_AnimState, kMatch3Vanishing);
    for (int i = 0; i < 64; ++i) {
      const Match3Cell& cell = run.level.Board().cells[i];
      EXPECT_EQ(cell.state == kCellMarked, cell.kind == most) << i;
    }
    EXPECT_EQ(run.level.m_Buttons[kMiniGameButtonSolveCharging], 1);
    EXPECT_EQ(game.SolveChargeRunning, game.SolveCharge);
    for (int frame = 0; frame < 400 && run.level.m_AnimState != kMatch3Idle; ++frame) run.level.Update();
    run.level.m_Progress = 50;
    run.Frame();
    click(0.65f);
    EXPECT_EQ(run.level.m_AnimState, kMatch3Falling);
    EXPECT_EQ(run.level.m_Progress, 50);
    const int hints = run.world.m_pHint != nullptr ? run.world.m_pHint->GetCount() : 0;
    click(0.89f);
    EXPECT_EQ(run.level.m_Solved, 0) << "no button while the new board falls";
    for (int frame = 0; frame < 400 && run.level.m_AnimState != kMatch3Idle; ++frame) run.level.Update();
    run.Frame();
    click(0.89f);
    EXPECT_EQ(run.level.m_Solved, 1);
    run.level.CheckEnd();
    EXPECT_EQ(run.world.m_PendingScreenState, kStateEndLoading);
    EXPECT_EQ(run.world.m_pHint != nullptr ? run.world.m_pHint->GetCount() : 0, hints);
  }, 3, drawn);
}

// The overlay screen: the frame element's picture where the board lies, the grid's pictures in
// cell order over it; the cells past the eight pictures show that picture alone.
TEST(Match3PictureTest, TheOverlayLaysThePicturesInCellOrderOverTheBoard) {
  Drawn drawn[2];
  DrawOnBoth("overlay", [](Script& run) {
    run.world.ShowLevelOverlay();
    if (run.world.m_PendingScreenState == kStateLevelOverlay) run.world.CommitScreenState();
    run.Frame();
  }, 1, drawn);
  for (const Drawn& d : drawn) {
    if (d.pictures.size() != 1) continue;
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(NearRgb(At(d.pictures[0], CellX(c), CellY(0)), kPictureColours[c], 3)) << c;
    for (uint32_t colour : kPictureColours) EXPECT_FALSE(NearRgb(At(d.pictures[0], CellX(4), CellY(3)), colour, 12));
  }
}

}  // namespace
}  // namespace pelago_test
