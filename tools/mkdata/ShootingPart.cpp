/*
 * Writes the binary description of a shooting level from the statements the screen parser set
 * aside for the level's type, and in a separate pass checks stage pictures and help texts against
 * the sources. The level's slots are read before any stage, because a stage's checks and its slot
 * kinds depend on their number and order. The order of the Put calls is the format, so moving one
 * changes the layout for the reader. Most faults are reported without stopping the writing, so
 * bytes may come out for a faulty level too.
 */
#include "mkdata/ShootingPart.h"

#include <string>
#include <vector>

#include "common/LittleEndianWriter.h"
#include "mkdata/Emitters.h"
#include "mkdata/References.h"
#include "mkdata/SampleSources.h"
#include "mkdata/ScreenSource.h"
#include "mkdata/Validator.h"

namespace mkdata {
namespace {

// Slots and places are bytes in the game, slot 255 marking a free place.
constexpr size_t kMostSlots = 255;
// Counted from 0, 256 places end at number 255, the highest a byte holds.
constexpr int kMostPlaces = 256;
constexpr int kMostBurst = 7;
// Columns and rows are each written as one byte.
constexpr int kMostGridSide = 255;

// One "kind" statement, held until PutStage writes it. A slot refers to it by its position among
// the stage's kinds; the name serves only to find that position.
struct Kind {
  std::string name;
  int32_t escape = 0, hit = 0;
  uint8_t burst = 0;
  uint16_t sound = kNoSound;
  float appear = 0, vanish = 0;
  // -1 means no help text, and helpSlot is then not checked.
  int32_t help = -1;
  uint8_t helpSlot = 0;
};

struct Slot {
  uint32_t element = 0;
  uint8_t enabled = 1;
};

// The order of the slot statements numbers the slots from 0, and slot_kinds and help_slot count on
// that. The anchor keeps the caller's values when no score_anchor is given; of several, the last
// one counts.
std::vector<Slot> ReadSlots(const ScreenSource& level, const References& references, float anchor[2]) {
  std::vector<Slot> slots;
  for (const Statement& statement : level.level.typeStatements) {
    FieldReader fields(statement, references.Reports());
    if (statement.keyword == "slot" && !statement.words.empty()) {
      Slot slot;
      slot.element = references.OwnElement(statement.words[0], statement.origin);
      slot.enabled = static_cast<uint8_t>(fields.Integer("enabled", 1, 0, 1));
      slots.push_back(slot);
      fields.Finish(1);
    } else if (statement.keyword == "score_anchor") {
      const std::vector<double> at = fields.Numbers("at", {0, 0}, 2);
      anchor[0] = static_cast<float>(at[0]);
      anchor[1] = static_cast<float>(at[1]);
      fields.Finish();
    } else {
      references.Fault(statement.origin, "unknown statement " + statement.keyword + " of a shooting gallery");
    }
  }
  if (slots.size() > kMostSlots) references.Fault(level.origin, "a gallery has at most 255 slots");
  // With no slots at all this stays false, so an empty gallery is faulted here as well.
  bool enabled = false;
  for (const Slot& slot : slots) enabled = enabled || slot.enabled != 0;
  if (!enabled) references.Fault(level.origin, "a gallery needs an enabled slot, or no target ever shows");
  return slots;
}

Kind ReadKind(const Statement& statement, const References& references, size_t slotCount) {
  FieldReader fields(statement, references.Reports());
  Kind kind;
  kind.name = statement.words.empty() ? "" : statement.words[0];
  kind.escape = fields.Integer("escape", 0, -100000, 100000);
  kind.hit = fields.Integer("hit", 0, -100000, 100000);
  kind.burst = static_cast<uint8_t>(fields.Integer("burst", 0, 0, kMostBurst));
  kind.sound = references.Sound(fields.Text("sound", ""), statement.origin);
  kind.appear = static_cast<float>(fields.Number("appear", 0, 0, 60));
  kind.vanish = static_cast<float>(fields.Number("vanish", 0, 0, 60));
  kind.help = references.Text(fields.Text("help", ""), statement.origin);
  kind.helpSlot = static_cast<uint8_t>(fields.Integer("help_slot", 0, 0, 255));
  fields.Finish(1);
  // Both default to 0, so leaving one out is a fault. The negated comparison also catches a NaN,
  // which "<= 0" would let through.
  if (!(kind.appear > 0) || !(kind.vanish > 0)) {
    references.Fault(statement.origin, "a kind's appear and vanish seconds are above 0");
  }
  // Slots count from 0: with 5 slots, help_slot 4 is the last one allowed and 5 is a fault.
  if (kind.help != -1 && kind.helpSlot >= slotCount) {
    references.Fault(statement.origin, "help_slot " + std::to_string(kind.helpSlot) + " is past the gallery's " +
                                           std::to_string(slotCount) + " slots");
  }
  return kind;
}

void PutStage(const LevelStageSource& stage, const std::vector<Slot>& slots, const References& references,
              toolcommon::LittleEndianWriter* out) {
  const Statement* settings = nullptr;
  const Statement* slotKinds = nullptr;
  std::vector<Kind> kinds;
  // Statements may come in any order but the output has a fixed one, so they are collected before
  // anything is written. A repeated gallery or slot_kinds replaces the one before it.
  for (const Statement& statement : stage.typeStatements) {
    if (statement.keyword == "gallery") {
      settings = &statement;
    } else if (statement.keyword == "kind") {
      kinds.push_back(ReadKind(statement, references, slots.size()));
    } else if (statement.keyword == "slot_kinds") {
      slotKinds = &statement;
    } else {
      references.Fault(statement.origin, "unknown statement " + statement.keyword + " of a gallery stage");
    }
  }
  if (settings == nullptr) {
    references.Fault(stage.origin, "a gallery stage needs its gallery statement");
    // Nothing has been written for this stage yet, and without settings nothing is.
    return;
  }
  FieldReader fields(*settings, references.Reports());
  const Origin& origin = settings->origin;
  int columns = 0, rows = 0;
  // Without a grid the columns stay 0 and the gallery's slots serve as the places.
  const bool grid = fields.Pair("grid", 0, 0, &columns, &rows) && columns > 0;
  const std::vector<double> spawn = fields.Numbers("spawn", {1, 2}, 2);
  const std::vector<double> lifetime = fields.Numbers("lifetime", {2, 4}, 2);
  const int bound = fields.Integer("bound", 2, 0, 255);
  if (bound < 2) references.Fault(origin, "bound " + std::to_string(bound) + " never shows a target (at least 2)");
  if (spawn[0] > spawn[1] || lifetime[0] > lifetime[1]) {
    references.Fault(origin, "a spawn delay's or a lifetime's minimum lies above its maximum");
  }
  for (double seconds : {spawn[0], spawn[1], lifetime[0], lifetime[1]}) {
    if (seconds < 0 || seconds > 255) references.Fault(origin, "spawn delays and lifetimes are 0 to 255 seconds");
  }
  // A grid of 16 by 16 gives 256 places and just fits; 20 by 13 gives 260 and is a fault.
  const int places = grid ? columns * rows : static_cast<int>(slots.size());
  if (columns > kMostGridSide || rows > kMostGridSide || places > kMostPlaces) {
    references.Fault(origin, "a gallery stage has at most 256 places");
  }
  out->Put8(grid ? 1 : 0);
  out->Put8(static_cast<uint8_t>(grid ? columns : 0));
  out->Put8(static_cast<uint8_t>(grid ? rows : 0));
  out->PutFloat(static_cast<float>(fields.Number("grid_top", 0, -10000, 10000)));
  PutStageName(fields.Text("picture", ""), out);
  // Five single bytes, with bound between the two pairs, which is why the seconds were held to 255
  // above. The cast drops fractions: lifetime=2.5,4 is written as 2 and 4.
  for (double value : {spawn[0], spawn[1], static_cast<double>(bound), lifetime[0], lifetime[1]}) {
    out->Put8(static_cast<uint8_t>(value));
  }
  out->PutInt32(0);  // reserved
  out->PutInt32(fields.Integer("next_stage", -1, -1, 255));
  const std::string nextLevel = fields.Text("next_level", "");
  // Without a next_level, -1 is written and no level is looked up.
  out->PutInt32(nextLevel.empty() ? -1 : static_cast<int32_t>(references.Level(nextLevel, origin)));
  out->PutInt32(0);  // reserved
  out->PutInt32(fields.Integer("target", 100, 1, 1000000));
  out->PutInt32(fields.Integer("solve", 0, -1000000, 1000000));
  out->PutInt32(fields.Integer("losing", -1000000, -1000000, 1000000));
  const double solvePopup = fields.Number("solve_popup", 1.0, 0, 60);
  // The default is 1 second, so an absent field passes and only a given 0 is a fault.
  if (!(solvePopup > 0)) references.Fault(origin, "solve_popup is above 0 seconds");
  out->PutFloat(static_cast<float>(solvePopup));
  for (const char* key : {"button", "miss", "win"}) out->Put16(references.Sound(fields.Text(key, ""), origin));
  out->Put8(static_cast<uint8_t>(kinds.size()));
  for (const Kind& kind : kinds) {
    out->PutInt32(kind.escape);
    out->PutInt32(kind.hit);
    out->Put8(kind.burst);
    out->Put16(kind.sound);
    out->PutFloat(kind.appear);
    out->PutFloat(kind.vanish);
    out->PutInt32(kind.help);
    out->Put8(0);
    out->PutInt32(0);
    out->Put8(0);
    out->Put8(kind.helpSlot);  // last in the file
  }
  std::vector<std::string> named = slotKinds != nullptr && !slotKinds->words.empty() ? SplitList(slotKinds->words[0])
                                                                                     : std::vector<std::string>{};
  // The list gives one kind per slot, by position. Without a slot_kinds statement it is empty, and
  // the fault is put on the stage.
  if (named.size() != slots.size()) {
    references.Fault(slotKinds != nullptr ? slotKinds->origin : stage.origin,
                     "slot_kinds names " + std::to_string(named.size()) + " kinds for the gallery's " +
                         std::to_string(slots.size()) + " slots");
  }
  // Runs over the slots and not over the names, so one byte is written per slot even when the
  // counts differ. With kinds duck and hare, "hare,duck" writes 1 and 0. A slot without a known
  // kind gets 0, its fault being reported.
  for (size_t i = 0; i < slots.size(); ++i) {
    int32_t index = -1;
    for (size_t k = 0; i < named.size() && k < kinds.size(); ++k) {
      if (kinds[k].name == named[i]) index = static_cast<int32_t>(k);
    }
    // slotKinds is not null here: a list with a name at i can only have come from that statement.
    if (i < named.size() && index < 0) references.Fault(slotKinds->origin, named[i] + " names no kind of the stage");
    out->Put8(static_cast<uint8_t>(index < 0 ? 0 : index));
  }
  out->PutInt32(references.Text(fields.Text("lose", ""), origin));
  out->Put8(0);      // reserved
  out->PutInt32(0);  // reserved
  out->Put8(static_cast<uint8_t>(fields.Integer("lose_off", 0, 0, 1)));
  out->Put16(static_cast<uint16_t>(fields.Integer("hints", 0, 0, 65535)));
  // Stays last, because the gallery's fields are read one by one while the bytes are written.
  fields.Finish();
}

}  // namespace

void PutShootingDescription(const ScreenSource& level, const References& references,
                            toolcommon::LittleEndianWriter* out) {
  float anchor[2] = {0, 0};
  const std::vector<Slot> slots = ReadSlots(level, references, anchor);
  out->Put32(static_cast<uint32_t>(slots.size()));
  for (const Slot& slot : slots) {
    out->PutInt32(static_cast<int32_t>(slot.element));
    out->Put8(slot.enabled);
    // Three zero bytes fill the slot's record up to 8: 4 for the element, 1 for enabled and these.
    for (int spare = 0; spare < 3; ++spare) out->Put8(0);
  }
  out->PutFloat(anchor[0]);
  out->PutFloat(anchor[1]);
  // The stages follow one another in file order, and no count of them is written here.
  for (const LevelStageSource& stage : level.level.stages) PutStage(stage, slots, references, out);
}

namespace {

constexpr size_t kKindHelpNumbers = 2;

void CheckStageStatement(const Statement& statement, const SampleSources& sources, Diagnostics* diagnostics) {
  // The caller passes only "kind" and "gallery", so anything but a kind is a gallery with its
  // picture.
  const auto field = statement.fields.find(statement.keyword == "kind" ? "help" : "picture");
  // Both fields are optional. This test also makes the substr(1) below valid, which needs at least
  // one character.
  if (field == statement.fields.end() || field->second.empty()) return;
  if (statement.keyword == "gallery") {
    bool made = false;
    for (const PictureRecipe& picture : sources.pictures) made = made || picture.name == field->second;
    if (!made) diagnostics->Error(statement.origin, "no art recipe makes the stage picture " + field->second);
    return;
  }
  const std::string id = field->second.substr(1);
  // The text is checked in each language, since a translation can lose or gain a number format.
  // The error points at the string itself and not at the stage. A language without the id gives no
  // error here.
  for (const LanguageStrings& language : sources.languages) {
    for (const StringEntry& text : language.game) {
      if (text.id == id && CountNumberFormats(text.text) != kKindHelpNumbers) {
        diagnostics->Error(text.origin, id + " holds " + std::to_string(CountNumberFormats(text.text)) +
                                            " %d, but a kind's help passes its hit and escape points");
      }
    }
  }
}

}  // namespace

// Works on the parsed sources alone and writes nothing. Names in slot_kinds are left out, as
// PutStage checks them against the stage's kinds.
void CheckShootingSources(const SampleSources& sources, Diagnostics* diagnostics) {
  for (const ScreenSource& screen : sources.screens) {
    if (screen.kind != ScreenKind::kLevel || screen.level.type != "shooting") continue;
    for (const LevelStageSource& stage : screen.level.stages) {
      for (const Statement& statement : stage.typeStatements) {
        if (statement.keyword == "kind" || statement.keyword == "gallery") {
          CheckStageStatement(statement, sources, diagnostics);
        }
      }
    }
  }
}

}  // namespace mkdata
