// The tile-puzzle level with descriptions made in code: its description part and saved block, and
// in the sample world, with its model in the archive, the moves the player makes with the mouse
// as window messages, the buttons and the solution overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JigsawFixture.h"
#include "JigsawSolver.h"
#include "LevelFixture.h"
#include "Pelago/GameData.h"
#include "Pelago/Hint.h"
#include "Menus/MenusManager.h"
#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "SampleWorld.h"
#include "ScriptedLevel.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DTransform.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/RecordingScript.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

// A piece's six saved bytes after the level base's block and before the puzzle's 25 others.
constexpr size_t kPieceBytes = 6;
constexpr size_t kBlockTailBytes = 1 + 2 + kJigsawButtonCount + 4 + 4;

std::vector<uint16_t> Ids(const CScreenLayeredLevelJigsaw& level) {
  std::vector<uint16_t> ids;
  for (uint32_t i = 0; level.m_pPieces != nullptr && i < level.m_PieceCount; ++i) ids.push_back(level.m_pPieces[i].id);
  return ids;
}

std::vector<uint16_t> Home(int count) {
  std::vector<uint16_t> ids;
  for (int i = 0; i < count; ++i) ids.push_back(static_cast<uint16_t>(i));
  return ids;
}

class JigsawData : public test::LevelFixture {
 protected:
  CScreenLayeredLevelJigsaw* Make() {
    if (world.m_LevelCount != 0 && world.m_ppLevels[0] != nullptr) world.m_ppLevels[0]->Release();
    auto* level = new CScreenLayeredLevelJigsaw(&Data(), 0);
    InstallLevels(&world, {level});
    EXPECT_EQ(level->Create(), RESULT_OK);
    return level;
  }
  TResult ReadInto(CScreenLayeredLevelJigsaw* level, const FileJigsaw& file) {
    return Read(level, JigsawDescription(file));
  }
  std::string Save(CScreenLayeredLevelJigsaw* level) {
    std::vector<char> buffer(1 << 16);
    CUtilsStream_Memory stream(kStreamWrite, buffer.data(), buffer.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(level->SaveCurrentState(&stream), RESULT_OK);
    const size_t size = static_cast<size_t>(stream.Tell());
    stream.Close();
    return std::string(buffer.data(), size);
  }
  TResult Load(CScreenLayeredLevelJigsaw* level, const std::string& bytes) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    const TResult result = level->LoadCurrentState(&stream, 101);
    stream.Close();
    return result;
  }
};

TEST_F(JigsawData, TheDescriptionReadsBackAsWritten) {
  FileJigsaw file;
  FileJigsawStage& stage = file.stages[0];
  stage.columns = 3;
  stage.rows = 2;
  stage.columnMask = {0, 1, 0};
  stage.rowMask = {0, 2};
  stage.cellMaskA = {0, 0, 0, 0, 0, 3};
  stage.cellMaskB = {0, 4, 0, 0, 0, 0};
  stage.gapId = 5;
  stage.flags = 0x27;
  stage.highlight = 0xFFFFE080;
  stage.shuffleMoves = 24;
  stage.front = "mosaic_front.png";
  stage.back = "mosaic_back.png";
  stage.showBoard = 1;
  stage.nextStage = -1;
  stage.nextLevel = 6;
  stage.reserved = 77;
  stage.moveSound = 1;
  stage.solvedSound = 2;
  stage.hintsOnWin = 1;
  file.backgroundElement = 1;
  file.boardElement = 0;
  CScreenLayeredLevelJigsaw* level = Make();
  ASSERT_EQ(ReadInto(level, file), RESULT_OK);
  EXPECT_EQ(level->m_BackgroundElement, 1);
  EXPECT_EQ(level->m_BoardElement, 0);
  const JigsawStage* read = level->CurrentJigsawStage();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->columns, 3);
  EXPECT_EQ(read->rows, 2);
  EXPECT_EQ(std::vector<uint8_t>(read->columnMask, read->columnMask + 3), stage.columnMask);
  EXPECT_EQ(std::vector<uint8_t>(read->rowMask, read->rowMask + 2), stage.rowMask);
  EXPECT_EQ(std::vector<uint8_t>(read->cellMaskA, read->cellMaskA + 6), stage.cellMaskA);
  EXPECT_EQ(std::vector<uint8_t>(read->cellMaskB, read->cellMaskB + 6), stage.cellMaskB);
  EXPECT_EQ(read->gapId, 5);
  EXPECT_EQ(read->flags, 0x27);
  EXPECT_EQ(read->highlightColor, 0xFFFFE080);
  EXPECT_EQ(read->shuffleMoves, 24);
  EXPECT_STREQ(read->frontPicture, "mosaic_front.png");
  EXPECT_STREQ(read->backPicture, "mosaic_back.png");
  EXPECT_EQ(read->showBoardElement, 1);
  EXPECT_EQ(read->nextStage, -1);
  EXPECT_EQ(read->nextLevel, 6);
  EXPECT_EQ(read->reserved, 77);
  EXPECT_EQ(read->moveSound, 1);
  EXPECT_EQ(read->solvedSound, 2);
  EXPECT_EQ(read->hintsOnWin, 1);
  // A second description replaces the first, masks and all.
  ASSERT_EQ(ReadInto(level, FileJigsaw{}), RESULT_OK);
  EXPECT_EQ(level->CurrentJigsawStage()->columns, 3);
  EXPECT_EQ(level->CurrentJigsawStage()->rows, 3);
}

TEST_F(JigsawData, AFileThePuzzleCannotPlayIsRefused) {
  const struct {
    const char* name;
    void (*spoil)(FileJigsaw*);
    int64_t keep;  // bytes kept after the level base's part; -1 all, below -1 all but that many less one
  } rows[] = {
      {"no columns", [](FileJigsaw* f) { f->stages[0].columns = 0; }, -1},
      {"no rows", [](FileJigsaw* f) { f->stages[0].rows = 0; }, -1},
      {"a gap beyond the cells", [](FileJigsaw* f) { f->stages[0].gapId = 9; }, -1},
      {"a background element beyond the elements", [](FileJigsaw* f) { f->backgroundElement = 2; }, -1},
      {"a negative board element", [](FileJigsaw* f) { f->boardElement = -1; }, -1},
      {"a picture outside the data folder", [](FileJigsaw* f) { f->stages[0].front = "../front.png"; }, -1},
      {"the elements cut short", [](FileJigsaw*) {}, 6},
      {"a second stage cut short", [](FileJigsaw* f) { f->stages.resize(2); }, -2},
  };
  for (const auto& row : rows) {
    FileJigsaw file;
    row.spoil(&file);
    std::string bytes = JigsawDescription(file);
    test::FileLevel base = file.level;
    base.stages.resize(file.stages.size());
    const size_t baseBytes = test::LevelDescription(base).size();
    if (row.keep >= 0) bytes.resize(baseBytes + static_cast<size_t>(row.keep));
    if (row.keep < -1) bytes.resize(bytes.size() - static_cast<size_t>(-row.keep - 1));
    CScreenLayeredLevelJigsaw* level = Make();
    EXPECT_EQ(Read(level, bytes), RESULT_FAILED) << row.name;
    EXPECT_EQ(level->CurrentJigsawStage(), nullptr) << row.name;
  }
}

TEST_F(JigsawData, ASavedBoardLoadsAndSavesAgainByteForByte) {
  CScreenLayeredLevelJigsaw* level = Make();
  ASSERT_EQ(ReadInto(level, FileJigsaw{}), RESULT_OK);
  SeedRandom(&Data().random, 5);
  level->ShuffleBoard(true);
  level->m_SelectedCell = 3;
  Game().SolveChargeRunning = 12.5f;
  const std::string saved = Save(level);
  const std::vector<uint16_t> shuffled = Ids(*level);
  ASSERT_NE(shuffled, Home(9));

  level->ShuffleBoard(true);
  level->m_SelectedCell = kNoSelection;
  Game().SolveChargeRunning = 0.0f;
  ASSERT_EQ(Load(level, saved), RESULT_OK);
  EXPECT_EQ(Ids(*level), shuffled);
  EXPECT_EQ(level->m_SelectedCell, 3);
  EXPECT_EQ(Game().SolveChargeRunning, 12.5f);
  EXPECT_EQ(Save(level), saved);
}

TEST_F(JigsawData, ASavedBlockThatNoBoardCouldHoldIsRefusedAndChangesNothing) {
  CScreenLayeredLevelJigsaw* level = Make();
  ASSERT_EQ(ReadInto(level, FileJigsaw{}), RESULT_OK);
  level->ShuffleBoard(true);
  const std::string saved = Save(level);
  const size_t pieces = saved.size() - kBlockTailBytes - 9 * kPieceBytes;
  const struct {
    const char* name;
    size_t at;  // the byte changed, or the length kept when value is negative
    int value;
  } rows[] = {
      {"an id twice", pieces, saved[pieces + kPieceBytes]},
      {"an id beyond the cells", pieces, 9},
      {"four quarter turns", pieces + 3, 4},
      {"a selection beyond the cells", pieces + 9 * kPieceBytes + 1, 9},
      // The solve charge's sign and exponent byte: a charge below 0 never runs out.
      {"a negative solve charge", saved.size() - 5, 0xFF},
      {"a block cut short", saved.size() - 1, -1},
  };
  for (const auto& row : rows) {
    std::string bytes = saved;
    if (row.value < 0) {
      bytes.resize(row.at);
    } else {
      bytes[row.at] = static_cast<char>(row.value);
    }
    const std::vector<uint16_t> before = Ids(*level);
    EXPECT_EQ(Load(level, bytes), RESULT_FAILED) << row.name;
    EXPECT_EQ(Ids(*level), before) << row.name;
  }
}

// The sample world with the test's puzzle as its only level, entered and in play.
class JigsawWorld : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    clock.frequency = 3000;
    clock.counter = 1000;
  }
  void Start(const FileJigsaw& file) {
    std::vector<ArchiveEntry> entries = ReadArchive(data.ArchivePath());
    for (const ArchiveEntry& added : JigsawModelFiles(0)) {
      std::erase_if(entries, [&added](const ArchiveEntry& entry) { return entry.name == added.name; });
      entries.push_back(added);
    }
    WriteArchive(data.ArchivePath(), entries);
    ASSERT_EQ(StartWorld(), RESULT_OK);
    ASSERT_NO_FATAL_FAILURE(Enter(0, JigsawDescription(file)));
  }
  // The sample's mosaic as the world's only level, from its files in the archive.
  void StartMosaic() {
    ASSERT_EQ(StartWorld(), RESULT_OK);
    ASSERT_NO_FATAL_FAILURE(Enter(kMosaicIndex, MosaicDescription(world)));
  }
  void Enter(uint16_t index, const std::string& bytes) {
    level = EnterJigsaw(world, index, bytes);
    ASSERT_NE(level, nullptr);
    Frame();
    ASSERT_EQ(world->m_ScreenState, kStateLevel);
    ASSERT_EQ(world->m_PendingScreenState, kStateNone);
  }
  // One frame of one unit of the time factor.
  void Frame() {
    clock.counter += clock.frequency / 30;
    ASSERT_EQ(world->Frame(), RESULT_OK);
  }
  void Send(uint32_t message, platform::WPARAM wParam, float x, float y) {
    const platform::LPARAM at =
        static_cast<platform::LPARAM>(static_cast<int32_t>(x) | (static_cast<int32_t>(y) << 16));
    const platform::WindowMessage record{Data().window, message, wParam, at};
    world->OnMessage(&record);
  }
  // The board in screen units: the gestures below run between frames, under a scene matrix
  // that maps board units to the screen one to one.
  void FlatScene() {
    Game().SceneMatrix = kIdentityMatrix;
  }
  // A press at (x, y), moves by each step, and the release where the last one ended.
  void Drag(float x, float y, const std::vector<std::pair<float, float>>& steps) {
    FlatScene();
    Send(platform::WM_MOUSEMOVE, 0, x, y);
    Send(platform::WM_LBUTTONDOWN, 1, x, y);
    for (const auto& [dx, dy] : steps) {
      x += dx;
      y += dy;
      Send(platform::WM_MOUSEMOVE, 1, x, y);
    }
    Send(platform::WM_LBUTTONUP, 0, x, y);
  }
  void Click(float x, float y) { Drag(x, y, {}); }
  void ClickCell(int32_t cell) {
    const float size = kBoardSide / static_cast<float>(level->CurrentJigsawStage()->columns);
    Click(kBoardLeft + (cell % 3 + 0.5f) * size, kBoardTop + (cell / 3 + 0.5f) * size);
  }
  // A click on a mini-game button on show, after a frame has laid the buttons out.
  void ClickButton(int32_t id) {
    Frame();
    C3DContainer* button = world->m_pMenuDialog->m_pInGameButtons->FindById(static_cast<uint32_t>(id));
    ASSERT_NE(button, nullptr);
    C3DVector3 at{};
    button->GetPosition(&at);
    Send(platform::WM_MOUSEMOVE, 0, at.x, at.y);
    Send(platform::WM_LBUTTONDOWN, 1, at.x, at.y);
    Send(platform::WM_LBUTTONUP, 0, at.x, at.y);
  }
  void SetBoard(const std::vector<uint16_t>& ids) {
    ASSERT_EQ(ids.size(), level->m_PieceCount);
    for (size_t i = 0; i < ids.size(); ++i) level->m_pPieces[i] = TilePiece{ids[i], 0, 0, 0, 0};
  }
  // The moves played as the player plays them: the tool chosen, the cell clicked, the animation
  // waited out.
  void Play(const std::vector<SolverMove>& moves) {
    for (const SolverMove& move : moves) {
      const bool turn = move.kind == SolverMove::kTurnPiece;
      ASSERT_TRUE(turn || move.kind == SolverMove::kSlide);
      const int32_t active = turn ? kJigsawTurnActive : kJigsawSlideActive;
      if (level->m_Buttons[active] == 0) ClickButton(active + 1);
      ASSERT_EQ(level->m_Buttons[active], 1);
      ClickCell(move.a);
      ASSERT_NE(level->m_Animation, kJigsawNoAnimation) << move.a;
      for (int i = 0; i < 8 && level->m_Animation != kJigsawNoAnimation; ++i) Frame();
    }
  }
  // The moves that put the mosaic right from the board as it is.
  std::vector<SolverMove> Plan() const {
    std::vector<SolverMove> plan;
    EXPECT_TRUE(JigsawSolver(3, 3, 8, 0x27).Solve(level->m_pPieces, &plan));
    return plan;
  }
  static FileJigsaw Stage(uint16_t flags, uint16_t gapId) {
    FileJigsaw file;
    file.stages[0].flags = flags;
    file.stages[0].gapId = gapId;
    return file;
  }

  CScreenLayeredLevelJigsaw* level = nullptr;
  // Installed after the base's clock, so that it is the one the world reads.
  test::FakeClock clock;
};

constexpr float kCell = kBoardSide / 3.0f;
constexpr float kColumn0 = kBoardLeft + kCell / 2.0f;
constexpr float kRow0 = kBoardTop + kCell / 2.0f;

TEST_F(JigsawWorld, DragsSlideAndTurnLinesAsFarAsTheyWentPastHalfACell) {
  const struct {
    const char* name;
    uint16_t flags, gapId;
    float x, y;  // the press, in cells from cell 0's centre
    std::vector<std::pair<float, float>> steps;
    std::vector<uint16_t> ids;
  } rows[] = {
      {"two pieces left past half a cell", 0x07, 0, 2, 0, {{-30, 0}, {-40, 0}}, {1, 2, 0, 3, 4, 5, 6, 7, 8}},
      {"a press in another row", 0x07, 0, 2, 1, {{-30, 0}, {-40, 0}}, Home(9)},
      {"no gap to slide into", 0x07, kNoGap, 2, 0, {{-30, 0}, {-40, 0}}, Home(9)},
      {"exactly half a cell down", 0x0F, kNoGap, 0, 0, {{0, 30}, {0, kCell / 2 - 30}}, Home(9)},
      {"one unit more", 0x0F, kNoGap, 0, 0, {{0, 30}, {0, kCell / 2 - 29}}, {6, 1, 2, 0, 4, 5, 3, 7, 8}},
      {"a row left by one", 0x0F, kNoGap, 1, 1, {{-30, 0}, {-60, 0}}, {0, 1, 2, 4, 5, 3, 6, 7, 8}},
      {"up by more cells than the column has", 0x0F, kNoGap, 0, 2, {{0, -200}, {0, -200}, {0, -110}},
       {3, 1, 2, 6, 4, 5, 0, 7, 8}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(Start(Stage(row.flags, row.gapId)));
    SetBoard(Home(9));
    Drag(kColumn0 + row.x * kCell, kRow0 + row.y * kCell, row.steps);
    EXPECT_EQ(Ids(*level), row.ids);
    ASSERT_TRUE(EndWorld());
  }
}

TEST_F(JigsawWorld, ClicksSlideIntoTheGapSelectAndSwapAndAnAnimationHoldsTheNextClick) {
  ASSERT_NO_FATAL_FAILURE(Start(Stage(0x37, 8)));
  // The swap tool comes first, then the slide tool is offered.
  EXPECT_EQ(level->m_Buttons[kJigsawSwapActive], 1);
  EXPECT_EQ(level->m_Buttons[kJigsawOfferSlide], 1);
  SetBoard(Home(9));
  ClickCell(0);
  EXPECT_EQ(level->m_SelectedCell, 0);
  ClickCell(0);
  EXPECT_EQ(level->m_SelectedCell, kNoSelection);
  EXPECT_EQ(Ids(*level), Home(9));
  ClickCell(0);
  ClickCell(4);
  EXPECT_EQ(Ids(*level), (std::vector<uint16_t>{4, 1, 2, 3, 0, 5, 6, 7, 8}));
  EXPECT_EQ(level->m_Animation, kJigsawSwapAnimation);
  // While the pieces move, clicks wait.
  ClickCell(1);
  EXPECT_EQ(level->m_SelectedCell, kNoSelection);
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(level->m_Animation, kJigsawNoAnimation);

  ClickButton(kJigsawOfferSlide);
  EXPECT_EQ(level->m_Buttons[kJigsawSlideActive], 1);
  EXPECT_EQ(level->m_Buttons[kJigsawOfferSwap], 1);
  SetBoard(Home(9));
  ClickCell(5);
  EXPECT_EQ(Ids(*level), (std::vector<uint16_t>{0, 1, 2, 3, 4, 8, 6, 7, 5}));
  ClickCell(0);  // not beside the gap
  EXPECT_EQ(Ids(*level), (std::vector<uint16_t>{0, 1, 2, 3, 4, 8, 6, 7, 5}));
}

TEST_F(JigsawWorld, ResetReshufflesWithTheChargesAsTheyWereAndTheSolutionShowsAsOftenAsAsked) {
  ASSERT_NO_FATAL_FAILURE(Start(FileJigsaw{}));
  Game().SolveChargeRunning = 0.0f;
  const uint8_t charged[] = {1, 0, 0, 1};
  std::copy(std::begin(charged), std::end(charged), level->m_Buttons + kMiniGameButtonSolveCharged);
  SetBoard(Home(9));
  ClickButton(kMiniGameButtonReset);
  EXPECT_NE(Ids(*level), Home(9));
  EXPECT_TRUE(std::equal(std::begin(charged), std::end(charged), level->m_Buttons + kMiniGameButtonSolveCharged));
  for (int use = 0; use < 2; ++use) {
    SCOPED_TRACE(use);
    ClickButton(kMiniGameButtonSolveCharged);
    EXPECT_EQ(world->m_PendingScreenState, kStateLevelOverlay);
    EXPECT_EQ(Game().SolveChargeRunning, 0.0f);
    EXPECT_EQ(level->m_Solved, 0);
    world->m_PendingScreenState = kStateNone;
  }
}

TEST_F(JigsawWorld, TheOverlayLeavesOutTheMaskedCellsAndTheGapsHomeCell) {
  FileJigsaw file;
  FileJigsawStage& stage = file.stages[0];
  stage.columns = 3;
  stage.rows = 2;
  stage.gapId = 3;
  // Column 2, row 1 by mask A (2 x 2 + 1); column 1, row 0 by mask B (0 x 3 + 1).
  stage.cellMaskA = {0, 0, 0, 0, 0, 1};
  stage.cellMaskB = {0, 1, 0, 0, 0, 0};
  ASSERT_NO_FATAL_FAILURE(Start(file));
  test::TakeCalls();
  level->RenderOverlay();
  std::vector<std::string> groups;
  for (const std::string& call : test::TakeCalls()) {
    if (call.rfind("Object.RenderGroup(", 0) == 0) groups.push_back(call);
  }
  // Columns outer, rows inner.
  EXPECT_EQ(groups, (std::vector<std::string>{"Object.RenderGroup(0)", "Object.RenderGroup(4)",
                                              "Object.RenderGroup(2)"}));
}

TEST_F(JigsawWorld, AStageOfAnotherSizeGetsItsOwnMeshesOnEntry) {
  FileJigsaw file;
  file.stages.resize(2);
  file.stages[1].columns = 2;
  file.stages[1].rows = 2;
  file.stages[1].gapId = 3;
  ASSERT_NO_FATAL_FAILURE(Start(file));
  EXPECT_EQ(level->m_pPieceMesh->GetGroupCount(), 9u);
  ASSERT_EQ(world->RequestStage(1), RESULT_OK);
  world->StartLevel(0);
  EXPECT_EQ(level->m_CurrentStage, 1);
  EXPECT_EQ(level->m_PieceCount, 4u);
  EXPECT_EQ(level->m_pPieceMesh->GetGroupCount(), 4u);
  EXPECT_EQ(level->m_CellWidth, kBoardSide / 2.0f);
}

// The player's way through the mosaic: the shuffled board read, a plan of the player's moves made
// by the solver and played as clicks on the cells and the tool buttons, each animation waited
// out. The solved board shows the overlay with a hint won; back in the level, the request for
// the level past the last one fails and the story ends.
TEST_F(JigsawWorld, TheMosaicSolvedByClicksShowsItsPictureWinsAHintAndEndsTheStory) {
  ASSERT_NO_FATAL_FAILURE(StartMosaic());
  ASSERT_FALSE(level->IsSolved());
  world->m_pHint->AddHints(-world->m_pHint->GetCount());
  const uint16_t hints = world->m_pHint->GetCount();
  ASSERT_NO_FATAL_FAILURE(Play(Plan()));
  EXPECT_TRUE(level->IsSolved());
  EXPECT_EQ(level->m_Solved, 1);
  EXPECT_EQ(world->m_pHint->GetCount(), hints + 1);
  for (int i = 0; i < 30 && world->m_ScreenState != kStateLevelOverlay; ++i) Frame();
  ASSERT_EQ(world->m_ScreenState, kStateLevelOverlay);

  // The overlay's continue button leads back to the level.
  world->SetScreenState(kStateLevel, false);
  for (int i = 0; i < 30 && world->m_ScreenState != kStateEndLoading; ++i) Frame();
  EXPECT_EQ(world->m_ScreenState, kStateEndLoading);
}

// The story's last level across two runs of the program: a new game started from the main menu,
// the story led on to the mosaic (as the won gallery asks for it), half the board put right and
// the program ended in the middle; the next run continues the game from the main menu, finds
// the board as it was left, and solving it wins a hint, shows the picture and ends the story
// with the ending text over the outro.
class JigsawStory : public JigsawWorld {
 protected:
  void StartMenu() {
    ASSERT_EQ(StartWorld(), RESULT_OK);
    Data().focus = 1;
    world->m_pCurrentMenu = world->PrepareIntroMenu();
    world->m_ScreenState = kStateMenu;
    Frame();
  }
  void ClickItem(uint32_t id) {
    C3DContainer* item = world->m_pMenuDialog->m_pPanel->FindById(id);
    ASSERT_NE(item, nullptr) << id;
    C3DVector3 at{};
    item->GetPosition(&at);
    Send(platform::WM_MOUSEMOVE, 0, at.x, at.y);
    Send(platform::WM_LBUTTONDOWN, 1, at.x, at.y);
    Frame();
    Send(platform::WM_LBUTTONUP, 0, at.x, at.y);
    Frame();
  }
  void Key(platform::WPARAM key) {
    Send(platform::WM_KEYDOWN, key, 0, 0);
    Send(platform::WM_CHAR, key, 0, 0);
    Frame();
    Send(platform::WM_KEYUP, key, 0, 0);
    Frame();
  }
  // Frames, with Enter on every text and help page the way in shows, until the mosaic is in play.
  void PlayUntilTheMosaic() {
    for (int i = 0; i < 600 && !(world->m_ScreenState == kStateLevel && world->m_PendingScreenState == kStateNone &&
                                 world->m_CurrentLevel == kMosaicIndex);
         ++i) {
      const int32_t state = world->m_ScreenState;
      if (state == kStateLevelTextRunning || state == kStateInGamePopup || state == kStateObjective ||
          state == kStateHelp) {
        Key(platform::VK_RETURN);
      } else {
        Frame();
      }
    }
    ASSERT_EQ(world->m_ScreenState, kStateLevel);
    ASSERT_EQ(world->m_CurrentLevel, kMosaicIndex);
    // The first frame of play: the pointer messages queued while the level loaded are dropped.
    Frame();
    level = dynamic_cast<CScreenLayeredLevelJigsaw*>(world->Level(kMosaicIndex));
    ASSERT_NE(level, nullptr);
  }
};

TEST_F(JigsawStory, AMosaicLeftHalfSolvedIsContinuedInTheNextRunAndItsSolutionEndsTheStory) {
  ASSERT_NO_FATAL_FAILURE(StartMenu());
  ClickItem(0);  // play: no profile is in use, so the name is asked for
  ASSERT_EQ(world->m_pMenuDialog->m_dialogKind, kDialogProfileName);
  for (const char16_t c : std::u16string(u"ANN")) Key(c);
  Key(platform::VK_RETURN);
  ASSERT_EQ(Game().PlayMode, kPlayStory);
  ASSERT_EQ(world->RequestLevel(kMosaicIndex), RESULT_OK);
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheMosaic());
  std::vector<SolverMove> plan = Plan();
  ASSERT_GE(plan.size(), 2u);
  plan.resize(plan.size() / 2);
  ASSERT_NO_FATAL_FAILURE(Play(plan));
  ASSERT_FALSE(level->IsSolved());
  const std::vector<uint16_t> left = Ids(*level);
  const uint16_t hints = world->m_pHint->GetCount();
  // The window closes in the middle of the level: the end of the run saves the game.
  ASSERT_TRUE(EndWorld());

  ASSERT_NO_FATAL_FAILURE(StartMenu());
  ClickItem(0);  // play: the profiles, one of them in use
  ASSERT_EQ(world->m_pMenuDialog->m_dialogKind, kDialogProfiles);
  ClickItem(48);  // its slot: the game goes on
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheMosaic());
  EXPECT_EQ(Ids(*level), left);
  EXPECT_EQ(world->m_pHint->GetCount(), hints);
  ASSERT_NO_FATAL_FAILURE(Play(Plan()));
  EXPECT_TRUE(level->IsSolved());
  EXPECT_EQ(world->m_pHint->GetCount(), hints + 1);
  for (int i = 0; i < 30 && world->m_ScreenState != kStateLevelOverlay; ++i) Frame();
  ASSERT_EQ(world->m_ScreenState, kStateLevelOverlay);
  // The picture's next button; the level past the last one cannot be entered: the story ends.
  const MenuNavButton& next = world->m_pMenuDialog->m_navButtons[kNavClose - kNavNext];
  Send(platform::WM_MOUSEMOVE, 0, next.x, next.y);
  Send(platform::WM_LBUTTONDOWN, 1, next.x, next.y);
  Frame();
  Send(platform::WM_LBUTTONUP, 0, next.x, next.y);
  const int32_t ending = level->CurrentStageRecord()->leave.text;
  for (int i = 0; i < 120 && world->m_ScreenState != kStateEndPopup; ++i) Frame();
  ASSERT_EQ(world->m_ScreenState, kStateEndPopup);
  EXPECT_NE(ending, -1);
  EXPECT_EQ(world->m_pPopupInGame->GetStringIndex(), ending);
  EXPECT_EQ(Game().ProfileRecords[0].completed, 1);
}

TEST_F(JigsawWorld, TheChargedSkipButtonSolvesWithoutAHint) {
  ASSERT_NO_FATAL_FAILURE(StartMosaic());
  world->m_pHint->AddHints(-world->m_pHint->GetCount());
  const uint16_t hints = world->m_pHint->GetCount();
  Game().SkipChargeRunning = 1.0f;
  Frame();
  ASSERT_EQ(level->m_Buttons[kMiniGameButtonSkipCharged], 1);
  ClickButton(kMiniGameButtonSkipCharged);
  EXPECT_TRUE(level->IsSolved());
  EXPECT_EQ(level->m_Solved, 1);
  EXPECT_EQ(world->m_PendingScreenState, kStateLevelOverlay);
  EXPECT_EQ(world->m_pHint->GetCount(), hints);
}

// The pager walks over the pages of moves the mosaic does not have: stars, swapping, shifting
// and flipping; the first page carries the hints the stage awards and the gauge's most.
TEST_F(JigsawWorld, TheMosaicsHelpPagesAreThoseOfItsMoves) {
  ASSERT_NO_FATAL_FAILURE(StartMosaic());
  ASSERT_EQ(level->OpenHelpPager(level->GetHelpId()), RESULT_OK);
  std::vector<int32_t> pages{Game().HelpPage};
  const std::u16string first = world->m_pPopupTuto->GetPage();
  while (level->HasNextHelpPage()) {
    ASSERT_EQ(level->NextHelpPage(), RESULT_OK);
    pages.push_back(Game().HelpPage);
  }
  EXPECT_EQ(pages, (std::vector<int32_t>{15, 18, 20, 22, 23, 24}));
  const std::u16string hints = u"win 1 hint (you can hold " + test::ToUtf16(std::to_string(world->m_pHint->GetMaxCount()));
  EXPECT_NE(first.find(hints), std::u16string::npos) << test::ToUtf8(first);
}

// The meshes need the board: a board element without a rectangle, or without a group in the
// model, fails the level's load.
TEST_F(JigsawWorld, ALevelWhoseBoardCannotBeBuiltFailsItsLoad) {
  const struct {
    const char* name;
    void (*spoil)(FileJigsaw*);
  } rows[] = {
      {"an empty board", [](FileJigsaw* f) { f->bounds[1] = {300, 300, 300, 420}; }},
      {"a board without a draw group",
       [](FileJigsaw* f) {
         f->level.elements.push_back(f->level.elements[1]);
         f->bounds.push_back(f->bounds[1]);
         f->boardElement = 2;
       }},
  };
  std::vector<ArchiveEntry> entries = ReadArchive(data.ArchivePath());
  for (const ArchiveEntry& added : JigsawModelFiles(0)) entries.push_back(added);
  WriteArchive(data.ArchivePath(), entries);
  ASSERT_EQ(StartWorld(), RESULT_OK);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FileJigsaw file;
    row.spoil(&file);
    auto* puzzle = new CScreenLayeredLevelJigsaw(&Data(), 0);
    InstallLevels(world, {puzzle});
    ASSERT_EQ(puzzle->Create(), RESULT_OK);
    const std::string bytes = JigsawDescription(file);
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    ASSERT_EQ(stream.Open(), RESULT_OK);
    ASSERT_EQ(puzzle->ReadReleaseData(&stream), RESULT_OK);
    stream.Close();
    EXPECT_EQ(puzzle->LoadReleaseModel(), RESULT_FAILED);
    puzzle->UnloadReleaseModel();
    puzzle->Release();
  }
}

// The back picture is loaded for a flip stage only, whatever names it.
TEST_F(JigsawWorld, OnlyAFlipStageLoadsItsBackPicture) {
  for (const uint16_t flags : {0x20, 0x60}) {
    SCOPED_TRACE(flags);
    FileJigsaw file = Stage(flags, kNoGap);
    file.stages[0].front = "mosaic_front.png";
    file.stages[0].back = "mosaic_board.png";
    ASSERT_NO_FATAL_FAILURE(Start(file));
    const auto loaded = [](const C3DTexture* texture) {
      return texture->GetName() != nullptr ? test::ToUtf8(texture->GetName()) : std::string();
    };
    EXPECT_NE(loaded(level->m_pFrontTexture).find("mosaic_front.png"), std::string::npos);
    EXPECT_EQ(loaded(level->m_pBackTexture).find("mosaic_board.png") != std::string::npos, (flags & kJigsawFlip) != 0);
    ASSERT_TRUE(EndWorld());
  }
}

}  // namespace
}  // namespace pelago_test
