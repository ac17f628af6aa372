/*
 * Builds tile-puzzle levels in memory and puts a world straight into play on one. A FileJigsaw is
 * serialized to description bytes, which EnterJigsaw reads back through the level's own loader,
 * while JigsawModelFiles supplies archive entries with matching geometry. Element 0 is the
 * background and element 1 the board, in the description's defaults and in the model's groups
 * alike, so both orders must change together. EnterJigsaw then sets profile, text and screen state
 * by hand, so that a test begins in play.
 */
#include "JigsawFixture.h"

#include "Pelago/GameData.h"
#include "Pelago/ScreenElement.h"
#include "ScriptedLevel.h"
#include "Screenshot/Screenshot.h"
#include "Strings/RawStreamSource.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "Tarnel3D/RawModelData.h"
#include "modelwrite/ModelWriter.h"
#include "support/ModelBytes.h"

namespace pelago_test {

namespace {

void Mask(test::ModelBytes& bytes, const std::vector<uint8_t>& mask, size_t size) {
  // Exactly size bytes go out: a short mask is padded with zeros and a long one is cut. With size
  // 3, {0, 1} becomes 0, 1, 0.
  for (size_t i = 0; i < size; ++i) {
    bytes.Raw(std::string(1, static_cast<char>(i < mask.size() ? mask[i] : 0)));
  }
}

// The count constructor keeps a zero value as a one-character string, so no field vanishes from
// the layout.
std::string Byte(uint8_t value) { return std::string(1, static_cast<char>(value)); }

// Where the element records begin in a level description, and their rectangle in each.
constexpr size_t kFirstElementAt = 17;
constexpr size_t kBoundsInElement = 55;

// The level's part with the elements' rectangles in place of the points the level fixture gives.
std::string WithBounds(std::string bytes, const std::vector<std::array<float, 4>>& bounds) {
  for (size_t i = 0; i < bounds.size(); ++i) {
    test::ModelBytes rectangle;
    for (float side : bounds[i]) rectangle.F32(side);
    // Overwrites in place, so later offsets stay valid. The first element's rectangle starts at
    // byte 17 + 55 = 72.
    bytes.replace(kFirstElementAt + i * kElementRecordBytes + kBoundsInElement, rectangle.size(), rectangle.str());
  }
  return bytes;
}

}  // namespace

FileJigsaw::FileJigsaw() {
  test::FileLevelElement background;
  background.key = 11;
  background.x = 512;
  background.y = 384;
  test::FileLevelElement board;
  board.key = 4;
  // The board's centre: 258 + 384 / 2 = 450 across and 192 + 384 / 2 = 384 down.
  board.x = 450;
  board.y = 384;
  level.elements = {background, board};
  bounds = {{0, 0, 1024, 768}, {kBoardLeft, kBoardTop, kBoardLeft + kBoardSide, kBoardTop + kBoardSide}};
}

std::string JigsawDescription(const FileJigsaw& file) {
  test::FileLevel level = file.level;
  // Works on the copy, giving the base part one stage record per puzzle stage.
  level.stages.resize(file.stages.size());
  test::ModelBytes bytes;
  bytes.Raw(WithBounds(test::LevelDescription(level), file.bounds)).I32(file.backgroundElement).I32(file.boardElement);
  for (const FileJigsawStage& s : file.stages) {
    // Cell masks hold one byte per cell, so a stage of 3 columns and 2 rows writes 6 bytes for
    // each.
    const size_t cells = size_t{s.columns} * s.rows;
    bytes.Raw(Byte(s.columns) + Byte(s.rows));
    Mask(bytes, s.columnMask, s.columns);
    Mask(bytes, s.rowMask, s.rows);
    Mask(bytes, s.cellMaskA, cells);
    Mask(bytes, s.cellMaskB, cells);
    bytes.U16(s.gapId).U16(s.flags).U32(s.highlight).Raw(Byte(s.shuffleMoves));
    bytes.Field(s.front, 260).Field(s.back, 260).Raw(Byte(s.showBoard));
    bytes.I32(s.nextStage).I32(s.nextLevel).I32(s.reserved).U16(s.moveSound).U16(s.solvedSound).U16(s.hintsOnWin);
  }
  return bytes.str();
}

std::vector<ArchiveEntry> JigsawModelFiles(int index) {
  modelwrite::ModelContent model;
  model.flags = kModelPositions | kModelDiffuse | kModelTexCoords |
                kModelTextureNames;
  const float rectangles[2][4] = {{0, 0, 1024, 768},
                                  {kBoardLeft, kBoardTop, kBoardLeft + kBoardSide, kBoardTop + kBoardSide}};
  for (const auto& r : rectangles) {
    modelwrite::GroupContent group;
    group.vertices = {{r[0], r[1], 0, 0xFFFFFFFF, 0, 0},
                      {r[2], r[1], 0, 0xFFFFFFFF, 1, 0},
                      {r[2], r[3], 0, 0xFFFFFFFF, 1, 1},
                      {r[0], r[3], 0, 0xFFFFFFFF, 0, 1}};
    // Two triangles share the diagonal from the top left to the bottom right corner.
    group.indices = {0, 1, 2, 0, 2, 3};
    model.groups.push_back(group);
  }
  std::string modelBytes, animationBytes, error;
  if (!modelwrite::ModelBytes(model, &modelBytes, &error)) ADD_FAILURE() << error;
  modelwrite::AnimationListContent animations;
  // One entry for each of the two groups above.
  animations.elements.resize(2);
  if (!modelwrite::AnimationListBytes(animations, &animationBytes, &error)) ADD_FAILURE() << error;
  const std::string name = "_raw.full.Win32/_level_" + std::to_string(index);
  return {{name + ".obj.3dx", modelBytes}, {name + ".col.3dx", modelBytes}, {name + ".ani.3dx", animationBytes}};
}

CScreenLayeredLevelJigsaw* EnterJigsaw(CPelagoWorld* world, uint16_t index, const std::string& description) {
  CWorldData* data = world->GetWorldData();
  CGameData& game = *world->GameData();
  data->focus = 1;
  auto* level = new CScreenLayeredLevelJigsaw(data, index);
  // The level takes slot 0 whatever index it was constructed with, so the request and start below
  // use 0.
  InstallLevels(world, {level});
  EXPECT_EQ(level->Create(), RESULT_OK);
  CUtilsStream_Memory stream(kStreamRead, description.data(), description.size());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  const TResult read = level->ReadReleaseData(&stream);
  stream.Close();
  EXPECT_EQ(read, RESULT_OK);
  // The stream is already closed here, on failure as well.
  if (Failed(read)) return nullptr;
  for (ProfileRecord& record : game.ProfileRecords) {
    MemoryFree(record.levelTimes, __FILE__, __LINE__);
    // The world now has a single level, so one zeroed time record per profile replaces the old
    // array.
    record.levelTimes = static_cast<LevelTime*>(MemoryCalloc(1, sizeof(LevelTime), __FILE__, __LINE__));
  }
  game.CurrentProfile = 0;
  game.ProfileRecords[0].started = 0;  // entered anew
  game.PlayMode = kPlayStory;
  game.DeveloperMode = 1;  // no save of the entry
  EXPECT_EQ(world->RequestLevel(0), RESULT_OK);
  world->StartLevel(0);
  EXPECT_EQ(world->m_CurrentLevel, 0);
  EXPECT_NE(level->m_pPieces, nullptr);
  // The EXPECT checks above record a failure but don't stop, so this returns null before m_pPieces
  // is relied on.
  if (world->m_CurrentLevel != 0 || level->m_pPieces == nullptr) return nullptr;
  game.ProfileRecords[0].options[level->GetHelpId()] = 1;
  while (level->PeekText() != -1) level->PopText();
  level->m_PendingIntroText = -1;
  world->m_ScreenState = kStateLevel;
  world->m_PendingScreenState = kStateNone;
  world->m_pScreenshot->m_alpha = 0.0f;
  return level;
}

std::string MosaicDescription(CPelagoWorld* world) {
  CUtilsStream* stream = world->OpenRawFile(u"_raw.full.Win32/_level_5.raw", 324, "Sample", kRawOpenAny);
  EXPECT_NE(stream, nullptr);
  std::string bytes;
  char byte;
  while (stream != nullptr && stream->Read(&byte, 1, 1)) bytes.push_back(byte);
  // A failed open yields an empty string; deleting the null stream afterwards does nothing.
  if (stream != nullptr) stream->Close();
  delete stream;
  return bytes;
}

}  // namespace pelago_test
