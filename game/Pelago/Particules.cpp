/*
 * Adds bursts and travelling explosions to the base particle system. Create reads the burst
 * settings, and the bursts draw a count, then a direction and speed for each spark, which
 * SpawnSpark hands to the base. AddExplosion queues a heap record that Update moves along its
 * path, dropping trail sparks, until it bursts at its end and is freed. The queue holds plain
 * pointer values, so whatever removes an entry must also free its record. Random choices all draw
 * on the world's generator.
 */
#include "Pelago/Particules.h"

#include <cmath>
#include <numbers>

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsRandom.h"

// The order matters to SpawnSpark, which adds 4 or 8 to a cell: quarter 2 is entry 5 at size 15, 9
// at 20 and 13 at 25. With this table, a spark's starting cell should lie in 4 to 11, so that the
// result is still a quarter within the twenty entries.
const ParticuleQuad kParticuleSizeTable[kParticuleQuads] = {
    {15.0f, 0},  {20.0f, 0},  {25.0f, 0},  {100.0f, 0}, {15.0f, 1},  {15.0f, 2},  {15.0f, 3},
    {15.0f, 4},  {20.0f, 1},  {20.0f, 2},  {20.0f, 3},  {20.0f, 4},  {25.0f, 1},  {25.0f, 2},
    {25.0f, 3},  {25.0f, 4},  {100.0f, 1}, {100.0f, 2}, {100.0f, 3}, {100.0f, 4}};

namespace {

constexpr const char16_t* kSection = u"PARTICULES";
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kExplosionSpeed = 0.025f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// A double holds every 32-bit value exactly, so the largest one divided by this stays just below
// 1.
constexpr double kTwoTo32 = 4294967296.0;
// The three sizes of a cell: the cell, and the cell 4 and 8 further on.
constexpr int32_t kCellSizes = 3;
constexpr int32_t kCellSizeStep = 4;

TravellingExplosion* ExplosionOf(uintptr_t value) { return reinterpret_cast<TravellingExplosion*>(value); }

uint8_t CountSetting(CUtilsParametersBase* store, const char16_t* key, uint8_t fallback) {
  // Counts are kept in a byte, so a setting outside 0 to 255 wraps: 256 becomes 0.
  return static_cast<uint8_t>(store->GetInt(kSection, key, fallback));
}

}  // namespace

CParticules::~CParticules() { FreeExplosions(); }

TResult CParticules::Create(const ParticuleQuad* quads, uint32_t keyBits) {
  if (Failed(CParticulesBase::Create(quads, keyBits))) return RESULT_FAILED;
  // The fallbacks below match the members' initial values in the header; change both together.
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  m_upMinCount = CountSetting(store, u"EXPLOSION_UP_MIN_COUNT", 30);
  m_upMaxCount = CountSetting(store, u"EXPLOSION_UP_MAX_COUNT", 60);
  m_upMinGravity = store->GetFloat(kSection, u"EXPLOSION_UP_MIN_GRAVITY", 0.5f);
  m_upMaxGravity = store->GetFloat(kSection, u"EXPLOSION_UP_MAX_GRAVITY", 0.8f);
  m_upMinVelocity = store->GetFloat(kSection, u"EXPLOSION_UP_MIN_VELOCITY", 5.0f);
  m_upMaxVelocity = store->GetFloat(kSection, u"EXPLOSION_UP_MAX_VELOCITY", 10.0f);
  m_aroundMinCount = CountSetting(store, u"EXPLOSION_AROUND_MIN_COUNT", 15);
  m_aroundMaxCount = CountSetting(store, u"EXPLOSION_AROUND_MAX_COUNT", 30);
  m_aroundMinVelocity = store->GetFloat(kSection, u"EXPLOSION_AROUND_MIN_VELOCITY", 3.0f);
  m_aroundMaxVelocity = store->GetFloat(kSection, u"EXPLOSION_AROUND_MAX_VELOCITY", 8.0f);
  return RESULT_OK;
}

// Each call advances the world's generator, so adding, dropping or reordering draws changes all
// later random values.
double CParticules::NextFraction() { return static_cast<double>(NextRandom(&m_pWorld->random)) / kTwoTo32; }

int32_t CParticules::BurstCount(uint8_t least, uint8_t most) {
  // The cast cuts off the fraction: with 30 and 60, a draw of 0.5 gives 45 and the highest count
  // is 59. Equal bounds give exactly that count.
  return static_cast<int32_t>(NextFraction() * (static_cast<double>(most) - least) + least);
}

void CParticules::SpawnSpark(const C3DVector3* position, int32_t texture, int32_t cell, int32_t envelope,
                             const C3DVector3* velocity, float gravity, float size, const C3DMatrix* parentMatrix) {
  // The cut gives 0, 1 or 2, so cell 5 becomes 5, 9 or 13.
  const int32_t sizeStep = static_cast<int32_t>(NextFraction() * kCellSizes);
  // Runs from half of size up to size: a size of 40 gives 20 to 40.
  const float life = static_cast<float>(NextFraction() * 0.5 + 0.5) * size;
  AddSpark(position, texture, cell + kCellSizeStep * sizeStep, envelope, velocity, gravity, life, kWhite,
           parentMatrix);
}

void CParticules::BurstUp(const C3DVector3* position, int32_t texture, int32_t cell, int32_t envelope, float size,
                          uint32_t ignored, const C3DMatrix* parentMatrix) {
  (void)ignored;
  const int32_t count = BurstCount(m_upMinCount, m_upMaxCount);
  for (int32_t i = 0; i < count; ++i) {
    // With the default bounds a draw of 0.5 gives a gravity of 0.65.
    const float gravity = m_upMinGravity + static_cast<float>(NextFraction()) * (m_upMaxGravity - m_upMinGravity);
    const float dx = static_cast<float>(NextFraction()) - 0.5f;
    // Between -0.5 and -1, so never zero or positive: up is negative y here, and each spark starts
    // upward. With speeds of 5 to 10 the vertical part lies between -2.5 and -10.
    const float dy = -0.5f - static_cast<float>(NextFraction() * 0.5);
    const float speed =
        m_upMinVelocity + static_cast<float>(NextFraction()) * (m_upMaxVelocity - m_upMinVelocity);
    const C3DVector3 velocity = {speed * dx, speed * dy, 0.0f};
    SpawnSpark(position, texture, cell, envelope, &velocity, gravity, size, parentMatrix);
  }
}

void CParticules::BurstAround(const C3DVector3* position, int32_t texture, int32_t cell, int32_t envelope,
                              float size, uint32_t ignored, const C3DMatrix* parentMatrix) {
  (void)ignored;
  const int32_t count = BurstCount(m_aroundMinCount, m_aroundMaxCount);
  for (int32_t i = 0; i < count; ++i) {
    // Each direction in [-1, 1) on its own: the ring comes out square.
    const float dx = static_cast<float>(NextFraction() * 2.0 - 1.0);
    const float dy = static_cast<float>(NextFraction() * 2.0 - 1.0);
    // The speed scales both parts, so it bounds each axis and not the length: at 8, a spark thrown
    // to a corner moves at about 11.3, one with both parts near 0 hardly at all.
    const float speed = m_aroundMinVelocity +
                        static_cast<float>(NextFraction()) * (m_aroundMaxVelocity - m_aroundMinVelocity);
    const C3DVector3 velocity = {speed * dx, speed * dy, 0.0f};
    SpawnSpark(position, texture, cell, envelope, &velocity, 0.0f, size, parentMatrix);
  }
}

TResult CParticules::AddExplosion(const C3DVector3* start, const C3DVector3* end, int32_t texture, int32_t cell,
                                  int32_t envelope, float size, uint32_t color, const C3DMatrix* parentMatrix) {
  if (start == nullptr || end == nullptr) return RESULT_FAILED;
  auto* explosion =
      static_cast<TravellingExplosion*>(MemoryAlloc(sizeof(TravellingExplosion), __FILE__, __LINE__));
  if (explosion == nullptr) return RESULT_FAILED;
  explosion->progress = 0.0f;
  // Starting from the far end makes the first step drop a trail spark at once, provided the path
  // is longer than the trail distance.
  explosion->lastTrail = *end;
  explosion->trailDistance = static_cast<float>(NextFraction() * 4.0 + 1.0);
  explosion->start = *start;
  explosion->end = *end;
  // Always negative, so the path swerves toward lower x in its first half and toward higher x in
  // its second.
  explosion->arcX = static_cast<float>(-150.0 - NextFraction() * 50.0);
  const float arcY = static_cast<float>(NextFraction() * 50.0 + 50.0);
  // An extra draw picks the sign, so about half the explosions bulge toward positive y first.
  explosion->arcY = NextFraction() > 0.5 ? arcY : -arcY;
  explosion->texture = texture;
  explosion->cell = cell;
  explosion->envelope = envelope;
  explosion->size = size;
  explosion->color = color;
  // Only the pointer is kept and it is used again for each trail spark, so a matrix passed in must
  // outlive the explosion.
  explosion->parentMatrix = parentMatrix;
  if (Failed(m_explosions.AddTail(reinterpret_cast<uintptr_t>(explosion)))) {
    // Nothing else refers to the record when listing fails, so it is freed here.
    MemoryFree(explosion, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

C3DVector3 CParticules::PathPoint(const TravellingExplosion& e) {
  // Both swerves are 0 at the end, where the float sines of whole turns are not quite.
  if (e.progress >= 1.0f) return e.end;
  const float t = e.progress;
  C3DVector3 p = {e.start.x + (e.end.x - e.start.x) * t, e.start.y + (e.end.y - e.start.y) * t,
                  e.start.z + (e.end.z - e.start.z) * t};
  // One full sine wave in x and two in y: at t 0.25 the x offset is the whole arcX while the y
  // offset is back near 0, and y peaks at t 0.125. z stays on the straight line.
  p.x += std::sin(t * kTwoPi) * e.arcX;
  p.y += std::sin(t * 2.0f * kTwoPi) * e.arcY;
  return p;
}

bool CParticules::StepExplosion(TravellingExplosion* e, float dt) {
  // At this rate an explosion arrives after the time factors add up to 40.
  e->progress += dt * kExplosionSpeed;
  // The clamp makes the last point exactly the end, as PathPoint returns e.end from 1 on, and
  // keeps a long step from overshooting.
  if (e->progress > 1.0f) e->progress = 1.0f;
  const float t = e->progress;
  const C3DVector3 p = PathPoint(*e);
  const float dx = p.x - e->lastTrail.x;
  const float dy = p.y - e->lastTrail.y;
  const float dz = p.z - e->lastTrail.z;
  // This is the straight distance from the last trail spark, not the length flown, and a step
  // drops one spark at most, however far it went.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > e->trailDistance) {
    // A factor of 0.9 to 1.1 on the phase makes the sparks drift slightly apart from the swerve.
    const float wobbleX = static_cast<float>(NextFraction() * 0.2 + 0.9);
    const float wobbleY = static_cast<float>(NextFraction() * 0.2 + 0.9);
    // A hundredth of the swerve serves as velocity: an arcX of -150 gives at most 1.5 in x.
    const C3DVector3 velocity = {std::sin(wobbleX * t * kTwoPi) * e->arcX * 0.01f,
                                 std::sin(wobbleY * t * 2.0f * kTwoPi) * e->arcY * 0.01f, 0.0f};
    SpawnSpark(&p, e->texture, e->cell, e->envelope, &velocity, 0.0f, e->size, e->parentMatrix);
    e->trailDistance = static_cast<float>(NextFraction() * 4.0 + 1.0);
    e->lastTrail = p;
  }
  // The trail test comes first, so the arriving step may leave a trail spark as well as the burst.
  // After true the caller must unlist and free the record.
  if (t < 1.0f) return false;
  BurstAround(&p, e->texture, e->cell, e->envelope, e->size, kWhite, nullptr);
  return true;
}

void CParticules::Update() {
  // The base steps first, so sparks born from explosions below get their first step in the next
  // Update.
  CParticulesBase::Update();
  const float dt = static_cast<float>(m_pWorld->timeFactor);
  // The walk uses the list's own current position, so nothing called inside the loop should walk
  // m_explosions.
  for (uintptr_t value = m_explosions.GetHead(); value != 0;) {
    TravellingExplosion* explosion = ExplosionOf(value);
    if (StepExplosion(explosion, dt)) {
      // RemoveCurrent already yields the next entry; calling GetNext as well would skip one
      // explosion's step.
      value = m_explosions.RemoveCurrent();
      MemoryFree(explosion, __FILE__, __LINE__);
    } else {
      value = m_explosions.GetNext();
    }
  }
}

CParticule* CParticules::SpawnPulse(const C3DVector3* position, int32_t texture, int32_t cell, int32_t envelope,
                                    float period, uint8_t randomPhase, uint32_t ignored,
                                    const C3DMatrix* parentMatrix) {
  (void)ignored;
  return AddLoop(position, texture, cell, envelope, period, randomPhase, kWhite, parentMatrix);
}

CParticule* CParticules::AddSpinParticle(const C3DVector3* position, int32_t texture, int32_t cell,
                                         int32_t envelope, float life, uint32_t color,
                                         const C3DMatrix* parentMatrix) {
  // Unlike SpawnPulse, this passes the caller's color on.
  return AddSpin(position, texture, cell, envelope, life, color, parentMatrix);
}

// The record stays owned by this class: the pointer is good only until Update sees the explosion
// arrive or a clear frees it.
TravellingExplosion* CParticules::GetFirstExplosion() { return ExplosionOf(m_explosions.GetHead()); }

void CParticules::FreeExplosions() {
  // The list holds the records but does not own them.
  for (uintptr_t value = m_explosions.GetHead(); value != 0;) {
    TravellingExplosion* explosion = ExplosionOf(value);
    // The record pointer is taken before the entry goes, and the loop ends when the list is empty,
    // so calling this again is harmless.
    value = m_explosions.RemoveCurrent();
    MemoryFree(explosion, __FILE__, __LINE__);
  }
}

TResult CParticules::Release() {
  // If the base fails, the explosions stay queued, and the destructor still frees them.
  if (Failed(CParticulesBase::Release())) return RESULT_FAILED;
  FreeExplosions();
  return RESULT_OK;
}

void CParticules::ClearAll() {
  CParticulesBase::ClearAll();
  FreeExplosions();
}

void CParticules::ClearByMask(uint32_t mask) {
  CParticulesBase::ClearByMask(mask);
  // A record has no mask field to compare, so no explosion can be picked out to stay.
  FreeExplosions();
}
