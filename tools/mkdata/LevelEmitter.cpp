// A level's part of its description after the layered part: current stage, links, the base part
// of every stage, then its type's part; and its block of the starting profile.
#include "common/LittleEndianWriter.h"
#include "mkdata/Emitters.h"
#include "mkdata/LevelTypes.h"
#include "mkdata/References.h"

namespace mkdata {
namespace {

// Bytes of a stage's picture and music names, their zero included.
constexpr size_t kNameBytes = 260;
// Level state 14: the current stage is entered at its first mode.
constexpr int32_t kEnterStage = 14;

// The text goes out as a number already resolved by the caller, with -1 standing for no text.
// PutLevelBlock uses this form directly for the messages that have no source statement.
void PutMessage(int32_t text, uint8_t repeat, toolcommon::LittleEndianWriter* out) {
  out->PutInt32(text);
  out->Put8(repeat);
  out->PutInt32(0);  // spare
  out->Put8(0);      // not shown yet
}

// Resolves the "@id" through references first, passing the statement's origin along with it. The
// message's sound is not part of the record: PutStage writes it separately, and only for intro and
// time_over.
void PutMessage(const MessageSource& message, const References& references, toolcommon::LittleEndianWriter* out) {
  PutMessage(references.Text(message.text, message.origin), message.repeat, out);
}

// The field has a fixed size, so a name is cut to 259 bytes and then filled with zeros, which
// keeps a zero at the end even for the longest one. A name of 9 bytes is followed by 251 zeros,
// and an empty name gives 260 zeros.
void PutName(const std::string& name, toolcommon::LittleEndianWriter* out) {
  std::string field = name.substr(0, kNameBytes - 1);
  field.resize(kNameBytes, '\0');
  out->PutBytes(field);
}

// The order of the writes is the format, and it differs from the order of the fields in
// LevelStageSource. Nothing in the output marks where a field starts, so a moved or dropped write
// shifts everything after it.
void PutStage(const LevelStageSource& stage, const References& references, toolcommon::LittleEndianWriter* out) {
  out->Put8(stage.ignoresWrongClicks);
  out->Put32(stage.zoomMode);
  out->Put8(stage.takesMouse);
  out->Put8(stage.invertsDrag);
  out->Put8(stage.hidesToolbarSide);
  out->Put8(stage.hidesObjectList);
  out->Put32(0);  // spare
  out->PutFloat(stage.stageScalar);
  out->Put8(stage.startsAtTop);
  // The intro's sound comes before its message, while the time_over sound further down comes after
  // its own.
  out->Put16(references.Sound(stage.intro.sound, stage.intro.origin));
  PutMessage(stage.intro, references, out);
  PutName(stage.picture, out);
  PutName(stage.music, out);
  PutMessage(stage.entry, references, out);
  for (size_t i = 0; i < std::size(kEntryListSpecs); ++i) {
    PutActionList(kEntryListSpecs[i], stage.entryLists[i], references, out);
  }
  PutMessage(stage.timeOver, references, out);
  out->Put16(references.Sound(stage.timeOver.sound, stage.timeOver.origin));
  PutMessage(stage.leave, references, out);
  for (size_t i = 0; i < std::size(kExitListSpecs); ++i) {
    PutActionList(kExitListSpecs[i], stage.exitLists[i], references, out);
  }
  // Both channels are written even when the source has fewer. A missing one comes from a default
  // AmbientSource: zero delays, an empty sound name and loop 0.
  for (size_t channel = 0; channel < 2; ++channel) {
    const AmbientSource none;
    const AmbientSource& ambient = channel < stage.ambient.size() ? stage.ambient[channel] : none;
    out->PutFloat(ambient.minDelay);
    out->PutFloat(ambient.maxDelay);
    out->Put16(references.Sound(ambient.sound, ambient.origin));
    out->Put8(ambient.loop);
  }
  // No count precedes these sounds; PutLevelPart has already written the number of links. Exactly
  // one goes out per link: with three links and one sound given, the other two become kNoSound,
  // and sounds beyond the links are left out.
  const size_t links = references.Screen().level.links.size();
  for (size_t i = 0; i < links; ++i) {
    out->Put16(i < stage.linkSounds.size() ? references.Sound(stage.linkSounds[i], stage.linkSoundsOrigin) : kNoSound);
  }
  out->Put8(stage.finishedFlag);
}

// Statements no part reads: a type without its part takes none.
void RefuseTypeStatements(const ScreenSource& level, const References& references) {
  std::vector<const Statement*> statements;
  for (const Statement& statement : level.level.typeStatements) statements.push_back(&statement);
  for (const LevelStageSource& stage : level.level.stages) {
    for (const Statement& statement : stage.typeStatements) statements.push_back(&statement);
  }
  for (const Statement* statement : statements) {
    references.Fault(statement->origin, "unknown statement " + statement->keyword + " (type " + level.level.type +
                                            " reads no statements of its own yet)");
  }
}

}  // namespace

void PutLevelPart(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out) {
  const LevelPart& part = level.level;
  out->PutInt32(part.currentStage);
  out->Put32(static_cast<uint32_t>(part.links.size()));
  for (const LinkSource& link : part.links) {
    out->Put32(references.OwnElement(link.element, link.origin));
    out->Put32(references.Level(link.level, link.origin));
  }
  // The stages follow one another with no count of their own here, unlike in PutLevelBlock.
  for (const LevelStageSource& stage : part.stages) PutStage(stage, references, out);
  const LevelTypePart* type = FindLevelType(part.type);
  // Both an unknown type name and a known type without a description writer end in the refusal, so
  // statements nobody reads are reported instead of silently lost.
  if (type != nullptr && type->putDescription != nullptr) {
    type->putDescription(level, references, out);
  } else {
    RefuseTypeStatements(level, references);
  }
}

void PutLevelBlock(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out) {
  const LevelPart& part = level.level;
  PutScreenState(level, out);
  out->PutInt32(kEnterStage);
  out->PutInt32(part.currentStage);
  out->PutInt32(-1);  // no intro text latched
  out->Put32(0);      // no queued texts
  out->Put8(0);       // stage not failed
  out->Put8(0);       // time not over
  // Each stage then takes five messages in a fixed order. The time_over message is not among them,
  // and objective and extra hold their places with text -1.
  out->Put32(static_cast<uint32_t>(part.stages.size()));
  for (const LevelStageSource& stage : part.stages) {
    PutMessage(stage.intro, references, out);
    PutMessage(stage.entry, references, out);
    PutMessage(-1, 0, out);  // objective: the level's type sets it
    PutMessage(stage.leave, references, out);
    PutMessage(-1, 0, out);  // extra
  }
  const LevelTypePart* type = FindLevelType(part.type);
  // A type without a profile writer adds nothing to the block. Its statements are not refused
  // here, since PutLevelPart does that.
  if (type != nullptr && type->putProfile != nullptr) type->putProfile(level, references, out);
}

}  // namespace mkdata
