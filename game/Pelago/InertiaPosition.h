#pragma once
// Turns a pointer drag into a glide: while the player drags it keeps the last four moves and
// their durations; a fast flick at the release gives a velocity that then decays frame by frame.
#include <cstdint>

#include "Pelago/PelagoComponent.h"
#include "Tarnel3D/3DTypes.h"

class CPerformanceTimer;
struct CWorldData;

struct InertiaMove {
  uint64_t elapsed;  // microseconds since the previous press or move
  float x, y;        // the new point minus the last one
};

constexpr uint32_t kInertiaMoves = 4;

class CInertiaPosition : public CPelagoComponent {
 public:
  explicit CInertiaPosition(CWorldData* world) : m_pWorld(world) {}
  ~CInertiaPosition() override;

  // The decay and the glide threshold from section DRAGGING_INERTIA, and the stopwatch;
  // RESULT_FAILED when the stopwatch cannot be made (every drag operation then does nothing).
  TResult Load() override;
  // Deletes the stopwatch.
  TResult Release() override;

  void BeginDrag(float x, float y);
  void Drag(float x, float y);
  // May start a glide from the moves recorded since BeginDrag.
  void EndDrag(float x, float y);
  // This frame's motion, (0, 0, 0) without a glide; each call decays the velocity once.
  void Step(C3DVector3* out);
  void Stop();

  float VelocityX() const { return m_Velocity[0]; }
  float VelocityY() const { return m_Velocity[1]; }

 private:
  CWorldData* m_pWorld;
  CPerformanceTimer* m_pStopwatch = nullptr;
  float m_Velocity[2] = {};
  InertiaMove m_Moves[kInertiaMoves] = {};
  uint8_t m_MoveCount = 0;
  float m_TestReference = 0.0f;
  float m_DecayRatio = 0.0f;
  float m_Scale = 0.0f;
  float m_LastPoint[2] = {};
};
