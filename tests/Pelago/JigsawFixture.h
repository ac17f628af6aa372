#pragma once
// Tile-puzzle descriptions made in code: the level base's part of a two-element level (a
// background over the design screen and the board at (258, 192)-(642, 576), as the sample's
// mosaic has them), then the puzzle's own fields, and the model files of such a level.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "SampleWorld.h"

namespace pelago_test {

struct FileJigsawStage {
  uint8_t columns = 3, rows = 3;
  std::vector<uint8_t> columnMask, rowMask, cellMaskA, cellMaskB;  // zeros of the size when empty
  uint16_t gapId = 8;
  uint16_t flags = 0x27;
  uint32_t highlight = 0xFFFFE080;
  uint8_t shuffleMoves = 24;
  std::string front, back;
  uint8_t showBoard = 1;
  int32_t nextStage = -1, nextLevel = -1, reserved = 0;
  uint16_t moveSound = 0xFFFF, solvedSound = 0xFFFF, hintsOnWin = 1;
};

struct FileJigsaw {
  FileJigsaw();
  test::FileLevel level;  // one stage record per puzzle stage
  std::vector<std::array<float, 4>> bounds;  // left, top, right, bottom of the elements
  int32_t backgroundElement = 0, boardElement = 1;
  std::vector<FileJigsawStage> stages{FileJigsawStage{}};
};

std::string JigsawDescription(const FileJigsaw& file);
// The model, collision mesh and animation list of level index, the board's group with
// texture coordinates 0 to 1.
std::vector<ArchiveEntry> JigsawModelFiles(int index);

// The tile puzzle of that index made the world's only level from its description and entered as
// a level in play: its help pages seen, its texts read, no state pending. Null, with the test's
// failure recorded, when a step fails.
CScreenLayeredLevelJigsaw* EnterJigsaw(CPelagoWorld* world, uint16_t index, const std::string& description);
// The sample's mosaic (level 5) as the world's archive holds it.
std::string MosaicDescription(CPelagoWorld* world);
constexpr uint16_t kMosaicIndex = 5;

constexpr float kBoardLeft = 258.0f, kBoardTop = 192.0f, kBoardSide = 384.0f;

}  // namespace pelago_test
