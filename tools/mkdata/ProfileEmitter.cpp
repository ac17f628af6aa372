#include <algorithm>
#include <bit>

#include "Pelago/DataFileNames.h"
#include "Pelago/ProfileRecord.h"
#include "common/LittleEndianWriter.h"
#include "common/NamePattern.h"
#include "mkdata/Emitters.h"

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

// A layered screen's saved state as it starts: each element's flags of the description, no fade.
void PutScreenState(const ScreenSource& screen, toolcommon::LittleEndianWriter* out) {
  out->Put32(static_cast<uint32_t>(screen.elements.size()));
  for (const ScreenElementSource& element : screen.elements) {
    out->Put32(element.flags);
    out->PutFloat(0.0f);
  }
}

}  // namespace

void EmitStartingProfile(const SampleSources& sources, const std::string& appName, DataOutput* output,
                         Diagnostics* diagnostics) {
  const ConstructDefinition& construct = sources.game.construct;
  // The levels' and panels' blocks are not written by this builder: their screens are not made yet.
  if (!construct.levelTypes.empty() || !construct.panelTypes.empty()) {
    diagnostics->Error(construct.origin, "the starting profile cannot hold the state of levels or panels yet");
    return;
  }
  const auto timer = std::find_if(sources.screens.begin(), sources.screens.end(),
                                  [](const ScreenSource& screen) { return screen.kind == ScreenKind::kTimer; });
  if (timer == sources.screens.end()) {
    diagnostics->Error(construct.origin, "the starting profile needs the timer screen");
    return;
  }
  // The counts a save must agree with: what the game reads from the construction file and the
  // screens' descriptions. No element carries parameters.
  int32_t elementTotal = 0;
  for (const ScreenSource& screen : sources.screens) elementTotal += static_cast<int32_t>(screen.elements.size());
  constexpr int32_t kParamTotal = 0;

  toolcommon::LittleEndianWriter body;
  body.Put16(kProfileVersion);
  body.PutInt32(static_cast<int32_t>(construct.levelTypes.size()));
  body.PutInt32(static_cast<int32_t>(construct.panelTypes.size()));
  body.PutInt32(elementTotal);
  body.PutInt32(kParamTotal);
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
  for (size_t i = 0; i < construct.levelTypes.size(); ++i) PutZeroTime(&body);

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
  PutScreenState(*timer, &body);
  body.PutFloat(0.0f);  // appear progress
  body.PutInt32(kTimerHidden);
  body.PutFloat(0.0f);  // remaining frames
  AddRawEntry(toolcommon::NameOf(pelago::names::kStartingProfileFile, {RawPrefix()}), appName, body.Bytes(),
              construct.origin, output, diagnostics);
}

}  // namespace mkdata
