/*
 * Records the moves of a drag with their durations and turns their means into a velocity, which
 * Step hands out and shrinks. The calls run in the order Load, BeginDrag, Drag for each move,
 * EndDrag, then Step once a frame. The stopwatch is restarted by BeginDrag and Drag, so each
 * reading covers one move. Without it the three drag methods return at once.
 */
#include "Pelago/InertiaPosition.h"

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/PerformanceTimer.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

constexpr const char16_t* kSection = u"DRAGGING_INERTIA";
constexpr float kVelocityScale = 30.0f;
constexpr float kSecondsPerMicrosecond = 0.000001f;

}  // namespace

CInertiaPosition::~CInertiaPosition() { Release(); }

TResult CInertiaPosition::Load() {
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  m_DecayRatio = store != nullptr ? store->GetFloat(kSection, u"DRAGGING_SPEED_DEC_RATIO", 0.95f) : 0.95f;
  m_TestReference = store != nullptr ? store->GetFloat(kSection, u"DRAGGING_TEST_REF", 30.0f) : 30.0f;
  m_Scale = kVelocityScale;
  // Deletes the stopwatch of an earlier Load, which would leak otherwise.
  delete m_pStopwatch;
  m_pStopwatch = new CPerformanceTimer();
  return m_pStopwatch != nullptr ? RESULT_OK : RESULT_FAILED;
}

TResult CInertiaPosition::Release() {
  delete m_pStopwatch;
  m_pStopwatch = nullptr;
  return RESULT_OK;
}

void CInertiaPosition::BeginDrag(float x, float y) {
  if (m_pStopwatch == nullptr) return;
  Stop();
  m_LastPoint[0] = x;
  m_LastPoint[1] = y;
  m_MoveCount = 0;
  m_pStopwatch->Start();
}

void CInertiaPosition::Drag(float x, float y) {
  if (m_pStopwatch == nullptr) return;
  Stop();
  // The moves go round a ring of four: the fifth overwrites slot 0.
  InertiaMove& move = m_Moves[m_MoveCount % kInertiaMoves];
  const int64_t elapsed = m_pStopwatch->GetElapsedMicroseconds();
  move.elapsed = elapsed > 0 ? static_cast<uint64_t>(elapsed) : 0;
  move.x = x - m_LastPoint[0];
  move.y = y - m_LastPoint[1];
  ++m_MoveCount;
  m_LastPoint[0] = x;
  m_LastPoint[1] = y;
  m_pStopwatch->Start();
}

void CInertiaPosition::EndDrag(float, float) {
  if (m_pStopwatch == nullptr || m_MoveCount < 2) return;
  const uint32_t count = m_MoveCount < kInertiaMoves ? m_MoveCount : kInertiaMoves;
  // Ring slot 0 is left out of the means: the first move of a short drag, the oldest of a long
  // one once the count has wrapped onto it.
  C3DVector2 mean = {0.0f, 0.0f};
  uint64_t time = 0;
  for (uint32_t slot = 1; slot < count; ++slot) {
    mean.x += m_Moves[slot].x;
    mean.y += m_Moves[slot].y;
    time += m_Moves[slot].elapsed;
  }
  // Slots 1 to count - 1 were added up, so four recorded moves are divided by 3. The early return
  // for fewer than two moves keeps this above 0.
  const float divisor = static_cast<float>(count - 1);
  mean.x /= divisor;
  mean.y /= divisor;
  // The mean length of a move has to exceed the threshold: at the default 30, a mean of (40, 0)
  // glides and (20, 0) does not.
  if (!(m_pWorld->math->Vec2Length(&mean) > m_TestReference)) return;
  const float seconds = static_cast<float>(time / (count - 1)) * kSecondsPerMicrosecond;
  m_Velocity[0] = mean.x * seconds * m_Scale;
  m_Velocity[1] = mean.y * seconds * m_Scale;
}

void CInertiaPosition::Step(C3DVector3* out) {
  if (m_Velocity[0] == 0.0f && m_Velocity[1] == 0.0f) {
    *out = {0.0f, 0.0f, 0.0f};
    return;
  }
  const float factor = static_cast<float>(m_pWorld->timeFactor);
  *out = {m_Velocity[0] * factor, m_Velocity[1] * factor, 0.0f};
  // Decays after the motion was handed out: at ratio 0.95, a velocity of 24 gives 24, then 22.8 at
  // timeFactor 1. The decay itself does not depend on timeFactor.
  m_Velocity[0] *= m_DecayRatio;
  m_Velocity[1] *= m_DecayRatio;
}

void CInertiaPosition::Stop() {
  m_Velocity[0] = 0.0f;
  m_Velocity[1] = 0.0f;
}
