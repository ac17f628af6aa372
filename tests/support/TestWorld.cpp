/*
 * Logs each call first; a scripted failure returns before the base update can run.
 */
#include "support/TestWorld.h"

#include "support/RecordingScript.h"

namespace test {

TResult TestWorld::Update() {
  Record("World.Update");
  if (Failed(Script().worldUpdate)) return Script().worldUpdate;
  return CWorld::Update();
}

void TestWorld::Render() { Record("World.Render"); }

}  // namespace test
