// The OpenGL renderer's factories and resource loads with each allocation failing in turn, on a
// real context under the test display.
#include <gtest/gtest.h>

#include "GLScene.h"
#include "HardeningFixtures.h"
#include "RendererFaultCases.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

class GLAllocationFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene.ok);
    test::MakeFixtures();
  }
  void TearDown() override { MemoryFailNthAllocation(0); }

  test::GLScene scene;
};

TEST_F(GLAllocationFailure, EveryFactory) {
  test::RunCases(test::FactoryCases([this] { return static_cast<C3DEngine*>(scene.Engine()); },
                                    [this] { return &scene.Data(); }));
}

TEST_F(GLAllocationFailure, LoadsIntoResources) {
  test::RunCases(test::ResourceLoadCases([this] { return static_cast<C3DEngine*>(scene.Engine()); }));
}

}  // namespace
