// The game's start over damaged saves: a refused options file leaves the default options, a
// refused profile leaves its slot empty and ready for a new game, and the start goes on.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Pelago/PelagoWorld.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "support/TempFolder.h"

namespace pelago_test {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Offsets in a profile file of the sample.
constexpr size_t kAtLevelCount = 2, kAtPlayPart = 21;

enum class File { kOptions, kProfile };

struct StartCase {
  const char* name;
  File file;
  void (*damage)(std::string*);
  // The options file is refused as a whole (the default music volume of 1 and no names stay).
  bool optionsRefused;
  // The music volume the start gives.
  float music;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

void PutFloat(std::string* bytes, size_t at, float value) {
  const uint32_t word = std::bit_cast<uint32_t>(value);
  std::memcpy(bytes->data() + at, &word, 4);
}

class DamagedSaveStart : public SampleWorldFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DamagedSaveStart, StartsWithDefaultOptionsOrAnEmptySlot) {
  // Slot 1 holds a started game of 7 minutes.
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  ASSERT_EQ(world->OnLoadVirginProfile(1), RESULT_OK);
  Game().ProfileRecords[1].started = 1;
  Game().ProfileRecords[1].playMinutes = 7;
  ASSERT_EQ(world->SaveProfileSlot(1), RESULT_OK);
  ASSERT_TRUE(EndWorld());

  OptionsBytes options;
  std::string profile = test::ReadFileBytes(SampleSlotPath(1));
  GetParam().damage(GetParam().file == File::kOptions ? &options.bytes : &profile);
  options.Write("Sample");
  test::WriteFileBytes(SampleSlotPath(1), profile);

  ASSERT_EQ(StartWorld(false), RESULT_OK);
  EXPECT_EQ(world->m_MusicVolume, GetParam().music);
  EXPECT_EQ(Game().ProfileNames[0][0] == 0, GetParam().optionsRefused);
  EXPECT_LE(Game().CurrentProfile, 2);
  const ProfileRecord& slot = Game().ProfileRecords[1];
  if (GetParam().file == File::kProfile) {
    EXPECT_EQ(slot.started, 0);
    EXPECT_TRUE(IsNoTime(slot.playTimePart, slot.playMinutes, slot.playHours));
    EXPECT_EQ(world->LoadProfileSlot(1, true), RESULT_FAILED);
    // The empty slot takes a new game.
    EXPECT_EQ(world->OnLoadVirginProfile(1), RESULT_OK);
    EXPECT_EQ(world->SaveProfileSlot(1), RESULT_OK);
    EXPECT_EQ(world->LoadProfileSlot(1, true), RESULT_OK);
  } else {
    EXPECT_EQ(slot.started, 1);
    EXPECT_EQ(slot.playMinutes, 7);
  }
  ASSERT_TRUE(EndWorld());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveStart,
    ::testing::Values(
        StartCase{"OptionsEmpty", File::kOptions, [](std::string* b) { b->clear(); }, true, 1.0f},
        StartCase{"OptionsCutInHeader", File::kOptions, [](std::string* b) { b->resize(kAtMarker); }, true, 1.0f},
        StartCase{"OptionsVersion15", File::kOptions, [](std::string* b) { (*b)[kAtVersion] = 15; }, true, 1.0f},
        StartCase{"OptionsMarker0", File::kOptions, [](std::string* b) { (*b)[kAtMarker] = 0; }, true, 1.0f},
        StartCase{"OptionsMusicInfinite", File::kOptions, [](std::string* b) { PutFloat(b, kAtMusic, kInfinity); }, false,
                  1.0f},
        StartCase{"OptionsMusicMinusInfinite", File::kOptions,
                  [](std::string* b) { PutFloat(b, kAtMusic, -kInfinity); }, false, 0.0f},
        StartCase{"ProfileEmpty", File::kProfile, [](std::string* b) { b->clear(); }, false, 0.5f},
        StartCase{"ProfileCutInRecord", File::kProfile, [](std::string* b) { b->resize(kAtPlayPart + 2); }, false, 0.5f},
        StartCase{"ProfileVersion", File::kProfile, [](std::string* b) { (*b)[0] = 100; }, false, 0.5f},
        StartCase{"ProfileLevelCount", File::kProfile, [](std::string* b) { (*b)[kAtLevelCount] = 9; }, false, 0.5f},
        StartCase{"ProfilePlayTimeNaN", File::kProfile,
                  [](std::string* b) { PutFloat(b, kAtPlayPart, std::nanf("")); }, false, 0.5f},
        StartCase{"ProfilePlayTimeInfinite", File::kProfile,
                  [](std::string* b) { PutFloat(b, kAtPlayPart, kInfinity); }, false, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelago_test
