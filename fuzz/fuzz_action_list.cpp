// An action list's stored form over arbitrary bytes, byte 0 choosing the action (and with it the
// target width). A list that loads took exactly its count's targets, saves back the very bytes it
// read, and on a world without levels or panels names nothing that exists and executes as a no-op;
// one that does not load is empty.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzGameRecord.h"
#include "Pelago/ParamActionList_AddinTooltips.h"
#include "Pelago/ParamActionList_HideObjects.h"
#include "Pelago/ParamActionList_InterfaceObjects.h"
#include "Pelago/ParamActionList_LockObjects.h"
#include "Pelago/ParamActionList_LockTooltips.h"
#include "Pelago/ParamActionList_NegativeObjects.h"
#include "Pelago/ParamActionList_ShowObjects.h"
#include "Pelago/ParamActionList_UnlockObjects.h"
#include "Pelago/ParamActionList_UnlockParams.h"
#include "Pelago/ParamActionList_UnlockTooltips.h"
#include "Pelago/PelagoWorld.h"

namespace {

struct Action {
  CParamActionList* (*make)(CWorldData*);
  size_t width;
};

template <typename List>
CParamActionList* Make(CWorldData* world) {
  return new List(world);
}

constexpr Action kActions[] = {
    {Make<CParamActionList_AddinTooltips>, 4},   {Make<CParamActionList_HideObjects>, 2},
    {Make<CParamActionList_InterfaceObjects>, 2}, {Make<CParamActionList_LockObjects>, 2},
    {Make<CParamActionList_LockTooltips>, 1},    {Make<CParamActionList_NegativeObjects>, 2},
    {Make<CParamActionList_ShowObjects>, 2},     {Make<CParamActionList_UnlockObjects>, 2},
    {Make<CParamActionList_UnlockParams>, 2},    {Make<CParamActionList_UnlockTooltips>, 1},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static CPelagoWorld* world = CreateWorld();
  if (world == nullptr) abort();
  const Action& action = kActions[data[0] % (sizeof kActions / sizeof kActions[0])];
  std::unique_ptr<CParamActionList> list(action.make(world->GetWorldData()));
  if (list == nullptr) return 0;
  const uint8_t* stored = data + 1;
  const size_t storedSize = size - 1;
  const TResult loaded =
      fuzz::ReadFromBytes(stored, storedSize, [&list](CUtilsStream* stream) { return list->Load(stream); });
  if (Failed(loaded)) {
    if (list->Count() != 0) abort();
    return 0;
  }
  const size_t bytes = 1 + list->Count() * action.width;
  if (bytes > storedSize || stored[0] != list->Count()) abort();
  for (uint32_t i = 0; i < list->Count(); ++i) {
    if (action.width < 4 && list->Target(i) >> (8 * action.width) != 0) abort();
  }

  uint8_t saved[1 + 255 * 4];
  CUtilsStream_Memory out(kStreamWrite, saved, sizeof saved);
  out.Open();
  if (Failed(list->Save(&out)) || out.Tell() != static_cast<int64_t>(bytes)) abort();
  out.Close();
  if (std::memcmp(saved, stored, bytes) != 0) abort();

  if (list->Count() != 0 && list->TargetsExist(*world)) abort();
  if (Failed(list->Execute(0))) abort();
  return 0;
}
