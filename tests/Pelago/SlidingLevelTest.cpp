// The sliding-block level in the game world over the recording renderer: its part of the level
// description and its saved block, the play through mouse messages posted to the game's window,
// the exit and the end, the help pages and the geometry it builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "ComponentsFixture.h"
#include "LevelFixture.h"
#include "Pelago/Hint.h"
#include "Pelago/InertiaPosition.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenFactory.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "PostedMouse.h"
#include "SampleWorld.h"
#include "SampleSlide.h"
#include "ScriptedLevel.h"
#include "TypedLevel.h"
#include "SlidingLayouts.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/ModelBytes.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

// The board element's rectangle: 4 x 4 cells of 64 units.
constexpr float kLeft = 322.0f;
// With kLeft this is the corner of a 256 x 256 square centred on (450, 384), the place Description
// gives the board element. Moving one without the other would put the drags and the element apart.
constexpr float kTop = 256.0f;
constexpr float kCell = 64.0f;
constexpr uint16_t kClickSound = 0;
constexpr uint16_t kSolvedSound = 1;

// A kind as the description stores it. It owns its offsets, so a test can clear or change them
// without touching the shared Kinds table.
struct FileKind {
  std::vector<BlockCellOffset> offsets;
  uint8_t flags;
};

// A stage's sliding part, the sample stage unless changed.
struct FileSliding {
  // Builds the sample stage with 16 pictures, of which the first seven are in use: 0 for E, 1 and
  // 2 for B, 3 and 4 for K, 5 and 6 for A. Picture 7 is therefore the first masked one, which the
  // mesh test relies on.
  FileSliding() {
    mask.assign(16, 0);
    for (size_t i = 0; i < 7; ++i) mask[i] = 1;
    // The table's kinds point into the table itself, which dies with this constructor, so the loop
    // copies the offsets out by range. It stops at three kinds, which makes kind 3 the first index
    // past the stage's table; the damage tests write exactly that value.
    const Kinds table;
    for (size_t k = 0; k < 3; ++k) {
      const BlockKind& kind = table.kinds[k];
      kinds.push_back({{kind.offsets, kind.offsets + kind.offsetCount}, kind.moveFlags});
    }
    start = SampleStart().cells;
    solution = SampleSolution().cells;
  }
  // The size of the picture grid, separate from the board size in width and height. Both are 4 x 4
  // here, so picture 16 is the first one past the grid.
  uint16_t columns = 4, rows = 4;
  std::vector<uint16_t> mask;
  std::vector<FileKind> kinds;
  uint16_t width = 4, height = 4;
  std::vector<SlidingCell> start;
  int32_t startExit = kExitRight;
  std::vector<SlidingCell> solution;
  int32_t solutionExit = kExitRight;
  std::string pieceFile;
  int32_t stageLink = -1, levelLink = -1, spare = 0;
  uint16_t click = kClickSound, solved = kSolvedSound, award = 1;
};

// Writes one cell as six 16-bit fields, 12 bytes, an origin of -1 going out as 0xFFFF. The saved
// block holds its cells in the same field order, and cellField in the saved block test counts on
// it.
void Cell(test::ModelBytes& bytes, const SlidingCell& cell) {
  bytes.U16(static_cast<uint16_t>(cell.originColumn)).U16(static_cast<uint16_t>(cell.originRow));
  bytes.U16(cell.picture).U16(cell.kind).U16(cell.blockId).U16(cell.flags);
}

// Writes the two element indices once, 8 bytes in all, and then the stages one after another with
// no count of their own. The damage test cuts those 8 bytes off to put its own indices there.
std::string SlidingPart(const std::vector<FileSliding>& stages, int32_t frame = 0, int32_t board = 1) {
  test::ModelBytes bytes;
  bytes.I32(frame).I32(board);
  for (const FileSliding& s : stages) {
    // The declared sizes are written apart from the data, and each vector is written at its own
    // length. A test can therefore announce a 255 x 256 grid while its mask still has 16 entries.
    bytes.U16(s.columns).U16(s.rows);
    for (uint16_t m : s.mask) bytes.U16(m);
    bytes.U16(static_cast<uint16_t>(s.kinds.size()));
    for (const FileKind& kind : s.kinds) {
      bytes.U16(static_cast<uint16_t>(kind.offsets.size()));
      for (const BlockCellOffset& o : kind.offsets) {
        // An offset takes 12 bytes: dx, two filler bytes, dy and six zeros. The filler is not zero
        // on purpose of the layout: a reader that took dy from the second word would get -4370
        // where 1 is expected.
        bytes.U16(static_cast<uint16_t>(o.dx)).U16(0xEEEE).U16(static_cast<uint16_t>(o.dy)).Zeros(6);
      }
      bytes.Raw(std::string(1, static_cast<char>(kind.flags)));
    }
    bytes.U16(s.width).U16(s.height);
    for (const SlidingCell& cell : s.start) Cell(bytes, cell);
    bytes.I32(s.startExit);
    for (const SlidingCell& cell : s.solution) Cell(bytes, cell);
    bytes.I32(s.solutionExit);
    // The name fills a field of fixed width. A name of exactly kStageNameBytes characters leaves
    // no room for an ending zero, which is the damage one of the rows makes.
    bytes.Field(s.pieceFile, kStageNameBytes).I32(s.stageLink).I32(s.levelLink).I32(s.spare);
    bytes.U16(s.click).U16(s.solved).U16(s.award);
  }
  return bytes.str();
}

// Background (kind 11), board (kind 4) and exit arrow (kind 13) elements.
std::string Description(const std::vector<FileSliding>& stages = {FileSliding{}}, size_t* slidingPartAt = nullptr) {
  // The order of the elements matters: SlidingPart names the frame as element 0 and the board as
  // element 1 by default, and MakeLevel writes its rectangle into element 1. With three elements,
  // index 3 is the first one out of range.
  test::FileLevel level;
  level.elements = {{11, kElementVisible | kElementActive, 512, 384},
                    {4, kElementVisible | kElementActive, 450, 384},
                    {13, kElementVisible | kElementActive, 610, 320}};
  // The stage count stands in the base description alone, so it has to match the number of stages
  // that the sliding part writes.
  level.stages.assign(stages.size(), test::FileStage{});
  const std::string base = test::LevelDescription(level);
  if (slidingPartAt != nullptr) *slidingPartAt = base.size();
  return base + SlidingPart(stages);
}

// Hands the read's result back instead of expecting success, because the damage and short-read
// tests need to see the failure. Only the opening of the stream is checked here.
TResult Read(CScreenLayeredLevelBase* level, const std::string& bytes) {
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  const TResult result = level->ReadReleaseData(&stream);
  stream.Close();
  return result;
}

// The level's saved block for the current level.
std::string SaveBlock(CScreenLayeredLevelBase* level) {
  // The stream writes into a buffer of fixed size that is then cut to the bytes really written. A
  // block has to fit in 4096 bytes; the 16 cells of the board take 192 of them.
  std::string bytes(4096, '\0');
  CUtilsStream_Memory stream(kStreamWrite, bytes.data(), bytes.size());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  EXPECT_EQ(level->SaveCurrentState(&stream), RESULT_OK);
  bytes.resize(static_cast<size_t>(stream.Tell()));
  stream.Close();
  return bytes;
}

TResult LoadBlock(CScreenLayeredLevelBase* level, const std::string& bytes) {
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  const TResult result = level->LoadCurrentState(&stream, 101);
  stream.Close();
  return result;
}

// The gauge's saved block: disabled, no charge, count hints.
void SetHints(CHint* hint, uint8_t count) {
  // A failed ASSERT below leaves this helper but not its caller, so a fixture that calls it goes
  // on with the test already marked as failed.
  const std::string block{'\0', '\0', '\0', '\0', '\0', static_cast<char>(count), '\0'};
  CUtilsStream_Memory stream(kStreamRead, block.data(), block.size());
  ASSERT_EQ(stream.Open(), RESULT_OK);
  ASSERT_EQ(hint->LoadState(&stream, 101), RESULT_OK);
}

// A cell's centre on the screen (the scene matrix is the identity).
std::pair<int, int> Centre(int c, int r) {
  // Cell (3,0), for example, gives (322 + 192 + 32, 256 + 32) = (546, 288). The values are whole
  // numbers, so the casts lose nothing.
  return {static_cast<int>(kLeft + kCell * static_cast<float>(c) + kCell / 2),
          static_cast<int>(kTop + kCell * static_cast<float>(r) + kCell / 2)};
}

// A level from the factory given the description, its board dealt as at stage entry.
CScreenLayeredLevelSliding* MakeLevel(CWorldData* world, const std::string& description) {
  // EXPECT is used throughout because ASSERT needs a function that returns void. The description
  // has to be read before the rectangle is written, since it is the read that supplies the
  // elements.
  auto* made = static_cast<CScreenLayeredLevelSliding*>(CreateLevel(world, kScreenTypeSliding, 0));
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(made->Create(), RESULT_OK);
  EXPECT_EQ(Read(made, description), RESULT_OK);
  const float bounds[4] = {kLeft, kTop, kLeft + 4 * kCell, kTop + 4 * kCell};
  // The tests count on this rectangle: 256 units over four columns give the cell width of 64, and
  // the board quad ends at (578, 512). It is set before the board is dealt and the meshes are
  // built, so both see it.
  std::memcpy(made->m_pElements[1].bounds, bounds, sizeof bounds);
  EXPECT_EQ(made->ResetBoard(true), RESULT_OK);
  EXPECT_EQ(made->BuildPieceMeshes(), RESULT_OK);
  return made;
}

class SlidingLevelTest : public ComponentsFixture, public PostedMouse {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenDisplay());
    ComponentsFixture::SetUp();
    ASSERT_EQ(world.CreateMainWindow(1024, 768, 0, 0, u"ClickRoad", u"Pelago", &record, nullptr), RESULT_OK);
    world.m_pHint = new CHint(&Data());
    ASSERT_EQ(world.m_pHint->Load(), RESULT_OK);
    SetHints(world.m_pHint, 2);
    world.m_pInertiaPosition = new CInertiaPosition(&Data());
    ASSERT_EQ(world.m_pInertiaPosition->Load(), RESULT_OK);
    world.m_ppLevels = static_cast<CScreenLayeredLevelBase**>(MemoryCalloc(1, sizeof(void*), __FILE__, __LINE__));
    world.m_LevelCount = 1;
    level = Made(Description());
    world.m_ppLevels[0] = level;
    world.m_CurrentLevel = 0;
    Game().CurrentProfile = 0;
    Game().PlayMode = kPlayStory;
    // The help was seen: the level is played at once.
    Game().ProfileRecords[0].options[level->GetHelpId()] = 1;
    Game().SolveCharge = 60.0f;
    Game().SkipCharge = 90.0f;
    // The level is in the world's table and the help is marked as seen before the state changes
    // and the first frame runs.
    world.SetScreenState(kStateLevel, false);
    Pump();
    // Throws away the calls recorded during the setup, so that a test counts the sounds of its own
    // play.
    test::TakeCalls();
  }
  // The levels outside the world's table are released and deleted here. The one in the table is
  // released but not deleted, so a test that exchanges the two must also exchange their places in
  // the members.
  void TearDown() override {
    for (CScreenLayeredLevelSliding* other : others) {
      other->Release();
      delete other;
    }
    level->Release();
    CloseWindow(&world);
    ComponentsFixture::TearDown();
  }
  void RunFrame() override {
    // Sets the focus flag again before each frame, so no frame of these tests starts with it
    // cleared.
    Data().focus = 1;
    Frame();
  }

  CScreenLayeredLevelSliding* Made(const std::string& description) { return MakeLevel(&Data(), description); }
  // Another level, freed by the fixture.
  CScreenLayeredLevelSliding* Other(const std::string& description = Description()) {
    others.push_back(Made(description));
    return others.back();
  }
  // A press at the cell's centre, moves there by steps, the release at the last point.
  void Drag(int c, int r, int dx, int dy, int steps = 4) {
    // The path is made of whole pixels. Multiplying before dividing keeps the last point exact: 38
    // pixels in four steps give 9, 19, 28 and 38, whereas dividing first would stop at 36.
    const auto [x, y] = Centre(c, r);
    std::vector<std::pair<int, int>> path;
    for (int s = 1; s <= steps; ++s) path.push_back({x + dx * s / steps, y + dy * s / steps});
    Gesture(x, y, path);
  }
  // Returns a copy, so a cell taken before a drag can be compared with the board after it.
  SlidingCell At(int c, int r) const { return level->m_pCells[r * 4 + c]; }
  uint16_t Hints() const { return world.m_pHint->GetCount(); }

  CScreenLayeredLevelSliding* level = nullptr;
  std::vector<CScreenLayeredLevelSliding*> others;
};

TEST_F(SlidingLevelTest, TheDescriptionGivesTheStageItsBoard) {
  const SlidingStage* stage = level->CurrentSlidingStage();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(level->m_FrameElement, 0);
  EXPECT_EQ(level->m_BoardElement, 1);
  EXPECT_EQ(stage->kindCount, 3);
  // The second offset of a kind comes back right only if the reader steps over the whole 12-byte
  // record of the first.
  EXPECT_EQ(stage->kinds[0].offsets[1].dx, 1);
  EXPECT_EQ(stage->kinds[1].offsets[1].dy, 1);
  EXPECT_EQ(stage->kinds[2].moveFlags, kBlockSideways | kBlockUpDown);
  EXPECT_EQ(stage->pictureMask[6], 1);
  EXPECT_EQ(stage->pictureMask[7], 0);
  // Cell (3,2) tells the two layouts apart: B starts there in the solution, while in the start the
  // cell is empty with an origin of -1.
  EXPECT_EQ(stage->solutionLayout[2 * 4 + 3].originRow, 2);
  EXPECT_EQ(stage->startExit, kExitRight);
  EXPECT_EQ(stage->levelLink, -1);
  EXPECT_EQ(stage->solvedSound, kSolvedSound);
  EXPECT_EQ(stage->hintAward, 1);
  EXPECT_EQ(level->m_CellWidth, kCell);
  EXPECT_EQ(level->m_BoardX, kLeft);
  EXPECT_EQ(At(1, 1).blockId, 2);
}

TEST_F(SlidingLevelTest, DamagedDescriptionsAreRefused) {
  const Layout start = SampleStart();
  // Turns a change to the start layout into a change to the whole stage. The inner function keeps
  // its own copy of the change, because the parameter is gone by the time a row is run.
  auto withStart = [](std::function<void(Layout&)> change) {
    return [change](FileSliding& s) {
      Layout layout = SampleStart();
      change(layout);
      s.start = layout.cells;
    };
  };
  // Rows that damage the stage itself leave out the last two values and get the good element
  // indices 0 and 1, so each row has a single cause for its refusal.
  const struct {
    const char* name;
    std::function<void(FileSliding&)> damage;
    int32_t frame = 0, board = 1;
  } rows[] = {
      {"board element past the elements", [](FileSliding&) {}, 0, 3},
      {"frame element negative", [](FileSliding&) {}, -1, 1},
      {"no picture columns", [](FileSliding& s) { s.columns = 0; }},
      {"65535 pictures", [](FileSliding& s) { s.columns = 255, s.rows = 257; }},
      {"no kinds", [](FileSliding& s) { s.kinds.clear(); }},
      {"a kind without cells", [](FileSliding& s) { s.kinds[2].offsets.clear(); }},
      {"an offset twice", [](FileSliding& s) { s.kinds[0].offsets[1] = {0, 0}; }},
      // Counts beyond the bytes left are refused before anything that large is allocated.
      {"a picture grid without its mask", [](FileSliding& s) { s.columns = 255, s.rows = 256; }},
      {"a 32767 x 32767 board without its cells", [](FileSliding& s) { s.width = s.height = 32767; }},
      {"board without columns", [](FileSliding& s) { s.width = 0, s.start.clear(), s.solution.clear(); }},
      {"board wider than 32767", [](FileSliding& s) { s.width = 32768, s.start.clear(), s.solution.clear(); }},
      {"kind past the table", withStart([](Layout& l) { l.At(2, 0).kind = 3; })},
      {"picture past the grid", withStart([](Layout& l) { l.At(2, 0).picture = 16; })},
      {"block id 0xFFFF", withStart([](Layout& l) { l.At(2, 0).blockId = 0xFFFF; })},
      {"cell off its origin's offsets", withStart([](Layout& l) { l.At(2, 0).originColumn = 1; })},
      {"a block short of a cell", withStart([](Layout& l) {
         // A keeps its left cell at (0,3), but its kind has two offsets, so the block is now one
         // cell short.
         l.At(1, 3) = SlidingCell{-1, -1, kEmptyCell, kEmptyCell, kEmptyCell, 0};
       })},
      {"a block split over two kinds", withStart([](Layout& l) { l.At(3, 1).kind = 0; })},
      {"an empty cell with the key bit", withStart([](Layout& l) { l.At(0, 0).flags = kKeyPiece; })},
      {"no target", withStart([](Layout& l) {
         // Both targets have to go: (2,1) is an empty cell that carries just the target bit, (3,1)
         // is B's lower cell.
         l.At(2, 1).flags = 0;
         l.At(3, 1).flags = 0;
       })},
      {"no key piece", withStart([](Layout& l) { l.At(0, 1).flags = l.At(1, 1).flags = 0; })},
      {"solution block off the board", [](FileSliding& s) { s.solution[3 * 4 + 0].originColumn = -1; }},
      {"piece file name unended", [](FileSliding& s) { s.pieceFile = std::string(kStageNameBytes, 'a'); }},
      {"piece file outside the data folder", [](FileSliding& s) { s.pieceFile = "../slide.png"; }},
  };
  (void)start;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FileSliding stage;
    row.damage(stage);
    test::FileLevel file;
    file.elements = {{11}, {4}, {13}};
    std::string bytes = test::LevelDescription(file);
    test::ModelBytes head;
    head.I32(row.frame).I32(row.board);
    // The good part's own 8 bytes of element indices are dropped and the row's indices stand in
    // their place.
    bytes += head.str() + SlidingPart({stage}).substr(8);
    CScreenLayeredLevelSliding* other = Other();
    EXPECT_EQ(Read(other, bytes), RESULT_FAILED);
    // Other has already read a good description at this point, so a null stage shows that a
    // refused read does not leave the earlier stage in place.
    EXPECT_EQ(other->CurrentSlidingStage(), nullptr);
  }
}

TEST_F(SlidingLevelTest, EveryShortReadOfTheSlidingPartFails) {
  size_t partAt = 0;
  // With two stages the cuts fall inside the first one, between the two and inside the second.
  // partAt skips the base description, whose short reads are not tried here.
  const std::string whole = Description({FileSliding{}, FileSliding{}}, &partAt);
  CScreenLayeredLevelSliding* other = Other();
  for (size_t length = partAt; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    ASSERT_EQ(Read(other, whole.substr(0, length)), RESULT_FAILED);
  }
  // The same level has failed once for every length by now, so this also shows that failed reads
  // leave it fit for a good one.
  EXPECT_EQ(Read(other, whole), RESULT_OK);
  EXPECT_EQ(other->m_StageCount, 2u);
}

TEST_F(SlidingLevelTest, DraggingBThenKSolvesExitsAndEndsTheStage) {
  const uint16_t hints = Hints();
  // Called for its effect: it clears the sounds counted so far, so the later count covers the two
  // drags alone.
  SoundPlays();
  // B two cells down: the first moves are more vertical than horizontal.
  Drag(3, 0, 0, 2 * static_cast<int>(kCell));
  // B now covers (3,2) and (3,3). That frees (3,1), which K needs for its right cell, so the two
  // drags cannot change places.
  EXPECT_EQ(At(3, 2).blockId, 1);
  EXPECT_EQ(At(3, 0).picture, kEmptyCell);
  EXPECT_EQ(level->m_Exiting, 0);
  // K goes from (0,1)-(1,1) to (2,1)-(3,1) and covers both targets, which starts the exit and
  // gives the stage's award of one hint at once.
  Drag(0, 1, 2 * static_cast<int>(kCell), 0);
  EXPECT_EQ(At(3, 1).blockId, 2);
  EXPECT_EQ(level->m_Exiting, 1);
  EXPECT_EQ(Hints(), hints + 1);
  // Two clicks and the solved sound.
  EXPECT_EQ(SoundPlays(), 3u);

  // Input is refused while the key pieces slide out.
  Drag(2, 0, 0, static_cast<int>(kCell));
  EXPECT_EQ(At(2, 0).blockId, 0);
  // The bound makes an exit that never ends fail the check below instead of running forever.
  for (int frame = 0; frame < 20 && level->m_Done == 0; ++frame) RunFrame();
  EXPECT_EQ(level->m_Done, 1);
  // The finished state is taken up by the frame after the one that sets m_Done, hence one more
  // frame.
  RunFrame();
  EXPECT_EQ(level->m_State, kLevelStateFinished);
  // The hint was given when K landed; the end of the exit must not give it again.
  EXPECT_EQ(Hints(), hints + 1);
  EXPECT_EQ(SoundPlays(), 0u);
}

TEST_F(SlidingLevelTest, GrabsFollowTheBlockKindAndDropsRoundToCells) {
  const int cell = static_cast<int>(kCell);
  // Distances are in pixels of 64 to a cell: 0.6 cell is 38 and lands one cell on, 1.6 cells are
  // 102 and land two cells on. B's drag of 96, exactly one and a half, is expected on row 1. A is
  // two cells wide, so its origin stops at column 2 however far it is pulled.
  const struct {
    const char* name;
    int c, r, dx, dy;
    int movedC, movedR;  // where the block's origin ends, -1: unchanged
    // Whether one sound is expected. A grabbed block clicks even when the drag leaves it where it
    // was, as in B's sideways row; an empty cell stays silent.
    bool clicks;
  } rows[] = {
      {"B follows a vertical drag", 3, 0, 0, cell + cell / 2, 3, 1, true},
      {"B ignores a sideways drag", 3, 0, 2 * cell, 10, -1, -1, true},
      {"A moves right only as far as it may", 0, 3, 3 * cell, 0, 2, 3, true},
      {"A drops 0.6 cell one cell", 0, 3, cell * 6 / 10, 0, 1, 3, true},
      {"A drops 1.6 cells two cells", 0, 3, cell * 16 / 10, 0, 2, 3, true},
      {"E goes sideways on a mostly sideways drag", 2, 0, -cell, 20, 1, 0, true},
      {"E goes down on a mostly vertical drag", 2, 0, 20, cell, 2, 1, true},
      {"an empty cell grabs nothing", 1, 0, cell, 0, -1, -1, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Deals the start again, so no row depends on where the one before left the blocks.
    ASSERT_EQ(level->ResetBoard(true), RESULT_OK);
    const SlidingCell before = At(row.c, row.r);
    test::TakeCalls();
    Drag(row.c, row.r, row.dx, row.dy);
    EXPECT_EQ(SoundPlays(), row.clicks ? 1u : 0u);
    // For a drag without effect the whole cell is compared, so a changed picture or flag would
    // show as well as a changed origin.
    if (row.movedC < 0) {
      const SlidingCell after = At(row.c, row.r);
      EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
      continue;
    }
    const SlidingCell moved = At(row.movedC, row.movedR);
    EXPECT_EQ(moved.blockId, before.blockId);
    EXPECT_EQ(moved.originColumn, row.movedC);
    EXPECT_EQ(moved.originRow, row.movedR);
  }
}

TEST_F(SlidingLevelTest, AShortReleaseIsAClickThatKeepsTheGrab) {
  const auto [x, y] = Centre(3, 0);
  // The release is at (547, 290), one pixel across and two down from the press. That is too short
  // for a drag, so B stays on its cells.
  Gesture(x, y, {{x + 1, y + 2}});
  EXPECT_EQ(level->m_GrabV, 3);
  EXPECT_EQ(At(3, 0).blockId, 1);
}

TEST_F(SlidingLevelTest, SavedBlocksComeBackAsTheyWere) {
  const struct {
    const char* name;
    std::function<void()> play;
    uint8_t savedDone;
  } rows[] = {
      {"playing", [&] { Drag(3, 0, 0, 2 * static_cast<int>(kCell)); }, 0},
      {"skipped", [&] { level->m_Done = 1; }, 0},
      {"exiting",
       [&] {
         Drag(3, 0, 0, 2 * static_cast<int>(kCell));
         Drag(0, 1, 2 * static_cast<int>(kCell), 0);
       },
       0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(level->ResetBoard(true), RESULT_OK);
    row.play();
    const std::string saved = SaveBlock(level);
    // Looked at after the save on purpose: the skipped row sets m_Done to 1 and expects 0 here, so
    // saving itself clears the flag.
    EXPECT_EQ(level->m_Done, row.savedDone);
    CScreenLayeredLevelSliding* fresh = Other();
    ASSERT_EQ(LoadBlock(fresh, saved), RESULT_OK);
    // Saving the loaded level again and comparing the bytes covers every field of the block
    // without naming them.
    EXPECT_EQ(SaveBlock(fresh), saved);
    EXPECT_EQ(fresh->m_Exiting, level->m_Exiting);
  }
}

TEST_F(SlidingLevelTest, ALoadedBoardExitsOnlyWhenItIsSolved) {
  const std::string unsolved = SaveBlock(level);
  // A level lives for the whole run: the exit of an earlier game must not carry over.
  level->m_Exiting = 1;
  // The board in this block is unsolved, so loading it has to clear the exit flag set just above.
  ASSERT_EQ(LoadBlock(level, unsolved), RESULT_OK);
  EXPECT_EQ(level->m_Exiting, 0);

  const uint16_t hints = Hints();
  Drag(3, 0, 0, 2 * static_cast<int>(kCell));
  Drag(0, 1, 2 * static_cast<int>(kCell), 0);
  // One frame into the exit, so that the save is made while the pieces are on their way.
  RunFrame();
  const std::string midExit = SaveBlock(level);
  CScreenLayeredLevelSliding* fresh = Other();
  ASSERT_EQ(LoadBlock(fresh, midExit), RESULT_OK);
  EXPECT_EQ(fresh->m_Exiting, 1);
  // The exit starts over after a load; how far it had come is not carried across.
  EXPECT_EQ(fresh->m_AppearProgress, 0.0f);
  // The fresh level takes the old one's place in the world's table and in the fixture, and the old
  // one joins the others. TearDown then frees each of them once.
  world.m_ppLevels[0] = fresh;
  others.back() = level;
  level = fresh;
  // The exit takes about twenty frames from its beginning and the finished state one more, which
  // 22 covers.
  for (int frame = 0; frame < 22; ++frame) RunFrame();
  EXPECT_EQ(level->m_State, kLevelStateFinished);
  // The award came when the first level was solved; loading a solved board must not give a second
  // one.
  EXPECT_EQ(Hints(), hints + 1);
}

TEST_F(SlidingLevelTest, DamagedSavedBlocksAreRefusedAndChangeNothing) {
  const std::string good = SaveBlock(level);
  // The board begins after the level base's block, the part of the save that is this level's.
  const size_t boardAt = good.size() - (16 * 12 + 2 + 6 + 8);
  // Returns a copy of the good block with one 16-bit field of one cell replaced, low byte first.
  // Fields are numbered in the order Cell writes them: the kind of cell (2,0) is field 3 and lies
  // 2 * 12 + 3 * 2 = 30 bytes into the board.
  auto cellField = [&](int c, int r, size_t field, uint16_t value) {
    std::string bytes = good;
    const size_t at = boardAt + static_cast<size_t>(r * 4 + c) * 12 + field * 2;
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
    return bytes;
  };
  // The two charges are the last 8 bytes of the block: 0 picks the first of them, 1 the last four
  // bytes.
  auto charge = [&](size_t which, float value) {
    std::string bytes = good;
    std::memcpy(&bytes[good.size() - 8 + 4 * which], &value, 4);
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"a kind past the table", cellField(2, 0, 3, 3)},
      {"a picture past the grid", cellField(2, 0, 2, 16)},
      {"a cell away from its block", cellField(3, 1, 0, 2)},
      {"a block id 0xFFFF", cellField(2, 0, 4, 0xFFFF)},
      {"an empty cell with the key bit", cellField(0, 0, 5, kKeyPiece)},
      {"a negative charge", charge(0, -1.0f)},
      {"an endless charge", charge(1, std::numeric_limits<float>::infinity())},
      {"a short block", good.substr(0, good.size() - 1)},
  };
  // Makes the live board differ from the saved one. In the rows with a bad charge the saved cells
  // are good, so a load that copied them before refusing would otherwise go unnoticed.
  Drag(3, 0, 0, 2 * static_cast<int>(kCell));
  const std::vector<SlidingCell> board(level->m_pCells, level->m_pCells + 16);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LoadBlock(level, row.bytes), RESULT_FAILED);
    EXPECT_EQ(std::memcmp(level->m_pCells, board.data(), 16 * sizeof(SlidingCell)), 0);
  }
}

TEST_F(SlidingLevelTest, WithoutMemoryAResetLeavesTheBoardAsItWas) {
  Drag(3, 0, 0, 2 * static_cast<int>(kCell));
  const SlidingCell* cells = level->m_pCells;
  const std::vector<SlidingCell> board(cells, cells + 16);
  // Makes the next allocation fail. It is switched off again right after the call, so that nothing
  // else in the test meets the failure.
  MemoryFailNthAllocation(1);
  EXPECT_EQ(level->ResetBoard(false), RESULT_FAILED);
  MemoryFailNthAllocation(0);
  // The same address shows that the old board was not given up before the new one could be had.
  EXPECT_EQ(level->m_pCells, cells);
  EXPECT_EQ(std::memcmp(level->m_pCells, board.data(), sizeof(SlidingCell) * 16), 0);
}

TEST_F(SlidingLevelTest, TheHelpShowsEveryPageButTheStarPage) {
  EXPECT_EQ(level->GetHelpId(), 7);
  std::vector<int32_t> pages;
  for (int32_t page = level->GetFirstHelpPage(); page <= level->GetLastHelpPage(); ++page) {
    if (!level->IsHelpPageSkipped(page)) pages.push_back(page);
  }
  // The walk runs over the whole range from the first page to the last; 33 is the page left out
  // between 32 and 34.
  EXPECT_EQ(pages, (std::vector<int32_t>{32, 34, 35, 36}));
}

TEST_F(SlidingLevelTest, ThePieceMeshHoldsAQuadPerUnmaskedPicture) {
  const SlidingStage* stage = level->CurrentSlidingStage();
  C3DObject* mesh = level->m_pPieceMesh;
  // There is a group for each of the 16 pictures, masked ones included, so a picture's number is
  // also its group's number.
  ASSERT_EQ(mesh->GetGroupCount(), 16u);
  const MeshVertex first = VertexOf(mesh, 0);
  // Piece quads are centred on the origin, from -32 to 32, while the board quad further down holds
  // screen positions.
  EXPECT_EQ(first.x, -kCell / 2);
  EXPECT_EQ(first.y, -kCell / 2);
  EXPECT_EQ(first.colour, 0xFFFFFFFFu);
  // Masked pictures keep the zeroed vertices the engine starts with.
  const MeshVertex masked = VertexOf(mesh, 4 * 7 + 3);
  EXPECT_EQ(masked.x, 0.0f);
  EXPECT_EQ(masked.colour, 0u);
  EXPECT_EQ(stage->pictureMask[7], 0);
  const MeshVertex board = VertexOf(level->m_pBoardQuad, 3);
  EXPECT_EQ(board.x, kLeft + 4 * kCell);
  EXPECT_EQ(board.y, kTop + 4 * kCell);
  // The texture position is the screen position over the window's width: 578 / 1024.
  EXPECT_EQ(board.u, (kLeft + 4 * kCell) / 1024.0f);
}

// The sample's slide level in the sample world, whose menus draw the mini-game buttons beside
// the board, followed by stand-ins for the levels after it: the stage entered as the world enters
// it. The sample's profile has play times for one level, so the slide plays as the world's first.
class SlidingButtonsTest : public PostedSampleWorld {
 protected:
  void SetUp() override {
    StartPostedWorld(true);
    // A fatal failure inside the call above ends that function alone, so it has to be asked for
    // here before the world is used.
    if (HasFatalFailure()) return;
    level = LoadSampleSlide(world);
    ASSERT_NE(level, nullptr);
    auto other = [&](uint16_t index) { return new TypedLevel(&Data(), index, kScreenTypeLevel); };
    InstallLevels(world, {level, other(1), other(2), other(3), other(4)});
    Game().CurrentProfile = 0;
    Game().PlayMode = kPlayStory;
    Game().ProfileRecords[0].options[level->GetHelpId()] = 1;
    ASSERT_EQ(level->EnterStage(kLevelStatePlaying), RESULT_OK);
    SetHints(world->m_pHint, 2);
    // The stage's entry text taken as read: the board has the pointer.
    while (level->PeekText() != -1) level->PopText();
    world->SetScreenState(kStateLevel, false);
    Pump();
    float fitted[2];
    world->GetFittedSize(fitted, true, false);
    // The buttons lie at fractions of the fitted height, measured from the top of a picture
    // centred on y = 384. A fitted height of 768 would give 591 for solve and 683 for skip.
    buttonX = static_cast<int>(0.95f * 1024.0f);
    solveY = static_cast<int>(384.0f - fitted[1] / 2.0f + 0.77f * fitted[1]);
    skipY = static_cast<int>(384.0f - fitted[1] / 2.0f + 0.89f * fitted[1]);
  }
  void TearDown() override {
    // The profile keeps play times for the sample's one level: the stand-ins go first.
    if (world != nullptr) {
      // Begins at 1 because level 0 is the slide itself. The count is then lowered so that the
      // teardown below does not reach the deleted levels.
      for (uint32_t i = 1; i < world->m_LevelCount; ++i) delete world->m_ppLevels[i];
      world->m_LevelCount = 1;
    }
    PostedSampleWorld::TearDown();
  }
  // The charge runs out on the next frame.
  void ChargeRunsOut(float* running) {
    *running = 0.5f;
    // One frame takes 1.0 off a running charge, as the solve test checks, so the 0.5 left is used
    // up by this frame.
    Pump();
  }
  // The screen point of cell (c, r)'s centre moved by (dx, dy) board units.
  std::pair<int, int> OnScreen(int c, int r, float dx, float dy) {
    const auto [x, y] = Centre(c, r);
    C3DVector3 at;
    // The point goes through the scene matrix as it stands at the time of the call. The result can
    // fall between pixels, hence the rounding.
    Data().math->TransformPointXYZ(&at, static_cast<float>(x) + dx, static_cast<float>(y) + dy, 0.0f,
                                   &Game().SceneMatrix);
    return {static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))};
  }
  // Taking the calls also empties the record, so each count starts where the last one ended; a
  // bare call just clears it.
  static size_t Plays() {
    size_t plays = 0;
    for (const std::string& call : test::TakeCalls()) plays += call == "Sound.Play" ? 1 : 0;
    return plays;
  }

  CScreenLayeredLevelSliding* level = nullptr;
  int buttonX = 0, solveY = 0, skipY = 0;
};

TEST_F(SlidingButtonsTest, DraggingBDownAndKRightSolvesTheStageAndLeadsToTheGallery) {
  const uint16_t hints = world->m_pHint->GetCount();
  // Every step is brought to the screen on its own, so the pointer follows the cell's path in
  // board units whatever the scene matrix does.
  const auto drag = [&](int c, int r, float dx, float dy) {
    const auto [x, y] = OnScreen(c, r, 0.0f, 0.0f);
    std::vector<std::pair<int, int>> path;
    for (float step = 1; step <= 4; ++step) path.push_back(OnScreen(c, r, dx * step / 4, dy * step / 4));
    Gesture(x, y, path);
  };
  Plays();
  drag(3, 0, 0.0f, 2 * kCell);
  EXPECT_EQ(level->m_Exiting, 0);
  drag(0, 1, 2 * kCell, 0.0f);
  EXPECT_EQ(level->m_Exiting, 1);
  // Two clicks and the solved sound; one hint.
  EXPECT_EQ(Plays(), 3u);
  EXPECT_EQ(world->m_pHint->GetCount(), hints + 1);
  // The exit refuses input: A stays where it is. The frame after K's release and the six of this
  // press, its four moves and its release are seven of the exit's twenty.
  drag(0, 3, kCell, 0.0f);
  // A had room to move: (2,3) is empty and B covers just (3,3) in that row. It is the exit that
  // holds it.
  EXPECT_EQ(level->m_pCells[3 * 4 + 0].blockId, 3);
  EXPECT_EQ(level->m_Done, 0);
  int frames = 7;
  // Goes on counting from the seven frames already spent, and the cap of 40 ends the loop if the
  // exit never does.
  for (; level->m_Done == 0 && frames < 40; ++frames) Pump();
  EXPECT_GE(frames, 20);
  EXPECT_LE(frames, 21);
  Pump();
  EXPECT_EQ(world->m_PendingLevel, 4);
  EXPECT_EQ(world->m_pHint->GetCount(), hints + 1);
  EXPECT_EQ(Plays(), 0u);
}

TEST_F(SlidingButtonsTest, TheSolveButtonDealsTheSolutionWhichSolvesWithoutHints) {
  // Set full at the stage entry, one frame ago.
  EXPECT_EQ(Game().SolveCharge - Game().SolveChargeRunning, 1.0f);
  // The charging and the charged button have separate flags; the first is set while the charge
  // still runs, the second once it has run out.
  EXPECT_EQ(level->m_Buttons[kMiniGameButtonSolveCharging], 1);
  ChargeRunsOut(&Game().SolveChargeRunning);
  EXPECT_EQ(level->m_Buttons[kMiniGameButtonSolveCharged], 1);
  const uint16_t hints = world->m_pHint->GetCount();
  Plays();
  Gesture(buttonX, solveY, {});
  EXPECT_EQ(level->m_SolutionShown, 1);
  EXPECT_EQ(level->m_Buttons[kMiniGameButtonSolveCharged], 0);
  EXPECT_EQ(level->m_Buttons[kMiniGameButtonSolveCharging], 0);
  // The solution has K at (1,1)-(2,1), while (2,1) is empty in the start, so this cell shows which
  // layout was dealt.
  EXPECT_EQ(level->m_pCells[1 * 4 + 2].blockId, 2);
  EXPECT_EQ(Plays(), 1u);

  // K one cell right, through the camera's scene matrix.
  const auto [x, y] = OnScreen(1, 1, 0.0f, 0.0f);
  const auto [x1, y1] = OnScreen(1, 1, kCell / 2, 0.0f);
  const auto [x2, y2] = OnScreen(1, 1, kCell, 0.0f);
  // K goes to (2,1)-(3,1) and covers both targets. In the solution B is already out of the way, at
  // (3,2).
  Gesture(x, y, {{x1, y1}, {x2, y2}});
  EXPECT_EQ(level->m_Exiting, 1);
  for (int frame = 0; frame < 25 && level->m_Done == 0; ++frame) Pump();
  EXPECT_EQ(level->m_Done, 1);
  // A stage solved from the shown solution gives no hint, unlike one solved from the start.
  EXPECT_EQ(world->m_pHint->GetCount(), hints);
}

TEST_F(SlidingButtonsTest, TheSkipButtonEndsTheStageOnTheNextFrame) {
  ChargeRunsOut(&Game().SkipChargeRunning);
  EXPECT_EQ(level->m_Buttons[kMiniGameButtonSkipCharged], 1);
  const uint16_t hints = world->m_pHint->GetCount();
  Plays();
  // Posted one by one because Gesture runs a frame with each of its messages, and m_Done has to be
  // seen before the next frame acts on it.
  Post(platform::WM_LBUTTONDOWN, buttonX, skipY, 1);
  Post(platform::WM_LBUTTONUP, buttonX, skipY);
  EXPECT_EQ(level->m_Done, 1);
  Pump();
  EXPECT_EQ(world->m_PendingLevel, 4);
  // The click alone: no solved sound.
  EXPECT_EQ(Plays(), 1u);
  EXPECT_EQ(world->m_pHint->GetCount(), hints);
}

TEST_F(SlidingButtonsTest, TheHelpPagesShowTheStagesAwardAndTheChargesInMinutes) {
  // The stage's award and the gauge's most, the sample's charges in whole minutes: solve 1, skip 3.
  const std::string most = std::to_string(world->m_pHint->GetMaxCount());
  const std::vector<std::pair<int32_t, std::u16string>> expected = {
      {32, u"it gives 1 hint(s), up to " + test::ToUtf16(most) + u" in all"},
      {34, u"Reset deals the board again"},
      {35, u"after 1 minute(s)"},
      {36, u"after 3 minute(s)"},
  };
  ASSERT_EQ(level->OpenHelpPager(level->GetHelpId()), RESULT_OK);
  for (size_t i = 0; i < expected.size(); ++i) {
    // Opening the pager already shows the first page, so the step forward is for the later ones.
    // From page 32 it has to land on 34.
    if (i != 0) {
      ASSERT_EQ(level->NextHelpPage(), RESULT_OK);
    }
    EXPECT_EQ(Game().HelpPage, expected[i].first);
    const CPopupText* popup = world->m_pPopupTuto;
    const std::u16string page(popup->GetPage(), popup->GetPageLength());
    // Looks for the wording inside the page, so the rest of the page's text can change without
    // failing the test.
    EXPECT_NE(page.find(expected[i].second), std::u16string::npos) << test::ToUtf8(page);
  }
  EXPECT_FALSE(level->HasNextHelpPage());
}

}  // namespace
}  // namespace pelago_test
