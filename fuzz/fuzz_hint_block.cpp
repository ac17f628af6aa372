// The hint's sound file and its profile block over arbitrary bytes, the first byte choosing the
// gauge's charge seconds among usable and hostile ones. A loaded block gives a charge time within
// 0 and the duration; the gauge then charges without its frame leaving 0..14.
#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzGameRecord.h"
#include "Pelago/Hint.h"
#include "TarnelUtils/UtilsParameters.h"

namespace {

constexpr const char* kSeconds[] = {"10", "0", "-5", "nan", "1e30", "0.001"};

void Check(bool holds) {
  if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string settings = std::string("[HINT]\nTIMER_CHARGE_SECONDS=") +
                               kSeconds[data[0] % (sizeof kSeconds / sizeof kSeconds[0])] + "\n";
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(settings.data()), static_cast<int32_t>(settings.size()));
  CWorldData* world = fuzz::GameRecord();
  world->gameParameters = &store;
  CHint hint(world);
  // Without a renderer the load stops at the gauge's mesh, after the counts and the duration.
  hint.Load();
  fuzz::ReadFromBytes(data + 1, size - 1, [&hint](CUtilsStream* s) { return hint.ReadRaw(s); });
  if (fuzz::ReadFromBytes(data + 1, size - 1, [&hint](CUtilsStream* s) { return hint.LoadState(s, 101); }) ==
      RESULT_OK) {
    const float duration = hint.GetChargeDuration() > 0.0f ? hint.GetChargeDuration() : 0.0f;
    Check(hint.GetChargeTime() >= 0.0f && hint.GetChargeTime() <= duration);
    for (int frame = 0; frame < 320; ++frame) {
      hint.UpdateCharge();
      Check(hint.GetGaugeFrame() <= kGaugeFullFrame);
      Check(hint.GetChargeTime() >= 0.0f && hint.GetChargeTime() <= duration);
    }
  }
  world->gameParameters = nullptr;
  return 0;
}
