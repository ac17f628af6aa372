/*
 * Checks a tile puzzle's statements and writes them as the level's binary description. The
 * level-wide elements go first, then each stage is read into a struct of defaults, checked as a
 * whole, and written in a fixed field order. Faults are reported without stopping the writing, so
 * one run shows the errors of all stages, and the bytes count only if the diagnostics hold no
 * error. Byte sizes of the variable parts follow from the grid alone.
 */
#include "mkdata/TilePuzzleEmitter.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "Pelago/JigsawBoard.h"
#include "common/LittleEndianWriter.h"
#include "mkdata/LevelTypes.h"
#include "mkdata/References.h"
#include "mkdata/ScreenSource.h"

namespace mkdata {
namespace {

// Columns and rows are each written as one byte, so 255 is the largest side that fits.
constexpr int kLongestSide = 255;

struct MoveName {
  const char* name;
  uint16_t flag;
};
// The words of the "moves" field and the bit each one sets. MoveFlags repeats the words in its
// error text, so a new move has to be added there as well.
constexpr MoveName kMoveNames[] = {
    {"slide", kJigsawSlide}, {"horizontal", kJigsawHorizontal}, {"vertical", kJigsawVertical},
    {"shift", kJigsawShift}, {"swap", kJigsawSwap},             {"turn", kJigsawTurn},
    {"flip", kJigsawFlip},
};

// One stage as read. The initial values are also what is written when an optional statement is
// left out.
struct PuzzleStage {
  Origin origin;
  // Zero lies outside the accepted range of 1 to 255, so it marks a size that was not given, and
  // CheckStage stops at it.
  int columns = 0, rows = 0;
  uint16_t gapId = kNoGap;
  uint16_t flags = 0;
  int shuffle = 0;
  uint32_t highlight = 0xFFFFFFFF;
  int hints = 0;
  std::string front, back;
  int showBoard = 1;
  std::vector<int> masks[4];  // columns, rows, cells A, cells B
  // With -1 the description names no stage or level of its own to go on with.
  int32_t nextStage = -1;
  int32_t nextLevel = -1;
  uint16_t moveSound = kNoSound, solvedSound = kNoSound;
};

// Joins the bits of the listed words: "slide,shift" gives kJigsawSlide | kJigsawShift, and a word
// given twice changes nothing. An absent list splits into one empty word, which is reported as an
// unknown move.
uint16_t MoveFlags(const std::string& list, const Statement& statement, const References& references) {
  uint16_t flags = 0;
  for (const std::string& word : SplitList(list)) {
    bool known = false;
    for (const MoveName& move : kMoveNames) {
      if (word == move.name) {
        flags |= move.flag;
        known = true;
      }
    }
    if (!known) references.Fault(statement.origin, "unknown move " + word + " (slide, horizontal, vertical, shift, swap, turn, flip)");
  }
  return flags;
}

void ReadGrid(const Statement& statement, const References& references, Diagnostics* diagnostics, PuzzleStage* stage) {
  FieldReader fields(statement, diagnostics);
  stage->origin = statement.origin;
  stage->columns = fields.Integer("columns", 0, 1, kLongestSide);
  stage->rows = fields.Integer("rows", 0, 1, kLongestSide);
  const std::string gap = fields.Text("gap", "none");
  if (gap != "none") {
    // Starts below zero so that a text without digits cannot pass as cell 0.
    int cell = -1;
    const auto [end, error] = std::from_chars(gap.data(), gap.data() + gap.size(), cell);
    // The end test refuses trailing text such as "5x". The number has to stay below kNoGap because
    // that value marks a board without a gap; whether the cell lies on this board is left to
    // CheckStage, which knows both sides.
    if (error != std::errc() || end != gap.data() + gap.size() || cell < 0 || cell >= kNoGap) {
      references.Fault(statement.origin, "gap=" + gap + " is neither a cell number nor none");
    } else {
      stage->gapId = static_cast<uint16_t>(cell);
    }
  }
  stage->flags = MoveFlags(fields.Text("moves", ""), statement, references);
  stage->shuffle = fields.Integer("shuffle", 0, 1, 255);
  stage->highlight = fields.Colour("highlight", 0xFFFFFFFF);
  stage->hints = fields.Integer("hints", 0, 0, 65535);
  // Has to follow the last getter, since it reports each field that has not been read by then.
  fields.Finish();
}

// The stage's statements of the puzzle; an unknown one is an error.
PuzzleStage ReadStage(const LevelStageSource& source, const ScreenSource& level, const References& references,
                      Diagnostics* diagnostics) {
  PuzzleStage stage;
  stage.origin = source.origin;
  bool gridGiven = false;
  for (const Statement& statement : source.typeStatements) {
    if (statement.keyword == "grid") {
      ReadGrid(statement, references, diagnostics, &stage);
      gridGiven = true;
      // ReadGrid has its own reader and has finished it. Falling through would make a second
      // reader, which would report the grid's fields as unread.
      continue;
    }
    FieldReader fields(statement, diagnostics);
    if (statement.keyword == "pictures") {
      stage.front = fields.Text("front", "");
      stage.back = fields.Text("back", "");
      stage.showBoard = fields.Integer("show_board", 1, 0, 1);
    } else if (statement.keyword == "masks") {
      const char* keys[] = {"columns", "rows", "cells_a", "cells_b"};
      // A mask left out stays empty here, and PutMask writes it as zeros.
      for (int i = 0; i < 4; ++i) stage.masks[i] = fields.Integers(keys[i], {});
    } else if (statement.keyword == "next") {
      // The target must be a stage of this level or -1: with 3 stages the field takes -1 to 2.
      stage.nextStage = fields.Integer("stage", -1, -1, static_cast<int>(level.level.stages.size()) - 1);
      const std::string next = fields.Text("level", "");
      if (!next.empty()) stage.nextLevel = static_cast<int32_t>(references.Level(next, statement.origin));
    } else if (statement.keyword == "sounds") {
      stage.moveSound = references.Sound(fields.Text("move", ""), statement.origin);
      stage.solvedSound = references.Sound(fields.Text("solved", ""), statement.origin);
    } else {
      references.Fault(statement.origin, "unknown statement " + statement.keyword +
                                             " in a tile puzzle's stage (grid, pictures, masks, next, sounds)");
      // Skips Finish, so an unknown statement gives one error and not another for each of its
      // fields.
      continue;
    }
    fields.Finish();
  }
  if (!gridGiven) references.Fault(source.origin, "a tile puzzle's stage needs its grid statement");
  return stage;
}

// What the game needs to shuffle and play the stage.
void CheckStage(const PuzzleStage& stage, const References& references) {
  // Both sides are at most 255, so the product is at most 65025 and fits an int.
  const int cells = stage.columns * stage.rows;
  if (cells == 0) return;  // the grid's own error said it
  if (stage.flags == 0) references.Fault(stage.origin, "a tile puzzle's stage needs at least one move");
  if (stage.gapId != kNoGap && stage.gapId >= cells) {
    references.Fault(stage.origin, "the gap " + std::to_string(stage.gapId) + " is not one of the " +
                                       std::to_string(cells) + " cells");
    // HasShuffleMove gets a board with its gap inside, so a gap outside ends the checks of this
    // stage here.
    return;
  }
  // The game's own test: the stage's moves can scramble this board.
  std::vector<TilePiece> pieces(static_cast<size_t>(cells));
  // The board only points at pieces, which must therefore outlive it. The pieces keep their
  // initial state, since the question is about the moves and the shape of the board.
  const JigsawBoard board{pieces.data(), stage.columns, stage.rows, stage.gapId, stage.flags};
  // A stage without moves was reported above, so it is left out here to avoid a second error for
  // one cause.
  if (stage.flags != 0 && !jigsaw::HasShuffleMove(board)) {
    references.Fault(stage.origin, "no move of the stage can shuffle its board");
  }
  if ((stage.flags & kJigsawShift) != 0 && (stage.flags & kJigsawSlide) == 0) {
    references.Fault(stage.origin, "rows and columns shift only with the slide tool: moves needs slide with shift");
  }
  if ((stage.flags & kJigsawFlip) != 0 && stage.back.empty()) {
    references.Fault(stage.origin, "a stage with flip needs a back picture");
  }
  if (stage.front.empty()) references.Fault(stage.origin, "a tile puzzle's stage needs its front picture");
  // In the order of PuzzleStage::masks. On a grid of 3 by 2 the four masks need 3, 2, 6 and 6
  // values.
  const size_t sizes[] = {static_cast<size_t>(stage.columns), static_cast<size_t>(stage.rows),
                          static_cast<size_t>(cells), static_cast<size_t>(cells)};
  for (int i = 0; i < 4; ++i) {
    // Empty is allowed and means zeros; a partly filled mask is not.
    if (!stage.masks[i].empty() && stage.masks[i].size() != sizes[i]) {
      references.Fault(stage.origin, "a mask holds one value per column, row or cell: " + std::to_string(sizes[i]));
    }
  }
}

// The length comes from the grid and not from the mask, so a reader can work it out from the two
// size bytes. Missing values become 0.
void PutMask(const std::vector<int>& mask, size_t size, toolcommon::LittleEndianWriter* out) {
  for (size_t i = 0; i < size; ++i) out->Put8(static_cast<uint8_t>(i < mask.size() ? mask[i] : 0));
}

}  // namespace

void PutTilePuzzleDescription(const ScreenSource& level, const References& references,
                              toolcommon::LittleEndianWriter* out) {
  Diagnostics* diagnostics = references.Reports();
  // Both stay 0 when no valid puzzle statement was found; they are still written, after the fault
  // is recorded.
  int32_t elements[2] = {0, 0};  // background, board
  bool named = false;
  for (const Statement& statement : level.level.typeStatements) {
    if (statement.keyword != "puzzle") {
      references.Fault(statement.origin, "unknown statement " + statement.keyword + " of a tile puzzle (puzzle)");
      continue;
    }
    FieldReader fields(statement, diagnostics);
    const std::string background = fields.Text("background", ""), board = fields.Text("board", "");
    fields.Finish();
    // Leaves named false, so an incomplete puzzle statement ends in the error below that shows the
    // expected form.
    if (background.empty() || board.empty()) continue;
    elements[0] = static_cast<int32_t>(references.OwnElement(background, statement.origin));
    elements[1] = static_cast<int32_t>(references.OwnElement(board, statement.origin));
    named = true;
  }
  const int32_t backgroundElement = elements[0], boardElement = elements[1];
  if (!named) {
    // The size test comes first because it guards the indexing after it; a negative number turns
    // into a huge size_t and is caught by it too.
    references.Fault(level.origin, "a tile puzzle needs puzzle background=&ELEMENT board=&ELEMENT");
  } else if (static_cast<size_t>(boardElement) >= level.elements.size() ||
             level.elements[static_cast<size_t>(boardElement)].width <= 0 ||
             level.elements[static_cast<size_t>(boardElement)].height <= 0) {
    references.Fault(level.origin, "the tile puzzle's board element covers no rectangle");
  }
  out->PutInt32(backgroundElement);
  out->PutInt32(boardElement);
  // The stages follow one another without a count or a separator written here.
  for (const LevelStageSource& source : level.level.stages) {
    const PuzzleStage stage = ReadStage(source, level, references, diagnostics);
    CheckStage(stage, references);
    const size_t columns = static_cast<size_t>(stage.columns), rows = static_cast<size_t>(stage.rows);
    out->Put8(static_cast<uint8_t>(columns));
    out->Put8(static_cast<uint8_t>(rows));
    // On a grid of 3 by 2 the masks take 3 + 2 + 6 + 6 = 17 bytes, placed between the two size
    // bytes and the gap.
    PutMask(stage.masks[0], columns, out);
    PutMask(stage.masks[1], rows, out);
    PutMask(stage.masks[2], columns * rows, out);
    PutMask(stage.masks[3], columns * rows, out);
    // From here the order and width of each field are the format itself: a change shifts
    // everything behind it, including the stages that follow.
    out->Put16(stage.gapId);
    out->Put16(stage.flags);
    out->Put32(stage.highlight);
    out->Put8(static_cast<uint8_t>(stage.shuffle));
    PutStageName(stage.front, out);
    PutStageName(stage.back, out);
    out->Put8(static_cast<uint8_t>(stage.showBoard));
    out->PutInt32(stage.nextStage);
    out->PutInt32(stage.nextLevel);
    // Four zero bytes that hold the place, so the sounds keep their position.
    out->PutInt32(0);  // reserved
    out->Put16(stage.moveSound);
    out->Put16(stage.solvedSound);
    out->Put16(static_cast<uint16_t>(stage.hints));
  }
}

}  // namespace mkdata
