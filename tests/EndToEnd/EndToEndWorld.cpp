#include "EndToEndWorld.h"

#include "support/DrawTextCallback.h"

namespace test {

TResult EndToEndWorld::LoadEffects() {
  effects = std::make_unique<TestParticules>(this);
  return effects->Load();
}

TResult EndToEndWorld::Release() {
  if (effects != nullptr) effects->Release();
  effects.reset();
  return TestManagedWorld::Release();
}

TResult EndToEndWorld::Update() {
  const TResult result = TestManagedWorld::Update();
  if (effects != nullptr) effects->Update();
  return result;
}

void EndToEndWorld::Render() {
  if (!text.empty()) DrawTextCallback(&textPosition, textColor, &textSize, 0, text.c_str(), this);
  if (effects != nullptr) effects->Render();
  TestManagedWorld::Render();
  if (onRendered) onRendered();
}

}  // namespace test
