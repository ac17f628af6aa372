#pragma once
// A level's own statements in its screens/*.scn source, after "level NAME index=n type=TYPE":
//   link &ELEMENT level:NAME|end                the level's links, in order (end: the story's end)
//   stage N { ... }                             one block per stage, in order, holding:
//     settings [zoom=0|1|2] [takes_mouse=0|1] [inverts_drag=0|1] [hides_side=0|1] [hides_list=0|1]
//              [ignores_wrong_clicks=0|1] [scalar=x] [starts_at_top=0|1] [finished=0|1]
//              [picture=FILE] [music=music/FILE.wav]
//     message intro|entry|time_over|leave text=@id [repeat=0|1] [sound=$name]   (sound: intro, time_over)
//     on_entry show= hide= lock= unlock= lock_tooltips= unlock_tooltips=        (ActionLists.h)
//     on_exit lock_tooltips= unlock_tooltips= unlock_params= show= hide= lock= unlock=
//     ambient sound=$name min=frames max=frames [loop=1]                        (at most two)
//     link_sounds $name|-,...                                                   (one per link)
//     entry &ELEMENT ...                                                        (ScreenSource.h)
// Any other statement belongs to the level's type: the type's part reads it (LevelTypes.h).
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "mkdata/ActionLists.h"
#include "mkdata/Statements.h"

namespace mkdata {

struct MessageSource {
  Origin origin;
  std::string text;   // "@id"; empty: none
  uint8_t repeat = 0;
  std::string sound;  // "$name"; empty: none
};

struct AmbientSource {
  Origin origin;
  std::string sound;
  float minDelay = 0;
  float maxDelay = 0;
  uint8_t loop = 0;
};

struct LinkSource {
  Origin origin;
  std::string element;  // "&NAME"
  std::string level;    // "level:NAME" or "end"
};

struct LevelStageSource {
  Origin origin;
  uint8_t ignoresWrongClicks = 0;
  uint32_t zoomMode = 0;
  uint8_t takesMouse = 0;
  uint8_t invertsDrag = 0;
  uint8_t hidesToolbarSide = 0;
  uint8_t hidesObjectList = 0;
  float stageScalar = 1.0f;
  uint8_t startsAtTop = 0;
  uint8_t finishedFlag = 0;
  std::string picture;
  std::string music;
  MessageSource intro, entry, timeOver, leave;
  ActionListSource entryLists[std::size(kEntryListSpecs)];
  ActionListSource exitLists[std::size(kExitListSpecs)];
  std::vector<AmbientSource> ambient;
  Origin linkSoundsOrigin;  // line 0: no link_sounds statement
  std::vector<std::string> linkSounds;
  std::vector<Statement> typeStatements;  // the stage's statements for the type's part, in order
};

struct LevelPart {
  std::string type;  // the type's name (LevelTypes.h)
  int32_t currentStage = 0;
  std::vector<LinkSource> links;
  std::vector<LevelStageSource> stages;
  std::vector<Statement> typeStatements;  // statements outside the stages for the type's part
};

// A level statement of the base part read into level (stage: the open stage block, null outside
// one); false for a statement the base part does not know.
bool ReadLevelStatement(const Statement& statement, LevelStageSource* stage, LevelPart* level,
                        Diagnostics* diagnostics);

}  // namespace mkdata
