// The animation-list reader over arbitrary bytes, its element count taken from the list itself
// (kept small). Every modifier that loads is played, frozen, played once and saved; its timing
// always ends and its fraction stays within 0 to 1.
#include <cstdlib>
#include <vector>

#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DModifierList.h"
#include "Tarnel3D/3DObjectModifier.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

constexpr uint32_t kMaxElements = 16;

CWorldData* World() {
  static CWorldData* world = [] {
    CWorldData* fresh = new CWorldData();
    fresh->timeFactor = 1.5;
    return fresh;
  }();
  return world;
}

void Exercise(C3DObjectModifier* modifier, const uint8_t* data, size_t size) {
  for (int frame = 0; frame < 12; ++frame) {
    const float fraction = modifier->UpdateTime();
    if (!(fraction >= 0.0f && fraction <= 1.0f)) abort();
  }
  const uint32_t steps = modifier->GetStepCount();
  const uint32_t from = size > 4 ? data[4] : 0;
  modifier->Play(from, from + 3, 0.5f, 1);
  modifier->SetMode(kModifierPlayOnce);
  for (int frame = 0; frame < 12; ++frame) {
    const float fraction = modifier->UpdateTime();
    if (!(fraction >= 0.0f && fraction <= 1.0f)) abort();
  }
  if (modifier->GetCurrentKey() >= modifier->GetKeyCount() || modifier->GetRangeEnd() > steps) abort();
  std::vector<uint8_t> saved(size + 64);
  CUtilsStream_Memory out(kStreamWrite, saved.data(), saved.size());
  modifier->Save(&out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t elements = size >= 4 ? ReadLE32(data) % (kMaxElements + 1) : 0;
  std::vector<C3DObjectModifier*> table(uint64_t{elements} * kModifierKindCount + 1, nullptr);
  CUtilsStream_Memory stream(kStreamRead, data, size);
  if (ReadModifierList(&stream, World(), elements, nullptr, table.data()) == RESULT_OK) {
    for (C3DObjectModifier* modifier : table) {
      if (modifier != nullptr) Exercise(modifier, data, size);
    }
    ReleaseModifiers(table.data(), table.size());
  } else {
    for (C3DObjectModifier* modifier : table) {
      if (modifier != nullptr) abort();
    }
  }
  return 0;
}
