#pragma once
// The sample's slide level as the world prepares it: made by the factory, its description read
// from the data and its models loaded, the start layout dealt.
#include <gtest/gtest.h>

#include "Pelago/DataFileNames.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenFactory.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "TarnelUtils/UtilsStream.h"

namespace pelago_test {

constexpr uint16_t kSampleSlideLevel = 3;

inline CScreenLayeredLevelSliding* LoadSampleSlide(CPelagoWorld* world) {
  auto* level = static_cast<CScreenLayeredLevelSliding*>(
      CreateLevel(world->GetWorldData(), kScreenTypeSliding, kSampleSlideLevel));
  if (level == nullptr || Failed(level->Create())) return level;
  CUtilsStream* stream = world->OpenDataFile(pelago::names::kLevelFile, kSampleSlideLevel, nullptr);
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return level;
  EXPECT_EQ(level->ReadReleaseData(stream), RESULT_OK);
  stream->Close();
  delete stream;
  EXPECT_EQ(level->LoadReleaseModel(), RESULT_OK);
  EXPECT_EQ(level->ResetBoard(true), RESULT_OK);
  return level;
}

}  // namespace pelago_test
