/*
 * Tests the brightness manager against a gamma ramp held in memory, so no real screen changes.
 * FakeRampManager overrides the two device calls; the manager's own code computes, saves and
 * restores ramps and reaches the device through them. A test sets a level or calls Load, which
 * saves the start ramp, and then looks at the ramp, the stored level or the call counts. The last
 * test drives the same manager through a world's focus messages.
 */
#include "Brightness/BrightnessManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ManagedWorldFixture.h"
#include "platform/window/WindowMessages.h"

namespace {

// A screen ramp in memory that can refuse reads and writes.
class FakeRampManager : public CBrightnessManager {
 public:
  explicit FakeRampManager(int32_t platformIndex) : CBrightnessManager(nullptr, platformIndex) {
    // Steps of 7 match no level, as the smallest step a level gives is 128, so the start ramp is
    // told from any ramp the manager computes.
    for (size_t i = 0; i < kGammaRampUnits; ++i) device[i] = static_cast<uint16_t>(i * 7);
  }
  int ReadDeviceRamp(uint16_t* ramp) override {
    // Refused calls count too, so a count of 0 means the device was never asked.
    ++reads;
    if (!readable) return 0;
    std::copy(device.begin(), device.end(), ramp);
    return 1;
  }
  int WriteDeviceRamp(const uint16_t* ramp) override {
    ++writes;
    if (!writable) return 0;
    std::copy(ramp, ramp + kGammaRampUnits, device.begin());
    return 1;
  }

  std::vector<uint16_t> device = std::vector<uint16_t>(kGammaRampUnits);
  bool readable = true;
  bool writable = true;
  int reads = 0;
  int writes = 0;
};

uint16_t Channel(const FakeRampManager& manager, size_t channel, size_t i) {
  return manager.device[channel * kGammaRampEntries + i];
}

// Entry i is i x (level + 128), capped at 0xFFFF. Level 127 ends at 255 x 255 = 65025. Level 255
// steps by 383: 171 x 383 = 65493 still fits and 172 x 383 = 65876 doesn't, so entry 172 is the
// first full one. Level 300 is cut to 255.
TEST(BrightnessManagerTest, LevelsGiveLinearRampsOnEveryChannel) {
  struct Case {
    uint16_t level;
    uint16_t stored;
    uint16_t at1, at255;
    size_t firstFull;  // the first entry at 0xFFFF, kGammaRampEntries when none
  } cases[] = {
      {127, 127, 255, 65025, kGammaRampEntries},
      {0, 0, 128, 32640, kGammaRampEntries},
      {255, 255, 383, 0xFFFF, 172},
      {300, 255, 383, 0xFFFF, 172},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    FakeRampManager manager(0);
    ASSERT_EQ(manager.SetGammaLevel(c.level), RESULT_OK);
    EXPECT_EQ(manager.m_level, c.stored);
    for (size_t channel = 0; channel < 3; ++channel) {
      EXPECT_EQ(Channel(manager, channel, 0), 0);
      EXPECT_EQ(Channel(manager, channel, 1), c.at1);
      EXPECT_EQ(Channel(manager, channel, 255), c.at255);
    }
    size_t firstFull = kGammaRampEntries;
    for (size_t i = 0; i < kGammaRampEntries && firstFull == kGammaRampEntries; ++i) {
      if (Channel(manager, 0, i) == 0xFFFF) firstFull = i;
    }
    EXPECT_EQ(firstFull, c.firstFull);
  }
}

TEST(BrightnessManagerTest, KeepReappliesTheStoredLevel) {
  FakeRampManager manager(0);
  ASSERT_EQ(manager.SetGammaLevel(10), RESULT_OK);
  // Wiping the device first proves that the ramp is written again; entry 2 is then 2 x (10 + 128)
  // = 276.
  std::fill(manager.device.begin(), manager.device.end(), 0);
  ASSERT_EQ(manager.SetGammaLevel(kBrightnessKeep), RESULT_OK);
  EXPECT_EQ(manager.m_level, 10);
  EXPECT_EQ(Channel(manager, 2, 2), 2 * 138);
}

TEST(BrightnessManagerTest, FailuresOfTheDeviceAreFailures) {
  FakeRampManager manager(0);
  manager.writable = false;
  EXPECT_EQ(manager.SetGammaLevel(50), RESULT_FAILED);
  // The level is stored although the write failed, so the manager keeps what was asked for and not
  // what the screen shows.
  EXPECT_EQ(manager.m_level, 50);
  ASSERT_EQ(manager.Load(), RESULT_OK);
  EXPECT_EQ(manager.RestoreRamp(), RESULT_FAILED);
}

TEST(BrightnessManagerTest, SavedRampComesBackAndOnlyWhenOneWasSaved) {
  FakeRampManager manager(0);
  const std::vector<uint16_t> original = manager.device;
  EXPECT_EQ(manager.RestoreRamp(), RESULT_FAILED);  // nothing saved yet
  EXPECT_EQ(manager.writes, 0);
  ASSERT_EQ(manager.Load(), RESULT_OK);
  EXPECT_EQ(manager.m_saved, 1);
  ASSERT_EQ(manager.SetGammaLevel(200), RESULT_OK);
  ASSERT_NE(manager.device, original);
  ASSERT_EQ(manager.RestoreRamp(), RESULT_OK);
  EXPECT_EQ(manager.device, original);
  // Saved once: a second save keeps the start ramp.
  manager.SetGammaLevel(3);
  EXPECT_EQ(manager.SaveRamp(), RESULT_OK);
  // The one read was Load's; the second save answers RESULT_OK without asking the device, or the
  // ramp of level 3 would replace the start ramp.
  EXPECT_EQ(manager.reads, 1);
  manager.Release();
  EXPECT_EQ(manager.device, original);

  FakeRampManager unreadable(0);
  unreadable.readable = false;
  EXPECT_EQ(unreadable.SaveRamp(), RESULT_FAILED);
  EXPECT_EQ(unreadable.SetGammaLevel(20), RESULT_OK);  // levels still apply
  EXPECT_EQ(unreadable.RestoreRamp(), RESULT_FAILED);
}

TEST(BrightnessManagerTest, OtherPlatformsStoreTheLevelButTouchNoRamp) {
  FakeRampManager manager(3);
  EXPECT_EQ(manager.SaveRamp(), RESULT_FAILED);
  // The call fails on this platform index, yet the level is still capped and stored.
  EXPECT_EQ(manager.SetGammaLevel(300), RESULT_FAILED);
  EXPECT_EQ(manager.m_level, 255);
  EXPECT_EQ(manager.RestoreRamp(), RESULT_FAILED);
  EXPECT_EQ(manager.reads + manager.writes, 0);
}

class BrightnessFocusTest : public test::ManagedWorldFixture {};

TEST_F(BrightnessFocusTest, FocusAppliesTheLevelAndItsLossRestoresTheRamp) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  auto* manager = new FakeRampManager(0);
  const std::vector<uint16_t> original = manager->device;
  ASSERT_EQ(manager->Load(), RESULT_OK);
  // Set directly, so the device keeps its start ramp until the focus message applies level 0,
  // whose last entry is 255 x 128 = 32640.
  manager->m_level = 0;
  world.m_pBrightnessManager = manager;  // the world owns it from here
  const platform::WindowMessage focus{FakeWindow(), platform::WM_SETFOCUS, 0, 0};
  EXPECT_EQ(world.OnMessage(&focus), RESULT_OK);
  EXPECT_EQ(Channel(*manager, 1, 255), 32640);
  const platform::WindowMessage lost{FakeWindow(), platform::WM_KILLFOCUS, 0, 0};
  EXPECT_EQ(world.OnMessage(&lost), RESULT_OK);
  EXPECT_EQ(manager->device, original);
}

}  // namespace
