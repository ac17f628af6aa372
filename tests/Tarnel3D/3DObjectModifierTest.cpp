/*
 * Drives the key timing and record loading of C3DObjectModifier through the scale modifier, which
 * stands for the shared base code. The timing tests build a step table from key durations, hand it
 * over with SetKeyData, then advance frame by frame with UpdateTime and check the fraction, the
 * key and the time within it. Play narrows the range of steps and sets the speed. The record tests
 * feed byte strings to Load and expect damaged ones to be refused, or at least to give fractions
 * from 0 to 1. Time per frame comes from the world's timeFactor, so it is set before frames are
 * counted.
 */
#include "Tarnel3D/3DObjectModifier.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DObjectModifierScale.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/ModelBytes.h"

namespace {

// The modifier holds a raw pointer to the world. Members are destroyed in reverse order of
// declaration, so world has to stay declared before modifier to outlive it.
class ModifierTimingTest : public ::testing::Test {
 protected:
  void SetUp() override { world->timeFactor = 1.0; }
  // The keys are given back explicitly before the unique_ptr deletes the modifier.
  void TearDown() override {
    if (modifier != nullptr) modifier->ReleaseKeys();
  }

  // A scale modifier over keys of the durations given, step length 1.
  void Keys(const std::vector<float>& durations, float stepLength = 1.0f) {
    std::vector<ModifierValueKey> keys;
    for (float duration : durations) keys.push_back(ModifierValueKey{0, duration, 1.0f});
    // With a null buffer and capacity 0 BuildSteps only counts. The durations travel as the
    // untyped context, which the captureless lambda casts back. SetKeyData then receives just the
    // count and the step length.
    const uint64_t steps = C3DObjectModifier::BuildSteps(
        [](const void* context, uint32_t key) { return (*static_cast<const std::vector<float>*>(context))[key]; },
        &durations, static_cast<uint32_t>(durations.size()), stepLength, nullptr, 0, kLimit);
    ASSERT_EQ(modifier->SetKeyData(nullptr, 0, keys.data(), static_cast<uint32_t>(keys.size()),
                                   static_cast<uint32_t>(steps), stepLength),
              RESULT_OK);
  }

  // Returns the fraction of the last frame only; earlier ones are dropped.
  float Frames(int count) {
    float fraction = 0.0f;
    for (int i = 0; i < count; ++i) fraction = modifier->UpdateTime();
    return fraction;
  }

  static constexpr uint64_t kLimit = 1u << 20;
  std::unique_ptr<CWorldData> world = std::make_unique<CWorldData>();
  std::unique_ptr<C3DObjectModifierScale> modifier = std::make_unique<C3DObjectModifierScale>(world.get());
};

TEST_F(ModifierTimingTest, StepTableHasOneStepPerStepLengthStartedInEachKey) {
  Keys({2.5f, 1.0f});
  ASSERT_EQ(modifier->GetStepCount(), 4u);
  const ModifierStep* steps = modifier->GetSteps();
  // Key 0 lasts 2.5, so steps start at 0, 1 and 2. Key 1 lasts 1.0 and gets one step at 0, because
  // a step at 1.0 would start at its end. That makes 3 + 1 = 4.
  const std::vector<std::pair<uint32_t, float>> expected = {{0, 0.0f}, {0, 1.0f}, {0, 2.0f}, {1, 0.0f}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(steps[i].key, expected[i].first) << i;
    EXPECT_EQ(steps[i].time, expected[i].second) << i;
  }
}

TEST_F(ModifierTimingTest, StepWalkStopsAtItsLimitForStepLengthsThatNeverAdvance) {
  const float durations[] = {5.0f, 1.0f};
  auto duration = [](const void* context, uint32_t key) { return static_cast<const float*>(context)[key]; };
  // A step length of 0 leaves the time where it is and -1 moves it backwards, so neither reaches
  // the duration of 5. The walk gives up one past the limit, and 101 for a limit of 100 tells the
  // caller that the table is too long.
  EXPECT_EQ(C3DObjectModifier::BuildSteps(duration, durations, 2, 0.0f, nullptr, 0, 100), 101u);
  EXPECT_EQ(C3DObjectModifier::BuildSteps(duration, durations, 2, -1.0f, nullptr, 0, 100), 101u);
  // A capacity below the count writes only that many steps.
  ModifierStep steps[3] = {};
  // Steps start at 0, 2 and 4 in key 0 and at 0 in key 1. The return value is this full count of
  // 4, even though only two steps fit.
  EXPECT_EQ(C3DObjectModifier::BuildSteps(duration, durations, 2, 2.0f, steps, 2, 100), 4u);
  EXPECT_EQ(steps[1].time, 2.0f);
  // The third step would have been key 0 at time 4, so a time of 0 shows that the entry was left
  // untouched.
  EXPECT_EQ(steps[2].key, 0u);
  EXPECT_EQ(steps[2].time, 0.0f);
}

TEST_F(ModifierTimingTest, LoopModeWrapsFromTheLastKeyToTheFirst) {
  Keys({10.0f, 10.0f});
  // Time 10 of 10 still belongs to key 0 with fraction 1; a key is left only once its duration is
  // exceeded. At 15 the walk is 5 into key 1, and at 21 it has wrapped to 1 into key 0.
  EXPECT_EQ(Frames(10), 1.0f);
  EXPECT_EQ(modifier->GetCurrentKey(), 0u);
  EXPECT_EQ(Frames(5), 0.5f);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
  EXPECT_FLOAT_EQ(Frames(6), 0.1f);
  EXPECT_EQ(modifier->GetCurrentKey(), 0u);
}

TEST_F(ModifierTimingTest, PlayOnceReplaysTheSegmentOfTheLastKey) {
  Keys({10.0f, 10.0f});
  modifier->SetMode(kModifierPlayOnce);
  // Frame 21 passes the end of the last key by 1 and reports 0, but that 1 is kept: the next frame
  // stands at 2 of 10, hence 0.2.
  EXPECT_EQ(Frames(21), 0.0f);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
  EXPECT_FLOAT_EQ(Frames(1), 0.2f);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
  // The last key's segment goes on: it never wraps to key 0.
  Frames(100);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
}

TEST_F(ModifierTimingTest, FrozenModeNeitherAdvancesNorMoves) {
  Keys({10.0f, 10.0f});
  Frames(3);
  modifier->SetMode(kModifierFrozen);
  // Frozen reports fraction 0 rather than the 0.3 reached before, while the stored time stays at
  // 3.
  EXPECT_EQ(Frames(50), 0.0f);
  EXPECT_EQ(modifier->GetTimeInKey(), 3.0f);
  EXPECT_EQ(modifier->GetCurrentKey(), 0u);
}

TEST_F(ModifierTimingTest, PartialRangeLoopsBackToItsStartStep) {
  Keys({4.0f, 4.0f, 4.0f});  // 12 steps, key k from step 4k
  modifier->Play(4, 8, 0.0f, 1);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
  EXPECT_EQ(Frames(4), 1.0f);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
  // Step 8 is key 2 at time 0: passing it jumps back to key 1.
  EXPECT_EQ(Frames(1), 0.25f);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
}

// Moving past a key without length uses up no time, so a walk that waits for the time to run out
// would not end. The cases mix zero, negative and normal durations in both modes.
TEST_F(ModifierTimingTest, DurationsOfZeroOrLessCannotHoldTheWalkForEver) {
  struct Case {
    std::vector<float> durations;
    int32_t mode;
  };
  const Case cases[] = {{{0.0f, 0.0f}, kModifierLoop},  {{0.0f, 0.0f}, kModifierPlayOnce},
                        {{-1.0f, -2.0f}, kModifierLoop}, {{0.0f, 5.0f}, kModifierLoop},
                        {{-3.0f, 0.0f, 2.0f}, kModifierPlayOnce}};
  for (const Case& c : cases) {
    modifier->ReleaseKeys();
    Keys(c.durations);
    modifier->SetMode(c.mode);
    for (int frame = 0; frame < 40; ++frame) {
      const float fraction = modifier->UpdateTime();
      // A NaN, such as 0 / 0 would give, fails both comparisons and is caught here too.
      EXPECT_TRUE(fraction >= 0.0f && fraction <= 1.0f) << fraction;
      EXPECT_LT(modifier->GetCurrentKey(), c.durations.size());
    }
  }
}

TEST_F(ModifierTimingTest, TimeFarBeyondTheTableIsWalkedWithinABound) {
  Keys({1.0f, 1.0f});
  // At 1e30 a float is too coarse for subtracting 1 to change it, so taking off one key after
  // another makes no progress.
  world->timeFactor = 1e30;
  const float fraction = modifier->UpdateTime();
  EXPECT_TRUE(fraction >= 0.0f && fraction <= 1.0f);
  world->timeFactor = 1.0;
  // The huge frame must not leave a time behind that spoils the next normal one.
  EXPECT_LE(modifier->UpdateTime(), 1.0f);
}

TEST_F(ModifierTimingTest, PlayClampsItsRangeToTheTable) {
  Keys({5.0f, 5.0f});  // 10 steps
  // An end before the start counts as no end and becomes the step count, 10. Step 5 is the first
  // of key 1.
  EXPECT_EQ(modifier->Play(5, 2, 0.0f, 0), 10u);
  EXPECT_EQ(modifier->GetRangeStart(), 5u);
  EXPECT_EQ(modifier->GetRangeEnd(), 10u);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
  // A start past the table falls back to 0, and an end of 0 means the end of the table.
  modifier->Play(12, 0, 0.0f, 0);
  EXPECT_EQ(modifier->GetRangeStart(), 0u);
  EXPECT_EQ(modifier->GetRangeEnd(), 10u);
  modifier->Play(3, 15, 0.0f, 0);
  EXPECT_EQ(modifier->GetRangeEnd(), 10u);
}

TEST_F(ModifierTimingTest, PlayRestartsOnlyForANewRangeOrWhenAsked) {
  Keys({5.0f, 5.0f});
  Frames(2);
  // The range 0, 0 resolves to steps 0 to 10, which SetKeyData already set playing, so without the
  // restart flag the time of 2 survives.
  modifier->Play(0, 0, 0.0f, 0);  // the range it already plays
  EXPECT_EQ(modifier->GetTimeInKey(), 2.0f);
  modifier->Play(0, 0, 0.0f, 1);
  EXPECT_EQ(modifier->GetTimeInKey(), 0.0f);
  // A new range restarts even with the flag at 0. Key 0 owns steps 0 to 4, so step 7 is key 1 at
  // time 2.
  modifier->Play(7, 0, 0.0f, 0);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
  EXPECT_EQ(modifier->GetTimeInKey(), 2.0f);
}

TEST_F(ModifierTimingTest, PlaySpeedSpreadsTheRangeOverTheSecondsGiven) {
  Keys(std::vector<float>(61, 1.0f));
  // 61 steps span 60 intervals: over 2 seconds that is speed 1, over 1 second speed 2. The range
  // 10 to 11 holds one step and no interval, so its speed is 0. A duration of 0 seconds selects
  // the plain speed 1.
  modifier->Play(0, 0, 2.0f, 1);
  EXPECT_EQ(modifier->GetSpeed(), 1.0f);
  modifier->Play(0, 0, 1.0f, 1);
  EXPECT_EQ(modifier->GetSpeed(), 2.0f);
  modifier->Play(10, 11, 3.0f, 1);
  EXPECT_EQ(modifier->GetSpeed(), 0.0f);
  modifier->Play(0, 0, 0.0f, 1);
  EXPECT_EQ(modifier->GetSpeed(), 1.0f);
  // Speed multiplies the time factor: one frame at speed 2 ends the second key.
  modifier->Play(0, 0, 1.0f, 1);
  EXPECT_EQ(Frames(1), 1.0f);
  EXPECT_EQ(modifier->GetCurrentKey(), 1u);
}

class ModifierRecordTest : public ::testing::Test {
 protected:
  // Takes the key count off the front of the record first, because the modifier's Load expects it
  // as an argument and the stream placed just behind it.
  TResult Load(C3DObjectModifier* target, const std::string& record) {
    CUtilsStream_Memory stream(kStreamRead, record.data(), record.size());
    uint32_t keyCount = 0;
    if (!stream.Read(&keyCount, 4, 1)) return RESULT_FAILED;
    return target->Load(&stream, keyCount);
  }

  std::unique_ptr<CWorldData> world = std::make_unique<CWorldData>();
};

TEST_F(ModifierRecordTest, HeadWithAWrongVersionOrNoStepsIsRefused) {
  // One scale key is two floats, its duration and its value. The three records differ only in the
  // version and in whether they have a step, so the last one proves the rest of the bytes valid.
  const std::string keys = test::ModelBytes().F32(1.0f).F32(2.0f).str();
  C3DObjectModifierScale modifier(world.get());
  EXPECT_EQ(Load(&modifier, test::ModifierRecordBytes(1, 1, 0, 1.0f, {{0, 0.0f}}, keys)), RESULT_FAILED);
  EXPECT_EQ(Load(&modifier, test::ModifierRecordBytes(1, 2, 0, 1.0f, {}, keys)), RESULT_FAILED);
  EXPECT_EQ(Load(&modifier, test::ModifierRecordBytes(1, 2, 0, 1.0f, {{0, 0.0f}}, keys)), RESULT_OK);
  modifier.ReleaseKeys();
}

TEST_F(ModifierRecordTest, EveryLoadDrawsExactlyOneRandomNumber) {
  SeedRandom(&world->random, 4321);
  for (int32_t kind = 0; kind < static_cast<int32_t>(kModifierKindCount); ++kind) {
    std::string keys;
    test::ModelBytes data;
    if (kind >= 5) data.U32(1);  // one triangle per key
    for (int key = 0; key < 3; ++key) {
      data.F32(2.0f);
      // Floats that follow the duration of each key. For kind 5 the data is 4 + 3 * (4 + 36) = 124
      // bytes; a new kind with another layout needs its own case here.
      const int words = kind == 1 || kind == 2 ? 3 : kind == 5 ? 9 : kind == 6 ? 6 : 1;
      for (int i = 0; i < words; ++i) data.F32(0.5f);
    }
    const std::string record =
        test::ModifierRecordBytes(3, 2, 0, 1.0f, {{0, 0.0f}, {1, 0.0f}, {2, 0.0f}}, data.str());
    // A copy of the generator advanced once is the expected state. A load that drew more or fewer
    // numbers would shift the random values of everything after it.
    RandomState expected = world->random;
    NextRandom(&expected);
    C3DObjectModifier* modifier = CreateModifier(kind, world.get());
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(Load(modifier, record), RESULT_OK) << kind;
    EXPECT_EQ(world->random.index, expected.index) << kind;
    // This also advances the world's generator, which is harmless because the next pass copies its
    // state afresh.
    EXPECT_EQ(NextRandom(&world->random), NextRandom(&expected)) << kind;
    // A loaded modifier starts at its first step.
    EXPECT_EQ(modifier->GetCurrentKey(), 0u);
    ReleaseModifiers(&modifier, 1);
  }
}

TEST_F(ModifierRecordTest, LoadedStepsMustNameKeysThatExistAndTimesMustBeFinite) {
  const std::string keys = test::ModelBytes().F32(1.0f).F32(2.0f).F32(1.0f).F32(3.0f).str();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each record breaks one rule: a step naming key 2 of 2, a NaN step time, an infinite step
  // length, a NaN duration, and no keys at all.
  const std::string records[] = {
      test::ModifierRecordBytes(2, 2, 0, 1.0f, {{0, 0.0f}, {2, 0.0f}}, keys),
      test::ModifierRecordBytes(2, 2, 0, 1.0f, {{0, nan}, {1, 0.0f}}, keys),
      test::ModifierRecordBytes(2, 2, 0, std::numeric_limits<float>::infinity(), {{0, 0.0f}}, keys),
      test::ModifierRecordBytes(2, 2, 0, 1.0f, {{0, 0.0f}},
                                test::ModelBytes().F32(nan).F32(2.0f).F32(1.0f).F32(3.0f).str()),
      test::ModifierRecordBytes(0, 2, 0, 1.0f, {{0, 0.0f}}, ""),
  };
  for (const std::string& record : records) {
    C3DObjectModifierScale modifier(world.get());
    EXPECT_EQ(Load(&modifier, record), RESULT_FAILED);
    modifier.ReleaseKeys();
  }
}

TEST_F(ModifierRecordTest, StepsOfDamagedRecordsStillGiveFractionsWithinTheKey) {
  // A start step far before its key's beginning, a negative step length and keys of almost no
  // length: the walk ends and the fraction stays between 0 and 1.
  const std::string record = test::ModifierRecordBytes(
      2, 2, 0, -4.0f, {{0, -1e30f}, {1, 50.0f}},
      test::ModelBytes().F32(1e-40f).F32(1.0f).F32(-2.0f).F32(2.0f).str());
  C3DObjectModifierScale modifier(world.get());
  world->timeFactor = 1.5;
  ASSERT_EQ(Load(&modifier, record), RESULT_OK);
  for (int32_t mode : {kModifierLoop, kModifierPlayOnce}) {
    modifier.SetMode(mode);
    for (int frame = 0; frame < 50; ++frame) {
      const float fraction = modifier.UpdateTime();
      EXPECT_TRUE(fraction >= 0.0f && fraction <= 1.0f) << fraction;
      EXPECT_LT(modifier.GetCurrentKey(), 2u);
    }
    // Restarts from step 1, so the play-once pass begins at time 50, already beyond its key.
    modifier.Play(1, 0, 0.0f, 1);
  }
  modifier.ReleaseKeys();
}

TEST_F(ModifierRecordTest, CountsBeyondTheRecordAreRefusedBeforeAnythingIsAllocated) {
  const std::string keys = test::ModelBytes().F32(1.0f).F32(2.0f).str();
  // The record ends after 20 bytes yet announces 0x7FFFFFFF steps, which at 8 bytes each would be
  // about 16 GiB.
  const std::string huge = test::ModelBytes().U32(0x10000).U32(2).I32(0).F32(1.0f).U32(0x7FFFFFFF).str();
  // 0x40000000 keys of 8 bytes make 0x200000000, whose low 32 bits are 0. A size worked out in 32
  // bits would seem to fit the record.
  const std::string manyKeys = test::ModifierRecordBytes(0x40000000, 2, 0, 1.0f, {{0, 0.0f}}, keys);
  for (const std::string& record : {huge, manyKeys}) {
    C3DObjectModifierScale modifier(world.get());
    EXPECT_EQ(Load(&modifier, record), RESULT_FAILED);
    modifier.ReleaseKeys();
  }
}

TEST_F(ModifierRecordTest, SavingWithoutKeysWritesNothingAndFails) {
  C3DObjectModifierScale modifier(world.get());
  char buffer[64] = {};
  CUtilsStream_Memory stream(kStreamWrite, buffer, sizeof(buffer));
  EXPECT_EQ(modifier.Save(&stream), RESULT_FAILED);
  // Still at 0, so the check for keys comes before the first byte of the head is written.
  EXPECT_EQ(stream.Tell(), 0);
}

}  // namespace
