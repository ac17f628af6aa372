// The match-3 level over the recording renderer: its description part and the records it refuses,
// play driven by window messages frame by frame, the score's flight and the stage's end, the
// saved block, the help pages, and the stage changes that must rebuild the board.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "ScriptedLevel.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTransform.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/FakeStreamingSound.h"

namespace {

using test::FakeStreamingSound;
using test::FileLevel;

// The match-3 part of a stage as the description stores it.
struct FileMatch3Stage {
  // The defaults describe a playable stage, and each test changes only what it is about. In
  // moveFlags 1 allows shifts, 2 limits them to one cell and 4 allows swaps, so 5 means both kinds
  // of move. Six kinds fit into the 4 by 2 pictures.
  uint8_t pictureColumns = 4, pictureRows = 2, columns = 8, rows = 8, kindCount = 6, firstKind = 0, moveFlags = 5;
  uint32_t selectedColor = 0xFFFFF080;
  std::string picture;
  std::string rawPicture;  // when not empty: the 260 bytes as they stand
  uint8_t boardFirst = 1, hintPicture = 1;
  float idleDelay = 240;
  int32_t stageLink = -1, levelLink = -1, pointsPerGem = 10, target = 400, helpNumber = 3;
  float flightTime = 0.6f;
  // Click sound 0 is the one whose plays the tests count through Sound(0).
  uint16_t clickSound = 0, solvedSound = 1, lineSound = 0xFFFF, hintAward = 1;
};

struct FileMatch3 {
  // These index the elements of BoardScene: 0 is the background and 1 the board. The counter
  // stands where the third element, the counter plate, is placed.
  int32_t frameElement = 0, boardElement = 1;
  float counterX = 450, counterY = 64;
  std::vector<FileMatch3Stage> stages{FileMatch3Stage{}};
};

class Bytes {
 public:
  template <typename T>
  Bytes& Put(T value) {
    // Appends the value's bytes as they lie in memory, without padding between values. The
    // argument's type sets the width in the file, so a field must be passed with exactly the type
    // that the reader expects.
    m_Data.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    m_Data += bytes;
    return *this;
  }
  const std::string& Data() const { return m_Data; }

 private:
  std::string m_Data;
};

// The fields have no tags, so their order here must be the reader's order. No stage count is
// written either: the part relies on the base description listing the same number of stages, which
// Make sees to.
std::string Match3Part(const FileMatch3& part) {
  Bytes bytes;
  bytes.Put(part.frameElement).Put(part.boardElement).Put(part.counterX).Put(part.counterY);
  for (const FileMatch3Stage& s : part.stages) {
    std::string name = s.rawPicture.empty() ? s.picture : s.rawPicture;
    // Short names are filled up with zeros to the fixed length. A raw picture of full length
    // passes unchanged, which lets a test write a name without a terminator.
    name.resize(kMatch3PictureNameBytes, '\0');
    bytes.Put(s.pictureColumns).Put(s.pictureRows).Put(s.columns).Put(s.rows).Put(s.kindCount).Put(s.firstKind);
    bytes.Put(s.moveFlags).Put(s.selectedColor).Raw(name).Put(s.boardFirst).Put(s.hintPicture).Put(s.idleDelay);
    bytes.Put(int32_t{0}).Put(s.stageLink).Put(s.levelLink).Put(int32_t{0}).Put(s.pointsPerGem).Put(s.target);
    bytes.Put(s.helpNumber).Put(s.flightTime).Put(s.clickSound).Put(s.solvedSound).Put(s.lineSound).Put(s.hintAward);
  }
  return bytes.Data();
}

// Background, board and counter plate, as the sample's level has them.
FileLevel BoardScene(size_t stages) {
  // Three elements, numbered 0 to 2, so an element index of 3 is the first one past the end.
  FileLevel file;
  file.elements = {{11, kElementVisible | kElementActive, 512, 512},
                   {4, kElementVisible | kElementActive, 450, 384},
                   {13, kElementVisible | kElementActive, 450, 64}};
  file.stages.assign(stages, test::FileStage{});
  return file;
}

// The board element is centred on (450, 384) and 512 units wide and high, which puts its corner at
// (194, 128). Eight columns then give cells of 64 units.
constexpr float kBoardLeft = 194, kBoardTop = 128, kCell = 64;

class Match3LevelTest : public test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    // The tests send board coordinates directly as pointer positions, so the scene matrix must not
    // change them.
    Game().SceneMatrix = kIdentityMatrix;
    Game().PlayMode = kPlayStory;
    Game().BackgroundSize[0] = Game().BackgroundSize[1] = 1024;
    Game().SolveCharge = 1800;
    Game().SkipCharge = 5400;
    // This is the text expected in the queue when a board has no move left.
    Game().TutorialTable[49] = 77;
    // The help was seen: the level stays in play.
    Game().CurrentProfile = 0;
    Game().ProfileRecords[0].options[8] = 1;
  }

  // A level of the part made into the world's only level and read; nullptr when refused.
  CScreenLayeredLevelMatch3* Make(const FileMatch3& part, TResult* result = nullptr) {
    auto* level = new CScreenLayeredLevelMatch3(&Data(), 0);
    // The level is handed to the world before anything can fail, so a refused level is still
    // released by the next Install. Each call of Make or Play ends the life of the level made
    // before it, and pointers to that one must not be used again.
    Install(level);
    EXPECT_EQ(level->Create(), RESULT_OK);
    // The base description gets as many stages as the part holds, because the match-3 part itself
    // carries no count.
    const TResult read = Read(level, test::LevelDescription(BoardScene(part.stages.size())) + Match3Part(part));
    if (result != nullptr) *result = read;
    return Succeeded(read) ? level : nullptr;
  }

  // The level replaces the world's levels, which are released first.
  void Install(CScreenLayeredLevelBase* level) {
    // Slots of the world may be empty, hence the check before the release.
    for (uint32_t i = 0; i < world.m_LevelCount; ++i) {
      if (world.m_ppLevels[i] != nullptr) world.m_ppLevels[i]->Release();
    }
    pelago_test::InstallLevels(&world, {level});
  }

  // Read, the board built over the board element's rectangle, and the first stage entered.
  CScreenLayeredLevelMatch3* Play(const FileMatch3& part) {
    CScreenLayeredLevelMatch3* level = Make(part);
    if (level == nullptr) return nullptr;
    // The rectangle has to be in place before the stage is entered, since the cell sizes are
    // worked out from it: 512 units over eight columns give 64.
    const float bounds[4] = {kBoardLeft, kBoardTop, kBoardLeft + 512, kBoardTop + 512};
    std::memcpy(level->m_pElements[1].bounds, bounds, sizeof bounds);
    level->m_Loaded = 1;
    EXPECT_EQ(level->EnterStage(kLevelStatePlaying), RESULT_OK);
    world.SetScreenState(kStateLevel, false);
    return level;
  }

  // Every cell at rest with kinds (c + 2r) mod 4, which holds no line and no move of the test's
  // own; then the cells given as (column, row, kind).
  static void SetBoard(CScreenLayeredLevelMatch3* level, std::initializer_list<std::array<int, 3>> cells = {}) {
    const Match3Board board = level->Board();
    for (int32_t r = 0; r < board.rows; ++r) {
      for (int32_t c = 0; c < board.columns; ++c) {
        // Row 0 reads 0 1 2 3 0 1 2 3 and row 1 reads 2 3 0 1 2 3 0 1, so equal gems are never
        // next to each other in a row or a column.
        board.cells[r * board.columns + c] = Match3Cell{0.0f, static_cast<uint16_t>((c + 2 * r) % 4), 0, kCellAtRest, 0, {}};
      }
    }
    // The listed cells come last and replace the pattern. A test that gives cells can therefore
    // add a line or a move on purpose.
    for (const auto& [c, r, kind] : cells) board.cells[r * board.columns + c].kind = static_cast<uint16_t>(kind);
    // Entering a stage starts a fall, which is cut off here so that clicks find an idle board. The
    // selection and the score are left as they are.
    level->m_AnimState = kMatch3Idle;
    level->m_AppearProgress = 0;
  }
  static std::vector<uint16_t> Kinds(CScreenLayeredLevelMatch3* level) {
    const Match3Board board = level->Board();
    std::vector<uint16_t> kinds;
    // Only the kinds are copied. Marks, offsets and states may change without two snapshots being
    // different.
    for (int32_t i = 0; i < board.columns * board.rows; ++i) kinds.push_back(board.cells[i].kind);
    return kinds;
  }

  // The middle of a cell, since a click on the border between two cells hits neither. Column 2
  // gives 194 + 128 + 32 = 354.
  static int CellX(int c) { return static_cast<int>(kBoardLeft + c * kCell + kCell / 2); }
  static int CellY(int r) { return static_cast<int>(kBoardTop + r * kCell + kCell / 2); }
  // Mouse messages carry x in the low 16 bits and y in the next 16. Both must be non-negative and
  // x below 65536, or x would spill into y.
  static platform::LPARAM At(int x, int y) { return static_cast<platform::LPARAM>(x | (y << 16)); }
  // The 1 is the flag for a held left button. Moves carry it too, so they count as dragging, and
  // the release carries 0.
  void Press(int x, int y) { Send(platform::WM_LBUTTONDOWN, 1, At(x, y)); }
  void MoveTo(int x, int y) { Send(platform::WM_MOUSEMOVE, 1, At(x, y)); }
  void Release(int x, int y) { Send(platform::WM_LBUTTONUP, 0, At(x, y)); }
  void ClickCell(int c, int r) { Click(CellX(c), CellY(r)); }
  // One frame of the level as the world runs it, at a time factor of 1 (the world's own frame
  // would move the camera, which this fixture does not set up).
  static void Step(CScreenLayeredLevelMatch3* level) {
    level->m_pWorld->timeFactor = 1.0;
    // CheckEnd moves the flying points and ends a solved stage, while Update runs the board's
    // animation. A test that calls only one of them advances only that half.
    level->CheckEnd();
    level->Update();
  }
  // Frames until the board rests again; their count.
  static int FramesToRest(CScreenLayeredLevelMatch3* level, int limit = 200) {
    int frames = 0;
    // The limit keeps an animation that does not end from hanging the test; the count returned is
    // then 200 and fails the comparison.
    while (level->m_AnimState != kMatch3Idle && frames < limit) {
      Step(level);
      ++frames;
    }
    return frames;
  }
  FakeStreamingSound* Sound(uint16_t index) {
    return static_cast<FakeStreamingSound*>(world.m_pSoundsManager->GetSound(index));
  }

  std::string SaveBlock(CScreenLayeredLevelMatch3* level) {
    std::string buffer(1 << 16, '\0');
    CUtilsStream_Memory stream(kStreamWrite, buffer.data(), buffer.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(level->SaveCurrentState(&stream), RESULT_OK);
    // Cut to what was written. Otherwise the unused zeros would be part of the block, and
    // positions counted from its end would be wrong.
    buffer.resize(static_cast<size_t>(stream.Tell()));
    return buffer;
  }
  TResult LoadBlock(CScreenLayeredLevelMatch3* level, const std::string& bytes) {
    // The stream is exactly as long as the given bytes, so a shortened block runs out while it is
    // being read.
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    return level->LoadCurrentState(&stream, 101);
  }
};

TEST_F(Match3LevelTest, TheDescriptionPartFollowsTheBaseStagesAndRefusesUnplayableStages) {
  FileMatch3 part;
  part.stages.push_back(FileMatch3Stage{});
  part.stages[1].moveFlags = 1;
  part.stages[1].picture = "m3_gems.png";
  part.stages[1].levelLink = 2;
  CScreenLayeredLevelMatch3* level = Make(part);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->m_FrameElement, 0);
  EXPECT_EQ(level->m_BoardElement, 1);
  EXPECT_EQ(level->m_CounterPos.x, 450.0f);
  EXPECT_EQ(level->m_CounterPos.y, 64.0f);
  // Reading the second record proves the stage stride as well: a wrong field width in the first
  // would shift all that follows. hintAward is the record's last field, so its value shows that
  // the whole record lines up.
  const auto* second = static_cast<Match3StageRecord*>(level->LevelStageAt(1));
  EXPECT_EQ(second->moveFlags, 1);
  EXPECT_STREQ(second->gemPicture, "m3_gems.png");
  EXPECT_EQ(second->levelLink, 2);
  EXPECT_EQ(second->target, 400);
  EXPECT_EQ(second->hintAward, 1);

  struct Case {
    const char* name;
    void (*damage)(FileMatch3*);
  };
  // Each entry breaks one rule of a playable stage. First kind 3 with six kinds would need nine
  // pictures where there are eight, and move flag 2 only limits shifts without allowing any.
  const Case refused[] = {
      {"no kind", [](FileMatch3* p) { p->stages[0].kindCount = 0; }},
      {"kinds past the pictures", [](FileMatch3* p) { p->stages[0].firstKind = 3; }},
      {"no picture column", [](FileMatch3* p) { p->stages[0].pictureColumns = 0; }},
      {"no picture row", [](FileMatch3* p) { p->stages[0].pictureRows = 0; }},
      {"board of one row", [](FileMatch3* p) { p->stages[0].rows = 1; }},
      {"no side of three", [](FileMatch3* p) { p->stages[0].columns = p->stages[0].rows = 2; }},
      {"no move", [](FileMatch3* p) { p->stages[0].moveFlags = 2; }},
      {"board element past the elements", [](FileMatch3* p) { p->boardElement = 3; }},
      {"frame element below 0", [](FileMatch3* p) { p->frameElement = -1; }},
      {"picture name not ended", [](FileMatch3* p) { p->stages[0].rawPicture.assign(kMatch3PictureNameBytes, 'a'); }},
      {"picture outside the data", [](FileMatch3* p) { p->stages[0].picture = "../m3_gems.png"; }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // Making this level releases the one before, so level and second are not to be used from here
    // on.
    FileMatch3 damaged;
    c.damage(&damaged);
    TResult result = RESULT_OK;
    EXPECT_EQ(Make(damaged, &result), nullptr);
    EXPECT_EQ(result, RESULT_FAILED);
  }
  // The smallest stages that are still accepted. One or two kinds are allowed, and three by two
  // has just one side long enough for a line.
  const Case kept[] = {
      {"one kind", [](FileMatch3* p) { p->stages[0].kindCount = 1; }},
      {"two kinds", [](FileMatch3* p) { p->stages[0].kindCount = 2; }},
      {"three by two", [](FileMatch3* p) { p->stages[0].columns = 3, p->stages[0].rows = 2; }},
  };
  for (const Case& c : kept) {
    SCOPED_TRACE(c.name);
    FileMatch3 edge;
    c.damage(&edge);
    EXPECT_NE(Make(edge), nullptr);
  }
  // A stage cut short.
  auto* cut = new CScreenLayeredLevelMatch3(&Data(), 0);
  Install(cut);
  ASSERT_EQ(cut->Create(), RESULT_OK);
  std::string bytes = test::LevelDescription(BoardScene(1)) + Match3Part(FileMatch3{});
  // Removes half of hintAward, the last field, so everything before it still reads well and the
  // failure must come from the end of the data.
  bytes.pop_back();
  EXPECT_EQ(Read(cut, bytes), RESULT_FAILED);
}

TEST_F(Match3LevelTest, SwapsAreMadeByTwoClicksAndOnlyALineKeepsThem) {
  struct Case {
    const char* name;
    std::array<int, 2> first, second;  // cells clicked
    int32_t state;                     // right after the second click
    bool exchanged;
    int restFrames;  // until the board rests again
  };
  // Row 0 reads 5 5 2 5: the gem in column 3 completes the line in column 2.
  const Case cases[] = {
      {"a line", {3, 0}, {2, 0}, kMatch3Swap, true, -1},
      {"no line", {5, 5}, {6, 5}, kMatch3SwapBack, false, 14},
      {"same kinds", {0, 0}, {1, 0}, kMatch3SwapBack, false, 14},
  };
  FileMatch3 part;
  part.stages[0].moveFlags = 4;
  CScreenLayeredLevelMatch3* level = Play(part);
  ASSERT_NE(level, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, because a swap that was kept has changed the gems.
    SetBoard(level, {{0, 0, 5}, {1, 0, 5}, {3, 0, 5}});
    const std::vector<uint16_t> before = Kinds(level);
    ClickCell(c.first[0], c.first[1]);
    // Cells are numbered row by row: column 5 of row 5 is 45.
    EXPECT_EQ(level->m_Selected, c.first[1] * 8 + c.first[0]);
    EXPECT_EQ(level->m_AnimState, kMatch3Idle);
    // Taken between the clicks, so only the sound of the second one is measured.
    const int plays = Sound(0)->plays;
    ClickCell(c.second[0], c.second[1]);
    EXPECT_EQ(level->m_AnimState, c.state);
    EXPECT_EQ(level->m_Selected, kMatch3NoCell);
    EXPECT_EQ(Sound(0)->plays, plays + 1);
    // A swap that makes a line exchanges the gems at once and the animation follows. A refused one
    // leaves the kinds alone all along, which is why they are compared right here and again once
    // the board rests.
    EXPECT_EQ(Kinds(level) != before, c.exchanged);
    if (c.restFrames > 0) {
      // A refused swap takes twice the 7 frames of an accepted one: there and back.
      EXPECT_EQ(FramesToRest(level), c.restFrames);
      EXPECT_EQ(Kinds(level), before);
    } else {
      // After the swap row 0 reads 5 5 5 2. When its 7 frames are over, the line is searched, its
      // gems are marked and one score item is sent for the whole line.
      for (int frame = 0; frame < 7; ++frame) Step(level);
      EXPECT_EQ(level->m_AnimState, kMatch3Vanishing);
      EXPECT_EQ(level->Board().cells[2].state, kCellMarked);
      EXPECT_EQ(level->m_ScoreItems.GetCount(), 1u);
    }
  }
}

TEST_F(Match3LevelTest, ASelectionMovesToAnyCellThatIsNoNeighbourAndAClickOnItDropsIt) {
  FileMatch3 part;
  part.stages[0].moveFlags = 4;
  CScreenLayeredLevelMatch3* level = Play(part);
  ASSERT_NE(level, nullptr);
  SetBoard(level);
  ClickCell(1, 1);
  // Column 3 is two away from column 1, so no swap is tried and the selection moves to cell 11.
  ClickCell(3, 1);
  EXPECT_EQ(level->m_Selected, 8 + 3);
  ClickCell(3, 1);
  EXPECT_EQ(level->m_Selected, kMatch3NoCell);
  EXPECT_EQ(level->m_AnimState, kMatch3Idle);
  // The border between two cells hits neither.
  Click(static_cast<int>(kBoardLeft + kCell), CellY(1));
  EXPECT_EQ(level->m_Selected, kMatch3NoCell);
}

TEST_F(Match3LevelTest, ADraggedColumnShiftsWhenItMakesALineElseSlidesBack) {
  struct Case {
    const char* name;
    int column;
    int drag;  // units up
    int32_t state;
    int32_t animA, animB;
    float snap;
  };
  // Column 2's gem in row 1 is a 5 beside row 0's 5 5: one step up makes the line.
  const Case cases[] = {
      {"a line", 2, 40, kMatch3Vanishing, -1, -1, 0.0f},
      {"no line", 6, 40, kMatch3SlideBack, 6, kMatch3NoLine, -40.0f},
      {"shorter than half a cell", 6, 20, kMatch3Idle, -1, -1, 0.0f},
  };
  FileMatch3 part;
  part.stages[0].moveFlags = 1;
  CScreenLayeredLevelMatch3* level = Play(part);
  ASSERT_NE(level, nullptr);
  // The board rests and nothing is grabbed at this moment.
  EXPECT_TRUE(level->IsCameraDraggable());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoard(level, {{0, 0, 5}, {1, 0, 5}, {2, 1, 5}});
    // Set to -1, so that a case expecting -1 shows that the drag did not start a slide-back.
    level->m_AnimA = level->m_AnimB = -1;
    const int plays = Sound(0)->plays;
    Press(CellX(c.column), CellY(3));
    // The first movement decides between row and column. It goes straight up, so the column is
    // grabbed and the row stays -1.
    MoveTo(CellX(c.column), CellY(3) - c.drag / 2);
    EXPECT_EQ(level->m_GrabRow, -1);
    EXPECT_EQ(level->m_GrabColumn, c.column);
    MoveTo(CellX(c.column), CellY(3) - c.drag);
    EXPECT_FLOAT_EQ(level->m_DragOffset.y, static_cast<float>(-c.drag));
    Release(CellX(c.column), CellY(3) - c.drag);
    // Half a cell is 32 units: a drag of 40 counts as one step and is tried, while one of 20
    // counts as none and the board goes straight back to idle.
    EXPECT_EQ(level->m_AnimState, c.state);
    EXPECT_EQ(level->m_AnimA, c.animA);
    EXPECT_EQ(level->m_AnimB, c.animB);
    // The way back starts where the pointer let go, 40 units up, so the column does not jump.
    EXPECT_EQ(level->m_SnapOffset, c.snap);
    // The click sounds once per drag, also when nothing was shifted.
    EXPECT_EQ(Sound(0)->plays, plays + 1);
    EXPECT_EQ(level->m_GrabColumn, -1);
    if (c.state == kMatch3Vanishing) {
      // Cell 2 is row 0, column 2: the 5 has come up from row 1 and stands beside the other two.
      EXPECT_EQ(level->Board().cells[2].kind, 5);
    }
    if (c.state == kMatch3SlideBack) {
      EXPECT_EQ(FramesToRest(level), 7);
    }
  }
}

TEST_F(Match3LevelTest, OneCellShiftsFollowThePointerOnlyAsFarAsOneCell) {
  FileMatch3 part;
  part.stages[0].moveFlags = 3;
  CScreenLayeredLevelMatch3* level = Play(part);
  ASSERT_NE(level, nullptr);
  SetBoard(level);
  Press(CellX(4), CellY(4));
  // Mostly sideways, so the row is grabbed and the column stays -1.
  MoveTo(CellX(4) + 30, CellY(4) + 2);
  MoveTo(CellX(4) + 150, CellY(4) + 2);
  EXPECT_EQ(level->m_GrabColumn, -1);
  // The pointer is 150 units away, but the row follows for only 64, one cell. The two units
  // downwards are dropped, because a grabbed row moves only sideways.
  EXPECT_EQ(level->m_DragOffset.x, kCell);
  EXPECT_EQ(level->m_DragOffset.y, 0.0f);
}

TEST_F(Match3LevelTest, PointsFlyToTheCounterWhichStopsAtTheTargetAndTheSolvedStageFollowsItsLink) {
  FileMatch3 part;
  part.stages[0].target = 40;
  // The link leads to level 0, which differs from the -1 that means no level is waiting.
  part.stages[0].levelLink = 0;
  CScreenLayeredLevelMatch3* level = Play(part);
  ASSERT_NE(level, nullptr);
  SetBoard(level);
  // CheckEnd is called directly below, so the time factor that Step would set is set here.
  Data().timeFactor = 1.0;
  level->AddScoreItem(30);
  level->AddScoreItem(30);
  // 0.6 seconds of flight: 18 frames.
  for (int frame = 0; frame < 17; ++frame) level->CheckEnd();
  EXPECT_EQ(level->m_Progress, 0);
  // Adding up frame times in floating point may put the landing one frame later, so two frames are
  // allowed.
  for (int frame = 0; frame < 2 && level->m_Progress == 0; ++frame) level->CheckEnd();
  // Both land in one frame; the one that reaches the target stays for a later frame.
  EXPECT_EQ(level->m_Progress, 40);
  // The first item brings the score to 30. The second would make it 60, but the counter stops at
  // the target of 40 and the stage is solved.
  EXPECT_EQ(level->m_Solved, 1);
  EXPECT_EQ(world.m_PendingLevel, -1);  // not before the next frame
  EXPECT_EQ(level->m_ScoreItems.GetCount(), 1u);
  level->CheckEnd();
  EXPECT_EQ(world.m_PendingLevel, 0);
  // The item left over is dropped without adding its points a second time.
  EXPECT_EQ(level->m_Progress, 40);
  EXPECT_EQ(level->m_ScoreItems.GetCount(), 0u);
}

TEST_F(Match3LevelTest, TheSolveButtonRemovesTheMostFrequentGemTheLowerKindOnATie) {
  FileMatch3 part;
  part.stages[0].kindCount = 6;
  CScreenLayeredLevelMatch3* level = Play(part);
  ASSERT_NE(level, nullptr);
  SetBoard(level);  // kinds 0 to 3, sixteen of each
  // All four kinds appear sixteen times, so the lowest, 0, is taken.
  EXPECT_EQ(level->RemoveMostFrequentGem(), 0);
  EXPECT_EQ(level->m_AnimState, kMatch3Vanishing);
  EXPECT_EQ(level->m_ScoreItems.GetCount(), 1u);
  // One item carries the points of the whole removal: 16 gems at 10 points each.
  EXPECT_EQ(reinterpret_cast<Match3ScoreItem*>(level->m_ScoreItems.GetHead())->value, 160);
}

TEST_F(Match3LevelTest, ABoardWithoutMovesQueuesTheTextAndIsDealtAgainWithThePointsKept) {
  FileMatch3 part;
  part.stages[0].moveFlags = 4;
  CScreenLayeredLevelMatch3* level = Play(part);
  ASSERT_NE(level, nullptr);
  SetBoard(level);
  // The end of a fall on a board with no move.
  for (int i = 0; i < 64; ++i) level->Board().cells[i].state = kCellMoving;
  level->m_AnimState = kMatch3Falling;
  // So close to the end that a single update finishes the fall. The cells are set moving above
  // because that is how a falling board looks just before it settles.
  level->m_AppearProgress = 0.99f;
  level->m_Progress = 30;
  Data().timeFactor = 1.0;
  level->Update();
  EXPECT_EQ(level->m_AnimState, kMatch3Idle);
  EXPECT_EQ(level->PeekText(), 77);
  // The new deal waits for the next update, so the text is queued while the old board is still
  // there. The second Update deals, which starts another fall and leaves the score alone.
  EXPECT_EQ(level->m_RefillPending, 1);
  level->Update();
  EXPECT_EQ(level->m_RefillPending, 0);
  EXPECT_EQ(level->m_AnimState, kMatch3Falling);
  EXPECT_EQ(level->m_Progress, 30);
}

TEST_F(Match3LevelTest, ADealThatCannotGetItsCellsFailsAndKeepsTheBoard) {
  CScreenLayeredLevelMatch3* level = Play(FileMatch3{});
  ASSERT_NE(level, nullptr);
  SetBoard(level);
  // A value that a deal would be expected to clear. Finding it unchanged shows that the memory is
  // asked for before anything of the level is touched.
  level->m_Selected = 9;
  const std::vector<uint16_t> kinds = Kinds(level);
  // Makes the next allocation fail. The setting is switched off right after the call, so that
  // later allocations are not affected.
  MemoryFailNthAllocation(1);
  const TResult result = level->FillBoard(false);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(result, RESULT_FAILED);
  EXPECT_EQ(Kinds(level), kinds);
  EXPECT_EQ(level->m_AnimState, kMatch3Idle);
  EXPECT_EQ(level->m_Selected, 9);
}

TEST_F(Match3LevelTest, AStageWithoutSwappingDropsTheSwapModeAndAStageOfAnotherGridRebuildsTheBoard) {
  FileMatch3 part;
  part.stages.push_back(FileMatch3Stage{});
  part.stages[1].moveFlags = 1;
  part.stages[1].columns = 4;
  part.stages[1].rows = 5;
  CScreenLayeredLevelMatch3* level = Play(part);
  ASSERT_NE(level, nullptr);
  // A stage with both moves starts in swap mode and offers the button that changes to shifting.
  EXPECT_EQ(level->m_Buttons[kMatch3ButtonSwapActive], 1);
  EXPECT_EQ(level->m_Buttons[kMatch3ButtonToShift], 1);
  // The stage number is changed by hand and the stage entered again, so the level meets the new
  // grid just as in a change of stage during play.
  level->m_CurrentStage = 1;
  ASSERT_EQ(level->EnterStage(kLevelStatePlaying), RESULT_OK);
  EXPECT_EQ(level->m_Buttons[kMatch3ButtonSwapActive], 0);
  EXPECT_EQ(level->m_Buttons[kMatch3ButtonToSwap], 0);
  EXPECT_EQ(level->m_Buttons[kMatch3ButtonShiftActive], 1);
  // The rectangle is still 512 units wide and high. Four columns give 128 and five rows give
  // 102.4, so cells need not be square.
  EXPECT_EQ(level->m_CellWidth, 128.0f);
  EXPECT_EQ(level->m_CellHeight, 512.0f / 5);
  EXPECT_EQ(level->Board().columns * level->Board().rows, 20);
  EXPECT_EQ(level->m_pGemMesh->GetGroupCount(), 8u);
  // No click swaps on it.
  SetBoard(level);
  ClickCell(0, 0);
  ClickCell(1, 0);
  EXPECT_EQ(level->m_AnimState, kMatch3Idle);
  EXPECT_EQ(level->m_Selected, kMatch3NoCell);
}

TEST_F(Match3LevelTest, TheSavedBlockLoadsIntoAFreshLevelAndSavesToTheSameBytes) {
  struct Case {
    const char* name;
    void (*arrange)(CScreenLayeredLevelMatch3*);
  };
  // One case for each sort of animation the block has to carry, since they use different fields: a
  // progress, marks, a line with an offset, or two cells.
  const Case cases[] = {
      {"idle", [](CScreenLayeredLevelMatch3* l) { SetBoard(l); }},
      {"falling", [](CScreenLayeredLevelMatch3* l) { l->m_AppearProgress = 0.4f; }},
      {"vanishing", [](CScreenLayeredLevelMatch3* l) {
         SetBoard(l);
         l->RemoveMostFrequentGem();
       }},
      {"sliding back", [](CScreenLayeredLevelMatch3* l) {
         SetBoard(l);
         l->StartSnapBack(kMatch3NoLine, 3, 41.5f);
       }},
      {"mid-swap", [](CScreenLayeredLevelMatch3* l) {
         SetBoard(l);
         l->SwapCells(9, 10, false);
         l->m_Selected = 12;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CScreenLayeredLevelMatch3* level = Play(FileMatch3{});
    ASSERT_NE(level, nullptr);
    c.arrange(level);
    level->m_Progress = 120;
    // The running charge belongs to the game and not to the level, yet it travels in the level's
    // block. It is cleared before loading, so finding it again proves that the block restored it.
    Game().SolveChargeRunning = 900.5f;
    const std::string saved = SaveBlock(level);
    // Releases the first level, which is why its block is saved before this line.
    CScreenLayeredLevelMatch3* fresh = Play(FileMatch3{});
    ASSERT_NE(fresh, nullptr);
    // An item in flight that loading must remove. After loading there are none, even in the
    // vanishing case, where the saved level had one.
    fresh->AddScoreItem(10);
    Game().SolveChargeRunning = 0;
    ASSERT_EQ(LoadBlock(fresh, saved), RESULT_OK);
    EXPECT_EQ(fresh->m_ScoreItems.GetCount(), 0u);
    EXPECT_EQ(Game().SolveChargeRunning, 900.5f);
    // Comparing the second save with the first covers each saved field without naming it.
    EXPECT_EQ(SaveBlock(fresh), saved);
  }
}

TEST_F(Match3LevelTest, ADamagedBlockIsRefusedAndLeavesTheLevelAsItWas) {
  FileMatch3 part;
  part.stages[0].moveFlags = 4;
  CScreenLayeredLevelMatch3* level = Play(part);
  ASSERT_NE(level, nullptr);
  SetBoard(level);
  const std::string good = SaveBlock(level);
  // The match-3 part begins after the base's block: the cells, then the play fields.
  const size_t cells = good.size() - 16 * 64 - 42;
  // Within the play fields the animation state comes first, followed by its two arguments. The
  // selection is at 22, the ten buttons at 24 to 33 and the two charges at 34 and 38.
  const size_t play = cells + 16 * 64;
  struct Case {
    const char* name;
    size_t at;
    std::string bytes;
  };
  auto i32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto f32 = [](float v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  // Most values are the first one out of range: kind 6 of a stage with 0 to 5, column 8 of eight,
  // cell 64 of 64. In the slide-back case 0xFFFF stands for no row, so only the column is wrong.
  const Case cases[] = {
      {"kind outside the stage", cells + 4, std::string("\x06\x00", 2)},
      {"cell state 3", cells + 8, i32(3)},
      {"fall offset not a number", cells, f32(__builtin_nanf(""))},
      {"animation state 6", play, i32(6)},
      {"slide-back column past the board", play, i32(1) + i32(8) + i32(0xFFFF)},
      {"swap cell past the board", play, i32(2) + i32(3) + i32(64)},
      {"selection past the board", play + 22, std::string("\x40\x00", 2)},
      {"shift button on a swap stage", play + 24 + 6, std::string("\x01", 1)},
      {"negative charge", play + 34, f32(-1.0f)},
      {"infinite charge", play + 38, f32(__builtin_inff())},
      {"short", good.size() - 1, std::string()},
  };
  // Set after the save, so the block holds a different score and a partly finished load would
  // show.
  level->m_Progress = 70;
  const std::vector<uint16_t> kinds = Kinds(level);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = good;
    // Empty bytes mean that the block is cut at the position; otherwise bytes are replaced and the
    // length stays the same.
    if (c.bytes.empty()) {
      damaged.resize(c.at);
    } else {
      damaged.replace(c.at, c.bytes.size(), c.bytes);
    }
    EXPECT_EQ(LoadBlock(level, damaged), RESULT_FAILED);
    // The same level goes through all the cases, so the whole block must be checked before any of
    // it is taken over.
    EXPECT_EQ(Kinds(level), kinds);
    EXPECT_EQ(level->m_Progress, 70);
    EXPECT_EQ(level->m_AnimState, kMatch3Idle);
  }
}

TEST_F(Match3LevelTest, TheHelpPagesFollowTheStagesMoves) {
  struct Case {
    uint8_t flags;
    std::vector<int32_t> shown;
  };
  // Pages 39 and 45 to 47 are shown for each of these stages. Swapping adds 42, free shifting 43
  // and one-cell shifting 44, so a stage with swaps and free shifts shows both 42 and 43.
  const Case cases[] = {
      {4, {39, 42, 45, 46, 47}},
      {1, {39, 43, 45, 46, 47}},
      {3, {39, 44, 45, 46, 47}},
      {5, {39, 42, 43, 45, 46, 47}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    FileMatch3 part;
    part.stages[0].moveFlags = c.flags;
    // Reading the description is enough here: the pages depend on the stage's flags and no board
    // is needed.
    CScreenLayeredLevelMatch3* level = Make(part);
    ASSERT_NE(level, nullptr);
    std::vector<int32_t> shown;
    // The range is the same for all stages, and IsHelpPageSkipped takes out the pages about moves
    // that the stage does not have.
    for (int32_t page = level->GetFirstHelpPage(); page <= level->GetLastHelpPage(); ++page) {
      if (!level->IsHelpPageSkipped(page)) shown.push_back(page);
    }
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
