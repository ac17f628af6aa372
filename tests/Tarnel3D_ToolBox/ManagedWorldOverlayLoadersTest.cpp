/*
 * Puts the screenshot and cursor corner loaders through one shared sequence, then checks the
 * world's Release and the input handle loaders. The sequence loads, replaces, runs out of memory
 * and fails at start, in that order, and counts deleted objects along the way. Its steps build on
 * each other: the out of memory step needs a manager to lose, and the last one starts from the
 * null pointer which that step leaves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Cursor/CursorCorner.h"
#include "ManagedWorldFixture.h"
#include "Screenshot/Screenshot.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

class ManagedWorldOverlayLoadersTest : public test::ManagedWorldFixture {};

// Each loader, and a mark that a new manager does not carry.
struct Loader {
  const char* name;
  std::function<TResult(CManagedWorld&)> load;
  // Returned as the common base, so one null check serves both managers.
  std::function<CRootObject*(CManagedWorld&)> manager;
  std::function<void(CManagedWorld&)> mark;
  std::function<bool(CManagedWorld&)> marked;
};

const Loader kLoaders[] = {
    {"screenshot", [](CManagedWorld& w) { return w.LoadScreenshot(); },
     [](CManagedWorld& w) -> CRootObject* { return w.m_pScreenshot; },
     [](CManagedWorld& w) { w.m_pScreenshot->m_alpha = 0.5f; },
     [](CManagedWorld& w) { return w.m_pScreenshot->m_alpha == 0.5f; }},
    {"cursor", [](CManagedWorld& w) { return w.LoadCursorCorner(0); },
     [](CManagedWorld& w) -> CRootObject* { return w.m_pCursorCorner; },
     [](CManagedWorld& w) { w.m_pCursorCorner->m_flags = 7; },
     [](CManagedWorld& w) { return w.m_pCursorCorner->m_flags == 7; }},
};

TEST_F(ManagedWorldOverlayLoadersTest, LoadersReplaceTheirManagerAndReportMemoryAndStartFailures) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  for (const Loader& loader : kLoaders) {
    SCOPED_TRACE(loader.name);
    ASSERT_EQ(loader.load(world), RESULT_OK);
    ASSERT_NE(loader.manager(world), nullptr);
    loader.mark(world);
    // Clears the record once; the counts of 1 and 2 below then add up over both replacements, as
    // CountCalls leaves the record in place.
    test::TakeCalls();
    ASSERT_EQ(loader.load(world), RESULT_OK);
    ASSERT_NE(loader.manager(world), nullptr);
    EXPECT_FALSE(loader.marked(world));
    EXPECT_EQ(test::CountCalls("Object.Delete"), 1u);  // the old manager's quads

    Data().lastResult = RESULT_OK;
    // The next allocation fails, and the old manager is not put back, so the world ends with
    // neither.
    MemoryFailNthAllocation(1);
    EXPECT_EQ(loader.load(world), RESULT_OUT_OF_MEMORY);
    MemoryFailNthAllocation(0);
    EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
    EXPECT_EQ(loader.manager(world), nullptr);
    EXPECT_EQ(test::CountCalls("Object.Delete"), 2u);  // the old one is gone all the same

    test::Script().objectInit = RESULT_FAILED;
    EXPECT_EQ(loader.load(world), RESULT_FAILED);
    test::Script().objectInit = RESULT_OK;
    EXPECT_NE(loader.manager(world), nullptr);  // kept for Release
  }
}

TEST_F(ManagedWorldOverlayLoadersTest, ReleaseGivesBackEveryObjectAndTextureOfTheOverlays) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  ASSERT_EQ(world.LoadScreenshot(), RESULT_OK);
  ASSERT_EQ(world.LoadCursorCorner(0), RESULT_OK);
  ASSERT_EQ(world.Release(), RESULT_OK);
  EXPECT_EQ(world.m_pScreenshot, nullptr);
  EXPECT_EQ(world.m_pCursorCorner, nullptr);
  // The list sizes are those noted at the leak check during Release. Without proof that the check
  // ran, counts of 0 would mean nothing.
  ASSERT_TRUE(test::Script().leakChecked);
  for (size_t list = 0; list < test::RecordingScript::kListCount; ++list) {
    EXPECT_EQ(test::Script().listedAtLeakCheck[list], 0u) << list;
  }
}

// Without an input module (and this platform has none) there are no input handles to load,
// before or after the world is loaded.
TEST_F(ManagedWorldOverlayLoadersTest, InputHandlesFailWithoutAnInputModule) {
  CManagedWorld& managed = world;
  EXPECT_EQ(managed.LoadInputHandleA(), RESULT_FAILED);
  EXPECT_EQ(managed.LoadInputHandleB(), RESULT_FAILED);
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  EXPECT_EQ(managed.LoadInputHandleA(), RESULT_FAILED);
  EXPECT_EQ(managed.LoadInputHandleB(), RESULT_FAILED);
}

}  // namespace
