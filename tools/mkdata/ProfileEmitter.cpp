#include <algorithm>
#include <bit>

#include "Pelago/DataFileNames.h"
#include "Pelago/ProfileRecord.h"
#include "common/LittleEndianWriter.h"
#include "common/NamePattern.h"
#include "mkdata/Emitters.h"
#include "mkdata/References.h"

namespace mkdata {
namespace {

constexpr uint16_t kProfileVersion = 101;
constexpr int32_t kNone = -1;
// The wrong-click window a new game starts with, in frames, and its first count.
constexpr float kFirstWrongClickTime = 60.0f;
constexpr uint8_t kFirstWrongClickCount = 1;
constexpr float kFreeZoom = -1.0f;
// The timer starts hidden, not appearing, with no time left.
constexpr int32_t kTimerHidden = 1;
constexpr int32_t kToolbarMostShown = 5;

void PutNoTime(toolcommon::LittleEndianWriter* out) {
  out->Put32(kNoTimePartBits);
  out->Put8(kNoTimeUnits);
  out->Put8(kNoTimeUnits);
}

void PutZeroTime(toolcommon::LittleEndianWriter* out) {
  out->PutFloat(0.0f);
  out->Put8(0);
  out->Put8(0);
}

}  // namespace

void PutScreenState(const ScreenSource& screen, toolcommon::LittleEndianWriter* out) {
  out->Put32(static_cast<uint32_t>(screen.elements.size()));
  for (const ScreenElementSource& element : screen.elements) {
    out->Put32(element.flags);
    out->PutFloat(0.0f);
  }
}

void EmitStartingProfile(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                         DataOutput* output, Diagnostics* diagnostics) {
  const ConstructDefinition& construct = sources.game.construct;
  const auto listed = [&resolver](const ScreenSource& screen) {
    if (screen.kind == ScreenKind::kLevel) return screen.index < resolver.ListedLevels();
    return screen.kind != ScreenKind::kPanel || screen.index < resolver.ListedPanels();
  };
  const auto timer = std::find_if(sources.screens.begin(), sources.screens.end(),
                                  [](const ScreenSource& screen) { return screen.kind == ScreenKind::kTimer; });
  if (timer == sources.screens.end()) {
    diagnostics->Error(construct.origin, "the starting profile needs the timer screen");
    return;
  }
  // The counts a save must agree with, as the game's readers add them up: the elements of every
  // screen it reads and the stages of its levels.
  int32_t elementTotal = 0, paramTotal = 0;
  for (const ScreenSource& screen : sources.screens) {
    if (!listed(screen)) continue;
    elementTotal += static_cast<int32_t>(screen.elements.size());
    if (screen.kind == ScreenKind::kLevel) paramTotal += static_cast<int32_t>(screen.stages.size());
  }

  toolcommon::LittleEndianWriter body;
  body.Put16(kProfileVersion);
  body.PutInt32(resolver.ListedLevels());
  body.PutInt32(resolver.ListedPanels());
  body.PutInt32(elementTotal);
  body.PutInt32(paramTotal);
  for (int flag = 0; flag < 3; ++flag) body.Put8(0);  // started, completed, score sent
  PutZeroTime(&body);                                  // play time
  PutNoTime(&body);                                    // best time
  for (int field = 0; field < 3; ++field) body.Put8(0);  // stamp hour, minute, second
  body.Put16(0);
  body.Put8(0);
  body.Put8(0);
  body.Put8(0);  // not stamped
  body.PutInt32(static_cast<int32_t>(kProfileOptionBytes));
  for (size_t i = 0; i < kProfileOptionBytes; ++i) body.Put8(0);
  for (int32_t i = 0; i < resolver.ListedLevels(); ++i) PutZeroTime(&body);

  body.PutInt32(kNone);  // current level
  body.PutInt32(kNone);  // pending level
  body.PutInt32(kNone);  // pending stage
  body.PutFloat(kFirstWrongClickTime);
  body.Put8(kFirstWrongClickCount);
  body.PutFloat(kFreeZoom);
  body.PutFloat(0.0f);  // camera position
  body.PutFloat(0.0f);
  for (int text = 0; text < 3; ++text) body.PutInt32(kNone);  // objective, waiting, in-game texts

  // The hint's block: enabled, no charge, no count yet (the game's start count).
  body.Put8(1);
  body.PutFloat(0.0f);
  body.Put16(0xFFFF);
  // The toolbar's list: empty, shown, five names at most, not centred, normal speed, names only.
  body.PutInt32(0);
  body.Put8(1);
  body.PutInt32(kToolbarMostShown);
  body.Put8(0);
  body.PutFloat(1.0f);
  body.PutInt32(0);
  PutScreenState(*timer, &body);
  body.PutFloat(0.0f);  // appear progress
  body.PutInt32(kTimerHidden);
  body.PutFloat(0.0f);  // remaining frames
  for (int32_t i = 0; i < resolver.ListedPanels(); ++i) {
    const ScreenSource& panel = *resolver.Panels()[static_cast<size_t>(i)];
    PutPanelBlock(panel, References(resolver, panel, diagnostics), &body);
  }
  for (int32_t i = 0; i < resolver.ListedLevels(); ++i) {
    const ScreenSource& level = *resolver.Levels()[static_cast<size_t>(i)];
    PutLevelBlock(level, References(resolver, level, diagnostics), &body);
  }
  AddRawEntry(toolcommon::NameOf(pelago::names::kStartingProfileFile, {RawPrefix()}), appName, body.Bytes(),
              construct.origin, output, diagnostics);
}

}  // namespace mkdata
