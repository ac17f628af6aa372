#pragma once
// The game's particle effects on the toolbox's particle system: sparkle fountains that shoot up
// against gravity, rings thrown all around, and travelling explosions, sparks that fly on a wavy
// path from one point to another leaving a trail and burst where they arrive.
#include <cstdint>

#include "Particules/ParticulesBase.h"
#include "TarnelUtils/FIFOList.h"

// One explosion on its way, a block of the memory wrappers.
struct TravellingExplosion {
  float progress;       // 0..1 along the path
  C3DVector3 lastTrail;  // where the last trail spark left (starts at the end point)
  float trailDistance;  // 1..5 to travel before the next trail spark
  C3DVector3 start;
  C3DVector3 end;
  float arcX;  // -200 < arcX <= -150
  float arcY;  // +-[50, 100)
  int32_t texture;
  int32_t cell;
  int32_t envelope;
  float size;
  uint32_t color;  // kept; every spark of an explosion is white
  const C3DMatrix* parentMatrix;
};

// The sprite cells of the world's size table: the whole texture at four sizes, then the four
// quarters at each size, so that a quarter cell plus 4 k is the same picture at the next size.
extern const ParticuleQuad kParticuleSizeTable[kParticuleQuads];

class CParticules : public CParticulesBase {
 public:
  explicit CParticules(CWorldData* world) : CParticulesBase(world) {}
  // Frees the explosions still on their way.
  ~CParticules() override;

  TResult Release() override;
  // The particles' step, then each explosion's.
  void Update() override;
  // The base's sprite and textures, then the burst settings of section PARTICULES.
  TResult Create(const ParticuleQuad* quads, uint32_t keyBits) override;
  void ClearAll() override;
  // Every explosion goes, whatever the mask.
  void ClearByMask(uint32_t mask) override;

  // RESULT_FAILED, nothing queued, when the record cannot be made or listed.
  virtual TResult AddExplosion(const C3DVector3* start, const C3DVector3* end, int32_t texture, int32_t cell,
                               int32_t envelope, float size, uint32_t color, const C3DMatrix* parentMatrix);
  // Sparks thrown upward against their gravity.
  virtual void BurstUp(const C3DVector3* position, int32_t texture, int32_t cell, int32_t envelope, float size,
                       uint32_t ignored, const C3DMatrix* parentMatrix);
  // Sparks thrown all around, without gravity.
  virtual void BurstAround(const C3DVector3* position, int32_t texture, int32_t cell, int32_t envelope, float size,
                           uint32_t ignored, const C3DMatrix* parentMatrix);
  // The base's pulse, always white.
  virtual CParticule* SpawnPulse(const C3DVector3* position, int32_t texture, int32_t cell, int32_t envelope,
                                 float period, uint8_t randomPhase, uint32_t ignored, const C3DMatrix* parentMatrix);
  // The base's spinning star particle; null when the star kind is off.
  virtual CParticule* AddSpinParticle(const C3DVector3* position, int32_t texture, int32_t cell, int32_t envelope,
                                      float life, uint32_t color, const C3DMatrix* parentMatrix);
  virtual bool HasNoExplosion() { return m_explosions.GetCount() == 0; }
  virtual bool IsIdle() { return GetParticleCount() == 0 && HasNoExplosion(); }

  // Where an explosion is at its progress: on the straight path, swerved sideways once and
  // bulged twice across it.
  static C3DVector3 PathPoint(const TravellingExplosion& explosion);

  size_t GetExplosionCount() { return m_explosions.GetCount(); }
  // The head of the queue, null when none flies.
  TravellingExplosion* GetFirstExplosion();

  uint8_t m_upMinCount = 30, m_upMaxCount = 60;
  float m_upMinGravity = 0.5f, m_upMaxGravity = 0.8f;
  float m_upMinVelocity = 5.0f, m_upMaxVelocity = 10.0f;
  uint8_t m_aroundMinCount = 15, m_aroundMaxCount = 30;
  float m_aroundMinVelocity = 3.0f, m_aroundMaxVelocity = 8.0f;

 private:
  // r / 2^32 in [0, 1) for a fresh value r of the world's generator.
  double NextFraction();
  // How many of a burst: min + (max - min) x fraction, below max.
  int32_t BurstCount(uint8_t least, uint8_t most);
  // A spark with a random size (half to full) on a random one of the cell's three sizes.
  void SpawnSpark(const C3DVector3* position, int32_t texture, int32_t cell, int32_t envelope,
                  const C3DVector3* velocity, float gravity, float size, const C3DMatrix* parentMatrix);
  // A trail spark when the explosion went farther than its trail distance; the burst and true
  // when it arrived.
  bool StepExplosion(TravellingExplosion* explosion, float dt);
  void FreeExplosions();

  CFIFOList m_explosions;
};
