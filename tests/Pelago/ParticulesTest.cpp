// The game's particle effects: fountains and rings of sparks over fixed seeds, and travelling
// explosions with their path, their trail and their burst on arrival.
#include <cmath>
#include <memory>
#include <vector>

#include "ComponentsFixture.h"
#include "Particules/ParticuleSpark.h"
#include "Pelago/Particules.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

constexpr uint32_t kGameKinds = kParticuleMaskSpin | kParticuleMaskLoop | kParticuleMaskSpark;

// Holds one set of effects per test. It is released and deleted before the base's TearDown, since
// it was built on the world data of that fixture.
class ParticulesTest : public pelago_test::ComponentsFixture {
 protected:
  void SetUp() override {
    ComponentsFixture::SetUp();
    Make(kGameKinds);
  }
  void TearDown() override {
    if (effects != nullptr) effects->Release();
    effects.reset();
    ComponentsFixture::TearDown();
  }
  // Replaces the current effects, so a test can call it again with fewer kinds. The mask is set
  // before Create.
  void Make(uint32_t kinds) {
    if (effects != nullptr) effects->Release();
    effects = std::make_unique<CParticules>(&Data());
    effects->SetKindMask(kinds);
    ASSERT_EQ(effects->Create(kParticuleSizeTable, 0), RESULT_OK);
  }
  // Collects the sparks among all particles; the cast leaves out other kinds. The walk uses the
  // list's own cursor, so it must not be nested in another walk of the same list. The pointers
  // hold only until the effects are cleared or updated.
  std::vector<CParticuleSpark*> Sparks() {
    std::vector<CParticuleSpark*> sparks;
    for (uintptr_t value = effects->m_particles.GetHead(); value != 0; value = effects->m_particles.GetNext()) {
      auto* spark = dynamic_cast<CParticuleSpark*>(reinterpret_cast<CParticule*>(value));
      if (spark != nullptr) sparks.push_back(spark);
    }
    return sparks;
  }
  // Both points are parameters passed on by address, so they exist only during the call.
  TResult Explode(C3DVector3 from, C3DVector3 to, float size = 100.0f) {
    return effects->AddExplosion(&from, &to, 1, 4, 0, size, 0xFF00FF00, nullptr);
  }

  std::unique_ptr<CParticules> effects;
};

TEST_F(ParticulesTest, BurstsMakeTheirCountOfSparksUpwardOrAllAroundOverFixedSeeds) {
  const C3DVector3 at = {200.0f, 300.0f, 0.0f};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    SeedRandom(&Data().random, seed);
    // Emptied before each burst, so that the counts below belong to that burst alone.
    effects->ClearAll();
    effects->BurstUp(&at, 1, 4, 0, 2.0f, 0, nullptr);
    std::vector<CParticuleSpark*> sparks = Sparks();
    EXPECT_GE(sparks.size(), 30u);
    EXPECT_LE(sparks.size(), 59u);
    for (CParticuleSpark* spark : sparks) {
      // Upward is negative y.
      EXPECT_LT(spark->m_velocity.y, 0.0f);
      EXPECT_GE(spark->m_gravity, 0.5f);
      EXPECT_LT(spark->m_gravity, 0.8f);
      // The burst's quad argument plus 0, 4 or 8: from 4 come 4, 8 and 12, and from 7 below come
      // 7, 11 and 15.
      EXPECT_TRUE(spark->m_quad == 4 || spark->m_quad == 8 || spark->m_quad == 12) << spark->m_quad;
      EXPECT_GE(spark->m_life, 1.0f);
      EXPECT_LT(spark->m_life, 2.0f);
      EXPECT_EQ(spark->m_color, 0xFFFFFFFFu);
    }
    effects->ClearAll();
    effects->BurstAround(&at, 2, 7, 1, 1.0f, 0, nullptr);
    sparks = Sparks();
    EXPECT_GE(sparks.size(), 15u);
    EXPECT_LE(sparks.size(), 29u);
    for (CParticuleSpark* spark : sparks) {
      EXPECT_EQ(spark->m_gravity, 0.0f);
      EXPECT_LE(std::fabs(spark->m_velocity.x), 8.0f);
      EXPECT_TRUE(spark->m_quad == 7 || spark->m_quad == 11 || spark->m_quad == 15) << spark->m_quad;
    }
  }
}

TEST_F(ParticulesTest, AnExplosionSwervesOnceBulgesTwiceAndArrivesExactlyOnItsFortyFirstTick) {
  for (uint32_t seed : {3u, 17u, 99u}) {
    SCOPED_TRACE(seed);
    SeedRandom(&Data().random, seed);
    effects->ClearAll();
    ASSERT_EQ(Explode({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}), RESULT_OK);
    // A copy, because the updates below move the queued explosion on and free it when it arrives.
    const TravellingExplosion e = *effects->GetFirstExplosion();
    EXPECT_GT(e.arcX, -200.0f);
    EXPECT_LE(e.arcX, -150.0f);
    EXPECT_GE(std::fabs(e.arcY), 50.0f);
    EXPECT_LT(std::fabs(e.arcY), 100.0f);
    EXPECT_GE(e.trailDistance, 1.0f);
    EXPECT_LT(e.trailDistance, 5.0f);
    // The last trail point starts at the destination, not at the start, so the first point of the
    // path is already far from it.
    EXPECT_EQ(e.lastTrail.x, 100.0f);
    // PathPoint works from the struct it is given, so setting progress on this copy samples the
    // path without moving the real explosion.
    TravellingExplosion on = e;
    for (float t : {0.1f, 0.25f, 0.4f, 0.6f, 0.75f, 0.9f}) {
      on.progress = t;
      const C3DVector3 p = CParticules::PathPoint(on);
      const bool firstHalf = t < 0.5f;
      // Left of the straight path, then right; across it one way, then the other.
      EXPECT_EQ(p.x < 100.0f * t, firstHalf) << t;
      // The y offset has the sign of arcY in the first and third quarters, here at 0.1 and 0.6,
      // and the opposite sign at 0.4 and 0.9. The bounds 0.25 and 0.75 count to the quarter after
      // them.
      EXPECT_EQ((p.y > 0.0f) == (e.arcY > 0.0f), t < 0.25f || (t > 0.5f && t < 0.75f)) << t;
    }
    on.progress = 1.0f;
    const C3DVector3 end = CParticules::PathPoint(on);
    // Compared without tolerance: at progress 1 the swerve must leave nothing in either
    // coordinate.
    EXPECT_EQ(end.x, 100.0f);
    EXPECT_EQ(end.y, 0.0f);

    int arrival = 0;
    // The limit of 50 makes an explosion that never arrives fail the check with arrival 0 instead
    // of looping forever.
    for (int tick = 1; tick <= 50 && arrival == 0; ++tick) {
      effects->Update();
      if (effects->HasNoExplosion()) arrival = tick;
    }
    EXPECT_EQ(arrival, 41);
  }
}

TEST_F(ParticulesTest, ATrailSparkLeavesOnlyOnceThePointIsFartherThanTheTrailDistance) {
  SeedRandom(&Data().random, 5);
  ASSERT_EQ(Explode({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}), RESULT_OK);
  int trails = 0;
  // Forty updates keep the explosion on its way, as it arrives on the 41st, which is run
  // separately below.
  for (int tick = 1; tick <= 40; ++tick) {
    const TravellingExplosion before = *effects->GetFirstExplosion();
    const size_t sparks = Sparks().size();
    effects->Update();
    ASSERT_FALSE(effects->HasNoExplosion()) << tick;
    const TravellingExplosion after = *effects->GetFirstExplosion();
    const C3DVector3 p = CParticules::PathPoint(after);
    // Measured from the last trail spark, not from the previous tick's point, so short steps add
    // up until they pass the distance.
    const float gone = std::hypot(p.x - before.lastTrail.x, p.y - before.lastTrail.y);
    const bool trail = gone > before.trailDistance;
    // The exact count also needs every earlier spark to live through these ticks.
    EXPECT_EQ(Sparks().size(), sparks + (trail ? 1 : 0)) << tick;
    // The last trail point moves only when a spark is left; otherwise it stays where it was.
    EXPECT_EQ(after.lastTrail.x == p.x && after.lastTrail.y == p.y, trail) << tick;
    EXPECT_GE(after.trailDistance, 1.0f);
    EXPECT_LT(after.trailDistance, 5.0f);
    trails += trail ? 1 : 0;
  }
  EXPECT_GT(trails, 10);
  // The burst where it arrives.
  const size_t beforeBurst = Sparks().size();
  effects->Update();
  EXPECT_TRUE(effects->HasNoExplosion());
  EXPECT_GE(Sparks().size(), beforeBurst + 15);
}

TEST_F(ParticulesTest, WithoutTheSparkKindExplosionsStillTravelAndAreFreedOnArrival) {
  Make(kParticuleMaskSpin | kParticuleMaskLoop);
  ASSERT_EQ(Explode({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}), RESULT_OK);
  const C3DVector3 at = {10.0f, 10.0f, 0.0f};
  effects->BurstUp(&at, 1, 4, 0, 1.0f, 0, nullptr);
  // The burst made no particles without the spark kind, so it is the explosion that keeps the
  // effects busy.
  EXPECT_FALSE(effects->IsIdle());
  for (int tick = 0; tick < 41; ++tick) effects->Update();
  EXPECT_TRUE(effects->HasNoExplosion());
  // Neither the trail nor the arrival left a particle.
  EXPECT_EQ(effects->GetParticleCount(), 0u);
  EXPECT_TRUE(effects->IsIdle());
  // The star kind's spinning particle, and the pulse in white whatever colour it is given.
  EXPECT_NE(effects->AddSpinParticle(&at, 1, 0, 0, 1.0f, 0xFF123456, nullptr), nullptr);
  CParticule* pulse = effects->SpawnPulse(&at, 2, 0, 0, 1.0f, 0, 0xFF123456, nullptr);
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->m_color, 0xFFFFFFFFu);
  // Without the spin kind the same call returns null.
  Make(kParticuleMaskLoop);
  EXPECT_EQ(effects->AddSpinParticle(&at, 1, 0, 0, 1.0f, 0xFF123456, nullptr), nullptr);
}

TEST_F(ParticulesTest, ClearingByAnyMaskDropsEveryExplosion) {
  // Mask 0 names no particle kind, yet the explosions must go with it as well.
  for (uint32_t mask : {0u, kParticuleMaskLoop, 0xFFFFFFFFu}) {
    SCOPED_TRACE(mask);
    ASSERT_EQ(Explode({0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 0.0f}), RESULT_OK);
    // A second one, so that dropping only the head of the queue would not pass.
    ASSERT_EQ(Explode({10.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 0.0f}), RESULT_OK);
    EXPECT_EQ(effects->GetExplosionCount(), 2u);
    EXPECT_FALSE(effects->HasNoExplosion());
    effects->ClearByMask(mask);
    EXPECT_TRUE(effects->HasNoExplosion());
  }
  ASSERT_EQ(Explode({0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 0.0f}), RESULT_OK);
  effects->ClearAll();
  EXPECT_TRUE(effects->IsIdle());
}

TEST_F(ParticulesTest, AnExplosionThatCannotBeQueuedIsFreedAndQueuedOnesGoWithTheEffects) {
  // Fails the first and then the second allocation of the call; either way the call must fail and
  // leave nothing queued.
  for (uint64_t failing : {1u, 2u}) {
    SCOPED_TRACE(failing);
    MemoryFailNthAllocation(failing);
    const TResult result = Explode({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f});
    MemoryFailNthAllocation(0);
    EXPECT_EQ(result, RESULT_FAILED);
    EXPECT_TRUE(effects->HasNoExplosion());
  }
  // Deleted without a release, the effects free what is still on its way (the leak check of the
  // sanitizer build sees any left).
  auto other = std::make_unique<CParticules>(&Data());
  const C3DVector3 from = {0.0f, 0.0f, 0.0f};
  // These effects never had Create called, and the path has no length, but the explosion is still
  // queued.
  ASSERT_EQ(other->AddExplosion(&from, &from, 1, 4, 0, 1.0f, 0, nullptr), RESULT_OK);
  other.reset();
}

}  // namespace
