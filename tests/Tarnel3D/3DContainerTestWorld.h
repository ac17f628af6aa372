#pragma once
// The world the container tests run in: the mesh tests' world (the recording renderer as the
// world's renderer, the math object), with a maker of plain containers. The renderer's release
// deletes whatever a test leaves.
#include <gtest/gtest.h>

#include "3DObjectTestWorld.h"
#include "Tarnel3D/3DContainer.h"

namespace test {

class ContainerTest : public MeshTest {
 protected:
  C3DContainer* Make(uint32_t id, uint8_t root = 0) {
    C3DContainer* container = renderer->CreateContainer(id, root);
    EXPECT_NE(container, nullptr);
    return container;
  }
};

}  // namespace test
