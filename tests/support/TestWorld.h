#pragma once
// The engine world as a game would derive it, with Update and Render logged ("World.Update",
// "World.Render") and Update answering the script's worldUpdate when that is a failure.
#include "Tarnel3D/3DWorld.h"

namespace test {

class TestWorld : public CWorld {
 public:
  TResult Update() override;
  void Render() override;
};

}  // namespace test
