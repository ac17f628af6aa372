#pragma once
// A layered screen's source screens/*.scn. The first statement names the screen's kind and
// number: "screen menu|labels|timer index=n [reference=WxH]", "level NAME index=n type=TYPE
// [reference=WxH] [current_stage=s]" or "panel NAME index=n type=simple|inventory ..." (the
// level's and the panel's own statements: LevelSource.h, PanelSource.h). Then, in any order:
//   element NAME pos=x,y size=WxH tex=PICTURE [flags=V,A] [key=CODE|n] [item=@id]
//           [panel=panel:NAME] [parallax=x,y] [cover=0|1] [cover2=0|1] [silhouette=n] [interface=1]
//   animate &ELEMENT kind=scale|position|rotation|alpha [step=s] durations=d,... values=v,...
// menu scenes:   moving &ELEMENT [zoom=z] [slide=x,y] [hidden=1] [fitted=1];  still &ELEMENT
// labels, levels: stage N {  entry &ELEMENT [values=&E,...] [flag=n]  }   (one block per stage, in order)
//                label &ELEMENT [bottom=1] slide=d anchor=x,y side=0..4
// timer:         text pos=x,y height=h
// Element i is draw group i of the screen's model and collision mesh, in the file's order;
// "&NAME" names an element of the same file.
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/LevelSource.h"
#include "mkdata/PanelSource.h"
#include "mkdata/Statements.h"

namespace mkdata {

enum class ScreenKind { kMenu, kLabels, kTimer, kLevel, kPanel };

struct ScreenElementSource {
  Origin origin;
  std::string name;
  float x = 0, y = 0;
  int width = 0, height = 0;
  std::string texture;
  uint32_t flags = 0;
  uint32_t key = 0;
  std::string item;   // "@id": the object's name in the list of objects to find; empty: none
  std::string panel;  // "panel:NAME": the panel that takes the element when found; empty: none
  float parallax[2] = {0, 0};
  uint8_t cover[2] = {0, 0};
  uint8_t silhouette = 0;
  // Drawn over the scene in screen units: its collision mesh lies in them too, hit offset 0.
  bool interfaceObject = false;
};

struct AnimationSource {
  Origin origin;
  uint32_t element = 0;
  int32_t kind = 0;
  float step = 1.0f;
  std::vector<float> durations;
  std::vector<float> values;  // per key: 1 (scale, alpha) or 3 (position, rotation)
};

struct MovingEntrySource {
  uint32_t element = 0;
  bool hidden = false;
  bool fitted = false;
  float zoom = 0;
  float slide[2] = {0, 0};
};

struct StageEntrySource {
  Origin origin;
  uint32_t element = 0;
  uint8_t flag = 0;
  std::vector<uint32_t> values;
};

struct LabelSource {
  uint32_t element = 0;
  bool bottom = false;
  uint16_t slide = 0;
  float anchor[3] = {0, 0, 0};
  uint32_t side = 0;
};

struct ScreenSource {
  Origin origin;
  ScreenKind kind = ScreenKind::kMenu;
  int index = 0;
  int reference[2] = {1024, 768};
  std::vector<ScreenElementSource> elements;
  std::vector<AnimationSource> animations;
  std::vector<MovingEntrySource> moving;
  std::vector<uint32_t> still;
  std::vector<std::vector<StageEntrySource>> stages;  // the entries each stage gives
  std::vector<LabelSource> labels;
  float textPosition[2] = {0, 0};
  float textHeight = 0;
  std::string name;  // a level's or a panel's: what "level:NAME" and "panel:NAME" name
  LevelPart level;
  PanelPart panel;

  // The element named, -1 when none is.
  int32_t ElementIndex(const std::string& element) const;
};

// False when the file is no screen; every fault is an error on its line.
bool ParseScreenFile(const SourceFile& file, ScreenSource* screen, Diagnostics* diagnostics);

}  // namespace mkdata
