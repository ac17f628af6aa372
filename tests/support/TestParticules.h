#pragma once
// The game's particle effects as a test world makes them: twenty quads of growing sizes over the
// whole texture and its quarters, every kind allowed, and texts drawn by DrawTextCallback with the
// world object as data.
#include "Particules/ParticulesBase.h"

class CWorld;

namespace test {

class TestParticules : public CParticulesBase {
 public:
  explicit TestParticules(CWorld* world);

  // Create with the quad table and no texture key bits.
  TResult Load() override;
};

}  // namespace test
