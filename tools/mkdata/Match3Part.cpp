// The match-3 level's part of its description, from its statements:
//   match3 frame=&ELEMENT board=&ELEMENT counter=x,y                  (once, outside the stages)
//   board pictures=CxR file=NAME.png size=CxR kinds=n [first_kind=k] moves=FLAGS
//         [selected=#AARRGGBB] [board_first=0|1] [hint_picture=n] [idle=frames] [stage_link=N]
//         [level_link=level:NAME|end] points=n target=n [help=n] flight=seconds
//         [click=$name] [solved=$name] [line=$name] [award=n]      (one per stage)
// Every stage the game's reader would refuse, and every board the rules cannot play, stops the
// build here.
#include "mkdata/Match3Part.h"

#include "common/LittleEndianWriter.h"
#include "mkdata/Diagnostics.h"
#include "mkdata/LevelSource.h"
#include "mkdata/References.h"
#include "mkdata/ScreenSource.h"
#include "mkdata/Validator.h"

namespace mkdata {
namespace {

// The fixed size of the file name field in a stage's bytes; PutStage pads every name to it.
constexpr size_t kNameBytes = 260;
constexpr int kMinKinds = 3;
constexpr int kMinLine = 3;
// Bits of the moves field. Every value from 0 to 7 passes the range in ReadBoard, but CheckBoard
// wants the shift or the swap bit: 5 holds both and passes, 2 holds neither and is refused.
constexpr int kMoveShift = 1, kMoveSwap = 4, kAllMoves = 7;

// One board statement as read. The counts stay int although they go out as single bytes, so that
// CheckBoard can still see a value too large for a byte.
struct Match3Stage {
  int pictureColumns = 0, pictureRows = 0, columns = 0, rows = 0, kinds = 0, firstKind = 0, moves = 0;
  uint32_t selected = 0xFFFFFFFF;
  std::string file;
  int boardFirst = 0, hintPicture = 0;
  float idle = 0;
  int stageLink = -1;
  std::string levelLink;
  int points = 0, target = 0, help = 0;
  float flight = 0;
  std::string click, solved, line;
  int award = 0;
};

// Returns the first statement with the keyword and reports all the others, whether they repeat it
// or have another keyword. Null means there was none, which is reported at the given origin;
// callers must test for it. The pointer leads into the given list.
const Statement* Only(const std::vector<Statement>& statements, const char* keyword, const Origin& origin,
                      Diagnostics* diagnostics) {
  const Statement* found = nullptr;
  for (const Statement& statement : statements) {
    if (statement.keyword != keyword || found != nullptr) {
      diagnostics->Error(statement.origin, "unknown or repeated statement " + statement.keyword +
                                               " (a match-3 level has one match3, each stage one board)");
      continue;
    }
    found = &statement;
  }
  if (found == nullptr) diagnostics->Error(origin, std::string("a match-3 level needs its ") + keyword + " statement");
  return found;
}

// Pair is given no range, so the picture grid and the board size are left for CheckBoard to limit.
Match3Stage ReadBoard(const Statement& statement, int stageCount, Diagnostics* diagnostics) {
  FieldReader fields(statement, diagnostics);
  Match3Stage stage;
  fields.Pair("pictures", 0, 0, &stage.pictureColumns, &stage.pictureRows);
  stage.file = fields.Text("file", "");
  fields.Pair("size", 0, 0, &stage.columns, &stage.rows);
  stage.kinds = fields.Integer("kinds", 0, 0, 255);
  stage.firstKind = fields.Integer("first_kind", 0, 0, 255);
  stage.moves = fields.Integer("moves", 0, 0, kAllMoves);
  stage.selected = fields.Colour("selected", 0xFFFFFFFF);
  stage.boardFirst = fields.Integer("board_first", 0, 0, 1);
  stage.hintPicture = fields.Integer("hint_picture", 0, 0, 255);
  stage.idle = static_cast<float>(fields.Number("idle", 0, 0, 1e6));
  // The link is a stage index in the same level, with -1 for none: a level of 3 stages takes -1 to
  // 2.
  stage.stageLink = fields.Integer("stage_link", -1, -1, stageCount - 1);
  stage.levelLink = fields.Text("level_link", "");
  stage.points = fields.Integer("points", 0, 0, 1000000);
  stage.target = fields.Integer("target", 0, 1, 100000000);
  stage.help = fields.Integer("help", 0, -1000000, 1000000);
  stage.flight = static_cast<float>(fields.Number("flight", 0, 0.01, 60));
  stage.click = fields.Text("click", "");
  stage.solved = fields.Text("solved", "");
  stage.line = fields.Text("line", "");
  stage.award = fields.Integer("award", 0, 0, 0xFFFF);
  fields.Finish();
  return stage;
}

// The board the game's reader and rules accept: a grid of pictures, a board of at least 2 x 2
// with a side of three, at least three kinds among the pictures, a move, a name that fits.
void CheckBoard(const Match3Stage& stage, const ScreenElementSource& board, const Origin& origin,
                Diagnostics* diagnostics) {
  const auto fault = [&](const std::string& message) { diagnostics->Error(origin, message); };
  // PutStage cuts these four numbers to one byte each, where 256 would become 0.
  const bool fits = stage.pictureColumns <= 255 && stage.pictureRows <= 255 && stage.columns <= 255 &&
                    stage.rows <= 255;
  if (!fits || stage.pictureColumns < 1 || stage.pictureRows < 1) fault("a board's pictures are 1 to 255 columns and rows");
  // A line needs three cells along one side: 2 x 3 passes, while 2 x 2 is refused although both
  // sides reach the minimum of 2.
  if (stage.columns < 2 || stage.rows < 2 || (stage.columns < kMinLine && stage.rows < kMinLine) || !fits) {
    fault("a board is at least 2 x 2 with a side of 3 or more, at most 255 x 255");
  }
  if (stage.kinds < kMinKinds) fault("a board deals at least 3 kinds");
  // The kinds are consecutive pictures counted from first_kind. With pictures=4x2 there are 8, so
  // first_kind=5 kinds=3 uses 5, 6 and 7 and passes, while first_kind=6 would need a picture 8 and
  // is refused.
  if (stage.firstKind + stage.kinds > stage.pictureColumns * stage.pictureRows) {
    fault("a board's first kind + kinds is at most its pictures (columns x rows)");
  }
  if ((stage.moves & (kMoveShift | kMoveSwap)) == 0) fault("a board's moves hold 1 (shift) or 4 (swap)");
  if (stage.file.empty() || !IsDataName(stage.file)) {
    fault("a board's file is named, relative, inside the data folder, under 260 bytes");
  }
  if (board.width <= 0 || board.height <= 0) fault("the board element's rectangle is empty");
}

// Writes the fields in a fixed order and width, with the spares in their places; moving or
// resizing one shifts everything after it. It runs even when CheckBoard found faults, since those
// are reported at the end of PutMatch3Description.
void PutStage(const Match3Stage& stage, const Origin& origin, const References& references,
              toolcommon::LittleEndianWriter* out) {
  for (int value : {stage.pictureColumns, stage.pictureRows, stage.columns, stage.rows, stage.kinds, stage.firstKind,
                    stage.moves}) {
    out->Put8(static_cast<uint8_t>(value));
  }
  out->Put32(stage.selected);
  std::string name = stage.file;
  // The zeros fill the field up to its fixed size. A longer name would be cut here without notice,
  // which is why CheckBoard tests the name first.
  name.resize(kNameBytes, '\0');
  out->PutBytes(name);
  out->Put8(static_cast<uint8_t>(stage.boardFirst));
  out->Put8(static_cast<uint8_t>(stage.hintPicture));
  out->PutFloat(stage.idle);
  out->PutInt32(0);  // spare
  out->PutInt32(stage.stageLink);
  // Without a level_link -1 is written and no level is looked up; any other text, "end" included,
  // is resolved by the references.
  out->PutInt32(stage.levelLink.empty() ? -1 : static_cast<int32_t>(references.Level(stage.levelLink, origin)));
  out->PutInt32(0);  // spare
  out->PutInt32(stage.points);
  out->PutInt32(stage.target);
  out->PutInt32(stage.help);
  out->PutFloat(stage.flight);
  for (const std::string* sound : {&stage.click, &stage.solved, &stage.line}) {
    out->Put16(references.Sound(*sound, origin));
  }
  out->Put16(static_cast<uint16_t>(stage.award));
}

}  // namespace

// Writes the frame, board and counter once, then one record for each stage that can be read. The
// field reader and the checks need a Diagnostics, but this function is given only the references,
// so faults gather in a local one and are handed over at the end.
void PutMatch3Description(const ScreenSource& level, const References& references,
                          toolcommon::LittleEndianWriter* out) {
  Diagnostics found;
  const LevelPart& part = level.level;
  const Statement* match3 = Only(part.typeStatements, "match3", level.origin, &found);
  uint32_t boardElement = 0;
  if (match3 != nullptr) {
    FieldReader fields(*match3, &found);
    const uint32_t frame = references.OwnElement(fields.Text("frame", ""), match3->origin);
    // Kept beyond this block because CheckBoard measures this element's rectangle for every stage.
    boardElement = references.OwnElement(fields.Text("board", ""), match3->origin);
    int x = 0, y = 0;
    fields.Pair("counter", 0, 0, &x, &y);
    fields.Finish();
    out->PutInt32(static_cast<int32_t>(frame));
    out->PutInt32(static_cast<int32_t>(boardElement));
    out->PutFloat(static_cast<float>(x));
    out->PutFloat(static_cast<float>(y));
  }
  const int stageCount = static_cast<int>(part.stages.size());
  for (const LevelStageSource& stage : part.stages) {
    const Statement* board = Only(stage.typeStatements, "board", stage.origin, &found);
    // Only has already run for the stage, so its statement faults are reported even when the stage
    // is skipped. Without a match3 statement boardElement is still 0 and would point at an
    // unrelated element; the last test keeps the index inside the level's elements.
    if (board == nullptr || match3 == nullptr || boardElement >= level.elements.size()) continue;
    const Match3Stage read = ReadBoard(*board, stageCount, &found);
    CheckBoard(read, level.elements[boardElement], board->origin, &found);
    PutStage(read, board->origin, references, out);
  }
  // Without this step the faults gathered above would be lost with the local Diagnostics.
  for (const Finding& finding : found.Errors()) references.Fault(finding.origin, finding.message);
}

}  // namespace mkdata
