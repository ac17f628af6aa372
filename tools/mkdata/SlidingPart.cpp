/*
 * Turns the parsed statements of a sliding-block level into its binary description. The level's
 * own statement is settled first, then the statements of a stage are gathered into a StageSource,
 * and PutStage checks and writes one stage at a time. Each step leans on the one before: a layout
 * is built into cells only when the picture grid, kinds and board size hold, and the game's rules
 * see it only when its blocks and targets could be placed. Faults go to the References object and
 * do not stop the writing of a stage, so a run can report many of them together.
 */
#include "mkdata/SlidingPart.h"

#include <set>
#include <utility>

#include "Pelago/SlidingBoard.h"
#include "common/LittleEndianWriter.h"
#include "mkdata/References.h"
#include "mkdata/ScreenSource.h"

namespace mkdata {
namespace {

// Length of the file name field in the record, its closing zero byte included, so a name has at
// most 259 bytes.
constexpr size_t kNameBytes = 260;
// Counts and indices are written as 16-bit values, which sets this limit.
constexpr int kLargestCount = 0xFFFF;
// kStart and kSolution index both StageSource::layouts and kLayoutNames, and PutStage writes the
// layouts in this order.
constexpr int kStart = 0;
constexpr int kSolution = 1;
const char* const kLayoutNames[2] = {"start", "solution"};

struct KindSource {
  Origin origin;
  std::vector<BlockCellOffset> cells;
  int moves = 0;
};

struct BlockSource {
  Origin origin;
  int kind = 0;
  // The place that a kind's offset 0,0 falls on. The block covers it only if its kind lists that
  // offset.
  int column = 0, row = 0;
  // One picture for each cell of the kind, in the order of the kind's cells.
  std::vector<int> pictures;
  bool key = false;
};

struct LayoutSource {
  Origin origin;
  // Tells a layout without a statement from one whose fields were left out. Blocks are added
  // whether or not it is set, so they may come before their layout statement.
  bool given = false;
  int exit = 0;
  std::vector<int> targets;  // column, row pairs
  std::vector<BlockSource> blocks;
};

struct StageSource {
  Origin origin;
  // Kept apart so that a fault found after reading still points at the statement that caused it.
  Origin picturesOrigin, boardOrigin;  // the stage's line until given
  int columns = 0, rows = 0;
  std::string file;
  std::vector<int> mask;
  std::vector<KindSource> kinds;
  int width = 0, height = 0;
  // Indexed by kStart and kSolution.
  LayoutSource layouts[2];
  Origin outcomeOrigin;
  // "-" stands for no level link and is written as -1.
  std::string levelLink = "-";
  int stageLink = -1;
  std::string click, solved;
  int award = 0;
};

// A statement's field faults, given to the references' diagnostics.
class StatementFields {
 public:
  // The reader reports into m_found, which is declared before m_fields because the reader is given
  // its address.
  StatementFields(const Statement& statement, const References& references)
      : m_references(references), m_fields(statement, &m_found) {}
  // Findings are passed on only when the object goes out of scope, so those of Finish are
  // included, and they come after faults given to the references directly in the same scope.
  ~StatementFields() {
    for (const Finding& finding : m_found.Errors()) m_references.Fault(finding.origin, finding.message);
  }
  FieldReader* operator->() { return &m_fields; }

 private:
  const References& m_references;
  Diagnostics m_found;
  FieldReader m_fields;
};

// Faults given to the references, remembering that there was one.
struct Faults {
  void operator()(const Origin& origin, const std::string& message) {
    references.Fault(origin, message);
    any = true;
  }
  const References& references;
  bool any = false;
};

// Returns the index of the layout named by the statement's single word, or -1 after a fault when
// the word is absent, unknown or not alone. The -1 keeps the layout and block branches of
// ReadStageStatement from indexing with it.
int LayoutOf(const Statement& statement, const References& references) {
  for (int l = 0; l < 2; ++l) {
    if (statement.words.size() == 1 && statement.words[0] == kLayoutNames[l]) return l;
  }
  references.Fault(statement.origin, statement.keyword + " names its layout: start or solution");
  return -1;
}

// Adds one statement to the stage. Kinds and blocks pile up in source order, which gives them
// their numbers, while a repeated pictures, board or outcome statement replaces the values read
// before.
void ReadStageStatement(const Statement& statement, StageSource* stage, const References& references) {
  const std::string& keyword = statement.keyword;
  const int layout = keyword == "layout" || keyword == "block" ? LayoutOf(statement, references) : 0;
  StatementFields fields(statement, references);
  if (keyword == "pictures") {
    stage->picturesOrigin = statement.origin;
    fields->Pair("grid", 0, 0, &stage->columns, &stage->rows);
    stage->file = fields->Text("file", "");
    stage->mask = fields->Integers("mask", {});
  } else if (keyword == "kind") {
    KindSource kind;
    kind.origin = statement.origin;
    const std::vector<int> cells = fields->Integers("cells", {});
    if (cells.size() % 2 != 0) references.Fault(statement.origin, "a kind's cells are dx,dy pairs");
    // Takes the numbers two at a time: 0,0,1,0 gives the offsets (0,0) and (1,0). The i + 1 bound
    // leaves out the lone last number of an odd list.
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
      kind.cells.push_back({static_cast<int16_t>(cells[i]), static_cast<int16_t>(cells[i + 1])});
    }
    kind.moves = fields->Integer("moves", 0, 1, 3);
    stage->kinds.push_back(kind);
  } else if (keyword == "board") {
    stage->boardOrigin = statement.origin;
    // A missing size stays 0x0, which is left to CheckShapes, as is a missing picture grid.
    fields->Pair("size", 0, 0, &stage->width, &stage->height);
  } else if (keyword == "layout" && layout >= 0) {
    LayoutSource& target = stage->layouts[layout];
    if (target.given) references.Fault(statement.origin, "the stage has one " + std::string(kLayoutNames[layout]) + " layout");
    target.given = true;
    target.origin = statement.origin;
    target.exit = fields->Integer("exit", 0, INT32_MIN, INT32_MAX);
    target.targets = fields->Integers("targets", {});
  } else if (keyword == "block" && layout >= 0) {
    BlockSource block;
    block.origin = statement.origin;
    block.kind = fields->Integer("kind", 0, 0, kLargestCount);
    fields->Pair("at", 0, 0, &block.column, &block.row);
    block.pictures = fields->Integers("pictures", {});
    block.key = fields->Integer("key", 0, 0, 1) != 0;
    stage->layouts[layout].blocks.push_back(block);
  } else if (keyword == "outcome") {
    stage->outcomeOrigin = statement.origin;
    stage->levelLink = fields->Text("level", "-");
    // -1 means no stage link; the upper bound depends on the number of stages and is tested in
    // PutStage.
    stage->stageLink = fields->Integer("stage", -1, -1, INT32_MAX);
    stage->click = fields->Text("click", "");
    stage->solved = fields->Text("solved", "");
    stage->award = fields->Integer("award", 0, 0, kLargestCount);
  } else {
    references.Fault(statement.origin, "unknown statement " + keyword + " of a sliding-block stage");
    // Leaves before Finish, so the fields of an unknown statement bring no further faults.
    return;
  }
  // Layout and block statements have one word, start or solution; the others take none. This must
  // follow the reads above, since Finish faults a field that nobody asked for.
  fields->Finish(keyword == "layout" || keyword == "block" ? 1 : 0);
}

std::vector<StageSource> ReadStages(const ScreenSource& level, const References& references) {
  std::vector<StageSource> stages;
  for (const LevelStageSource& source : level.level.stages) {
    StageSource stage;
    // Until a statement is met, its origin is the stage's own line, so a fault about a missing one
    // has a place to point at.
    stage.origin = stage.picturesOrigin = stage.boardOrigin = stage.outcomeOrigin = source.origin;
    for (const Statement& statement : source.typeStatements) ReadStageStatement(statement, &stage, references);
    stages.push_back(stage);
  }
  return stages;
}

// The kinds as the board's rules take them; offsets point into the sources.
std::vector<BlockKind> KindTable(std::vector<KindSource>& kinds) {
  std::vector<BlockKind> table;
  for (KindSource& kind : kinds) {
    table.push_back({kind.cells.data(), static_cast<uint16_t>(kind.cells.size()), static_cast<uint8_t>(kind.moves)});
  }
  return table;
}

// Runs its tests without stopping at the first fault, and returns false if one failed. BuildLayout
// depends on the result: it sizes its cells by the board and looks pictures up in the mask.
bool CheckShapes(const StageSource& stage, const std::vector<BlockKind>& kinds, const References& references) {
  Faults fault{references};
  if (!sliding::IsValidPictureGrid(static_cast<uint32_t>(stage.columns), static_cast<uint32_t>(stage.rows))) {
    fault(stage.picturesOrigin, "a sliding stage's picture grid is at least 1x1 and under 65535 pictures (pictures grid=AxB)");
  } else if (stage.mask.size() != static_cast<size_t>(stage.columns) * static_cast<size_t>(stage.rows)) {
    fault(stage.picturesOrigin, "the picture mask gives " + std::to_string(stage.mask.size()) + " entries for " +
                            std::to_string(stage.columns * stage.rows) + " pictures");
  }
  if (kinds.empty() || kinds.size() > kLargestCount) fault(stage.origin, "a sliding stage has 1 to 65535 block kinds");
  for (size_t k = 0; k < kinds.size(); ++k) {
    // The middle test catches a count cut to 16 bits: 65537 cells would become 1 in the table. The
    // sizes are compared before the game's rule sees the kind.
    if (kinds[k].offsetCount == 0 || kinds[k].offsetCount != stage.kinds[k].cells.size() ||
        !sliding::IsValidBlockKind(kinds[k])) {
      fault(stage.kinds[k].origin, "block kind " + std::to_string(k) + " has at least one cell and none twice");
    }
  }
  if (!sliding::IsValidBoardSize(static_cast<uint32_t>(stage.width), static_cast<uint32_t>(stage.height))) {
    fault(stage.boardOrigin, "a sliding board is 1 to 32767 cells wide and high (board size=WxH)");
  }
  if (stage.file.empty() || stage.file.size() >= kNameBytes) {
    fault(stage.picturesOrigin, "a sliding stage names its piece picture (pictures file=), under 260 bytes");
  }
  return !fault.any;
}

// The layout as the game reads it: the blocks placed with ids in their order, the targets set;
// false when a block or a target could not be placed.
bool BuildLayout(const StageSource& stage, const LayoutSource& layout, const std::vector<BlockKind>& kinds,
                 const References& references, std::vector<SlidingCell>* built) {
  Faults fault{references};
  // An unoccupied cell. Its picture value is what the placing loop tests to see whether a cell is
  // free.
  const SlidingCell empty{-1, -1, kEmptyCell, kEmptyCell, kEmptyCell, 0};
  std::vector<SlidingCell>& cells = *built;
  cells.assign(static_cast<size_t>(stage.width) * static_cast<size_t>(stage.height), empty);
  const auto onBoard = [&](int c, int r) { return c >= 0 && c < stage.width && r >= 0 && r < stage.height; };
  // Cells lie row by row: on a board 4 wide, column 1 of row 2 is cell 2 * 4 + 1 = 9. Nothing is
  // checked here, so callers ask onBoard first.
  const auto at = [&](int c, int r) -> SlidingCell& { return cells[static_cast<size_t>(r * stage.width + c)]; };
  // A block's id is its place in the layout's list, so a block skipped for a fault does not
  // renumber those after it.
  for (size_t b = 0; b < layout.blocks.size(); ++b) {
    const BlockSource& block = layout.blocks[b];
    // Must come before the kind is looked up. The id is kept below kEmptyCell so that it cannot be
    // mistaken for the mark of an empty cell.
    if (block.kind >= static_cast<int>(kinds.size()) || b >= kEmptyCell) {
      fault(block.origin, "the block's kind is past the stage's kinds, or the layout has too many blocks");
      continue;
    }
    const BlockKind& kind = kinds[static_cast<size_t>(block.kind)];
    // The loop below reads one picture per offset, so the counts have to agree first.
    if (block.pictures.size() != kind.offsetCount) {
      fault(block.origin, "a block of kind " + std::to_string(block.kind) + " takes " +
                                         std::to_string(kind.offsetCount) + " pictures");
      continue;
    }
    // A block at 2,1 with offsets (0,0) and (1,0) and pictures 5,6 puts picture 5 at 2,1 and
    // picture 6 at 3,1. A faulty cell is left as it was and the remaining ones are still tried.
    for (uint16_t i = 0; i < kind.offsetCount; ++i) {
      const int c = block.column + kind.offsets[i].dx;
      const int r = block.row + kind.offsets[i].dy;
      const int picture = block.pictures[i];
      if (!onBoard(c, r) || at(c, r).picture != kEmptyCell) {
        fault(block.origin, "the block's cell " + std::to_string(c) + "," + std::to_string(r) +
                                           " is off the board or taken by another block");
      } else if (picture < 0 || static_cast<size_t>(picture) >= stage.mask.size() ||
                 stage.mask[static_cast<size_t>(picture)] == 0) {
        fault(block.origin, "picture " + std::to_string(picture) + " is not an unmasked picture of the grid");
      } else {
        // Each covered cell holds the block's origin, not its own position, so cells of one block
        // share origin, kind, id and flags and differ only in picture.
        at(c, r) = SlidingCell{static_cast<int16_t>(block.column), static_cast<int16_t>(block.row),
                               static_cast<uint16_t>(picture), static_cast<uint16_t>(block.kind),
                               static_cast<uint16_t>(b), static_cast<uint16_t>(block.key ? kKeyPiece : 0)};
      }
    }
  }
  if (layout.targets.size() % 2 != 0) fault(layout.origin, "a layout's targets are column,row pairs");
  // Targets come after the blocks because placing a block overwrites the whole cell, flags
  // included. The |= keeps a key piece's flag on a cell that is also a target.
  for (size_t t = 0; t + 1 < layout.targets.size(); t += 2) {
    if (onBoard(layout.targets[t], layout.targets[t + 1])) {
      at(layout.targets[t], layout.targets[t + 1]).flags |= kTargetCell;
    } else {
      fault(layout.origin, "target " + std::to_string(layout.targets[t]) + "," +
                                          std::to_string(layout.targets[t + 1]) + " is off the board");
    }
  }
  return !fault.any;
}

// The game's own check of a dealt layout; and one solved as dealt would wait for a move that
// earns nothing.
void CheckLayout(const StageSource& stage, const LayoutSource& layout, const char* name, std::vector<SlidingCell>* cells,
                 const std::vector<BlockKind>& kinds, const References& references) {
  // Both cell pointers of the board are given the same array, the layout just built.
  const SlidingBoard board{cells->data(), stage.width,  stage.height, kinds.data(), static_cast<uint16_t>(kinds.size()),
                           cells->data()};
  const uint32_t pictures = static_cast<uint32_t>(stage.mask.size());
  if (sliding::CheckLayout(board, pictures, true) != RESULT_OK) {
    // The solved test is in the else branch, so it is asked only about a layout that passed the
    // rules.
    references.Fault(layout.origin, std::string("the ") + name +
                                        " layout needs whole blocks of their kinds, a target cell and a key piece");
  } else if (sliding::IsSolved(board)) {
    references.Fault(layout.origin, std::string("the ") + name + " layout is solved as dealt");
  }
}

// Six 16-bit values, 12 bytes a cell. The signed origin keeps its bit pattern, so the -1 of an
// empty cell is written as 0xFFFF.
void PutCell(const SlidingCell& cell, toolcommon::LittleEndianWriter* out) {
  out->Put16(static_cast<uint16_t>(cell.originColumn));
  out->Put16(static_cast<uint16_t>(cell.originRow));
  out->Put16(cell.picture);
  out->Put16(cell.kind);
  out->Put16(cell.blockId);
  out->Put16(cell.flags);
}

// Checks one stage and then writes its record, faults or not. A layout that was not given or could
// not be built for its shapes adds no cells, so the record has its full length only for a stage
// without such faults.
void PutStage(StageSource& stage, const References& references, toolcommon::LittleEndianWriter* out) {
  const std::vector<BlockKind> kinds = KindTable(stage.kinds);
  const bool shapes = CheckShapes(stage, kinds, references);
  std::vector<SlidingCell> layouts[2];
  for (int l = kStart; l <= kSolution; ++l) {
    // A missing layout is reported even when the shapes failed; a given one is then passed over.
    if (!stage.layouts[l].given) {
      references.Fault(stage.origin, std::string("the stage gives no ") + kLayoutNames[l] + " layout");
    } else if (shapes && BuildLayout(stage, stage.layouts[l], kinds, references, &layouts[l])) {
      CheckLayout(stage, stage.layouts[l], kLayoutNames[l], &layouts[l], kinds, references);
    }
  }
  const int stages = static_cast<int>(references.Screen().level.stages.size());
  // With 3 stages the links 0 to 2 pass and 3 is a fault; -1, no link, passes as well.
  if (stage.stageLink >= stages) {
    references.Fault(stage.outcomeOrigin, "stage link " + std::to_string(stage.stageLink) + " is past the level's " +
                                              std::to_string(stages) + " stages");
  }
  out->Put16(static_cast<uint16_t>(stage.columns));
  out->Put16(static_cast<uint16_t>(stage.rows));
  // The mask has no count of its own: its length follows from the columns and rows just written,
  // as the cells below follow from the board size.
  for (int mask : stage.mask) out->Put16(static_cast<uint16_t>(mask));
  out->Put16(static_cast<uint16_t>(kinds.size()));
  for (const BlockKind& kind : kinds) {
    // An offset takes 12 bytes: dx, a zero 16-bit value, dy and six zero bytes. The move flags
    // follow once per kind as a single byte, so later values may start at an odd position.
    out->Put16(kind.offsetCount);
    for (uint16_t i = 0; i < kind.offsetCount; ++i) {
      out->Put16(static_cast<uint16_t>(kind.offsets[i].dx));
      out->Put16(0);
      out->Put16(static_cast<uint16_t>(kind.offsets[i].dy));
      out->PutBytes(std::string(6, '\0'));
    }
    out->Put8(kind.moveFlags);
  }
  out->Put16(static_cast<uint16_t>(stage.width));
  out->Put16(static_cast<uint16_t>(stage.height));
  for (int l = kStart; l <= kSolution; ++l) {
    for (const SlidingCell& cell : layouts[l]) PutCell(cell, out);
    out->PutInt32(stage.layouts[l].exit);
  }
  // Cut to 259 bytes and padded with zeros, so the field keeps its fixed length and its closing
  // zero even for a name that was faulted as too long.
  std::string file = stage.file.substr(0, kNameBytes - 1);
  file.resize(kNameBytes, '\0');
  out->PutBytes(file);
  out->PutInt32(stage.stageLink);
  out->PutInt32(stage.levelLink == "-" ? -1 : static_cast<int32_t>(references.Level(stage.levelLink, stage.outcomeOrigin)));
  out->PutInt32(0);  // spare
  out->Put16(references.Sound(stage.click, stage.outcomeOrigin));
  out->Put16(references.Sound(stage.solved, stage.outcomeOrigin));
  out->Put16(static_cast<uint16_t>(stage.award));
}

}  // namespace

// Takes the first sliding statement and faults a second one or one of another kind. Without it,
// nothing is written and the stages are not read.
void PutSlidingPart(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out) {
  const Statement* elements = nullptr;
  for (const Statement& statement : level.level.typeStatements) {
    if (statement.keyword == "sliding" && elements == nullptr) {
      elements = &statement;
    } else {
      references.Fault(statement.origin, "a sliding-block level has one sliding statement outside its stages");
    }
  }
  if (elements == nullptr) {
    references.Fault(level.origin, "a sliding-block level names its frame and board (sliding frame=&E board=&E)");
    return;
  }
  StatementFields fields(*elements, references);
  const uint32_t frame = references.OwnElement(fields->Text("frame", ""), elements->origin);
  const uint32_t board = references.OwnElement(fields->Text("board", ""), elements->origin);
  fields->Finish();
  // The index is tested first because it is used to look up the element; one past the list skips
  // the rectangle test.
  if (board < level.elements.size() && (level.elements[board].width <= 0 || level.elements[board].height <= 0)) {
    references.Fault(elements->origin, "the board element's rectangle is empty");
  }
  out->PutInt32(static_cast<int32_t>(frame));
  out->PutInt32(static_cast<int32_t>(board));
  // The stages are held by this loop while PutStage works on them, which keeps the borrowed kind
  // cells alive.
  for (StageSource& stage : ReadStages(level, references)) PutStage(stage, references, out);
}

// Works on the raw statements and reports nothing. Names come in source order and may repeat: two
// stages sharing a picture list it twice.
std::vector<std::string> SlidingPictures(const ScreenSource& level) {
  std::vector<std::string> files;
  for (const LevelStageSource& stage : level.level.stages) {
    for (const Statement& statement : stage.typeStatements) {
      const auto file = statement.fields.find("file");
      if (statement.keyword == "pictures" && file != statement.fields.end()) files.push_back(file->second);
    }
  }
  return files;
}

}  // namespace mkdata
