/*
 * Turns the base statements of a level source into the fields of LevelPart and LevelStageSource.
 * ReadLevelStatement takes one statement at a time and picks a reader by keyword; the readers
 * fetch values through a FieldReader and report faults to Diagnostics rather than stopping. Names
 * of texts, sounds and elements are kept as written, each with an origin, so that they can be
 * resolved later. The caller owns the stage and has to pass the open one, or null between stages.
 */
#include "mkdata/LevelSource.h"

namespace mkdata {
namespace {

// Frames of an ambient delay: an hour at most.
constexpr double kLongestDelay = 108000.0;

// Ties a message's word in the source to the stage member it fills, so one reader serves all four.
// hasSound tells whether the statement may carry a sound.
struct MessageName {
  const char* name;
  MessageSource LevelStageSource::*message;
  bool hasSound;
};
constexpr MessageName kMessages[] = {{"intro", &LevelStageSource::intro, true},
                                     {"entry", &LevelStageSource::entry, false},
                                     {"time_over", &LevelStageSource::timeOver, true},
                                     {"leave", &LevelStageSource::leave, false}};

// The bounds 0 and 1 make the narrowing to a byte lossless; a key left out gives 0.
uint8_t Flag(FieldReader* fields, const char* key) { return static_cast<uint8_t>(fields->Integer(key, 0, 0, 1)); }

// Every setting is assigned, with its default where the key is absent. A second settings statement
// in the same stage therefore replaces the first as a whole instead of adding to it.
void ReadSettings(const Statement& statement, LevelStageSource* stage, Diagnostics* diagnostics) {
  FieldReader fields(statement, diagnostics);
  stage->zoomMode = static_cast<uint32_t>(fields.Integer("zoom", 0, 0, 2));
  stage->takesMouse = Flag(&fields, "takes_mouse");
  stage->invertsDrag = Flag(&fields, "inverts_drag");
  stage->hidesToolbarSide = Flag(&fields, "hides_side");
  stage->hidesObjectList = Flag(&fields, "hides_list");
  stage->ignoresWrongClicks = Flag(&fields, "ignores_wrong_clicks");
  stage->stageScalar = static_cast<float>(fields.Number("scalar", 1.0, 0.0, 100.0));
  stage->startsAtTop = Flag(&fields, "starts_at_top");
  stage->finishedFlag = Flag(&fields, "finished");
  stage->picture = fields.Text("picture", "");
  stage->music = fields.Text("music", "");
  fields.Finish();
}

void ReadMessage(const Statement& statement, LevelStageSource* stage, Diagnostics* diagnostics) {
  FieldReader fields(statement, diagnostics);
  const MessageName* found = nullptr;
  for (const MessageName& candidate : kMessages) {
    if (!statement.words.empty() && statement.words[0] == candidate.name) found = &candidate;
  }
  // Leaves before any field is read, so the stage keeps its messages as they were.
  if (found == nullptr) {
    diagnostics->Error(statement.origin, "a message is intro, entry, time_over or leave");
    return;
  }
  MessageSource& message = stage->*found->message;
  message.origin = statement.origin;
  message.text = fields.Text("text", "");
  message.repeat = Flag(&fields, "repeat");
  // For entry and leave the key is not read at all, and the message's sound stays empty.
  if (found->hasSound) message.sound = fields.Text("sound", "");
  fields.Finish(1);
}

void ReadAmbient(const Statement& statement, LevelStageSource* stage, Diagnostics* diagnostics) {
  FieldReader fields(statement, diagnostics);
  AmbientSource ambient;
  ambient.origin = statement.origin;
  ambient.sound = fields.Text("sound", "");
  ambient.minDelay = static_cast<float>(fields.Number("min", 0, 0, kLongestDelay));
  ambient.maxDelay = static_cast<float>(fields.Number("max", 0, 0, kLongestDelay));
  ambient.loop = Flag(&fields, "loop");
  fields.Finish();
  // With min=300 max=90 this reports an error, yet the ambient is still stored. Equal values pass,
  // as when both are left out and stay 0.
  if (ambient.maxDelay < ambient.minDelay) diagnostics->Error(statement.origin, "an ambient's max is below its min");
  // The stage has two ambient channels.
  if (stage->ambient.size() == 2) {
    diagnostics->Error(statement.origin, "a stage has two ambient channels at most");
  } else {
    stage->ambient.push_back(ambient);
  }
}

}  // namespace

// The result tells whether the keyword is known here, not whether the statement was good: a faulty
// one is reported and still gives true. False leaves the statement, untouched and unreported, to
// the caller.
bool ReadLevelStatement(const Statement& statement, LevelStageSource* stage, LevelPart* level,
                        Diagnostics* diagnostics) {
  const std::string& keyword = statement.keyword;
  if (keyword == "link") {
    FieldReader fields(statement, diagnostics);
    fields.Finish(2);
    if (stage != nullptr) diagnostics->Error(statement.origin, "links are the level's: outside the stages");
    if (statement.words.size() != 2) {
      diagnostics->Error(statement.origin, "a link names its element and where it leads: link &ELEMENT level:NAME|end");
      return true;
    }
    level->links.push_back({statement.origin, statement.words[0], statement.words[1]});
    return true;
  }
  // The keyword is tested before the stage, so that an unknown statement outside the stages gives
  // false and not an error about its place.
  const bool stageStatement = keyword == "settings" || keyword == "message" || keyword == "on_entry" ||
                              keyword == "on_exit" || keyword == "ambient" || keyword == "link_sounds";
  if (!stageStatement) return false;
  // The branches below use stage without a test of their own and rely on this return.
  if (stage == nullptr) {
    diagnostics->Error(statement.origin, keyword + " belongs in a stage block");
    return true;
  }
  if (keyword == "settings") {
    ReadSettings(statement, stage, diagnostics);
  } else if (keyword == "message") {
    ReadMessage(statement, stage, diagnostics);
  } else if (keyword == "on_entry" || keyword == "on_exit") {
    FieldReader fields(statement, diagnostics);
    if (keyword == "on_entry") {
      ReadActionLists(&fields, statement.origin, kEntryListSpecs, std::size(kEntryListSpecs), stage->entryLists);
    } else {
      ReadActionLists(&fields, statement.origin, kExitListSpecs, std::size(kExitListSpecs), stage->exitLists);
    }
    fields.Finish();
  } else if (keyword == "ambient") {
    ReadAmbient(statement, stage, diagnostics);
  } else {
    // Only link_sounds is left at this point. The origin is set even when the statement has no
    // words, which keeps an empty list apart from a missing statement. A repeated statement
    // replaces the earlier list.
    FieldReader fields(statement, diagnostics);
    fields.Finish(1);
    stage->linkSoundsOrigin = statement.origin;
    stage->linkSounds = statement.words.empty() ? std::vector<std::string>() : SplitList(statement.words[0]);
  }
  return true;
}

}  // namespace mkdata
