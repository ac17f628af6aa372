#pragma once
// Containers and meshes made by a recording renderer over a world with a math object, as the
// renderer's callers get them (meshes reach the renderer through the world); the renderer's
// release deletes whatever a test leaves.
#include <gtest/gtest.h>

#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TestWorld.h"

namespace test {

class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScript();
    world.GetWorldData()->math = &math;
    world.m_p3DEngine = renderer;
  }
  void TearDown() override {
    renderer->Release();
    delete renderer;
    world.m_p3DEngine = nullptr;
    world.GetWorldData()->math = nullptr;
    ResetScript();
  }

  // A plain container.
  C3DContainer* Make(uint32_t id, uint8_t root = 0) {
    C3DContainer* container = renderer->CreateContainer(id, root);
    EXPECT_NE(container, nullptr);
    return container;
  }

  TestWorld world;
  C3DMath math;
  RecordingRenderer* renderer = new RecordingRenderer(world.GetWorldData());
};

}  // namespace test
