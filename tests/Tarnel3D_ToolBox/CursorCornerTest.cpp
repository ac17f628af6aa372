/*
 * Checks the overlay drawn over the world's scene: one mesh of two quads, group 0 for the mouse
 * cursor and group 1 for the piece in the window's lower right corner. A test first builds an
 * archive and loads the world through LoadWorldWith, then calls LoadCursorCorner with flags, and
 * only then may it read the mesh through Quads. Settings travel through the shared Data(): game
 * parameters count while loading, pointer position and full-screen state while drawing. What was
 * drawn is judged from the shared call log, which TakeCalls empties.
 */
#include "Cursor/CursorCorner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ManagedWorldFixture.h"
#include "Tarnel3D/3DTexture.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "pakbuild/PakWriter.h"
#include "support/RecordingObject.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

class CursorCornerTest : public test::ManagedWorldFixture {
 protected:
  // A test may leave gameParameters pointing at a store on its own stack, which is gone by the
  // time this runs. The pointer is cleared first so that the base teardown cannot reach it.
  void TearDown() override {
    Data().gameParameters = nullptr;
    ManagedWorldFixture::TearDown();
  }
  // The world over an archive that holds the named pictures.
  void LoadWorldWith(const std::vector<std::string>& pictures) {
    pak::PakWriter archive(kBuildScrambleKey);
    // The entries hold plain text instead of image data; the loads in these tests still succeed,
    // so only the names matter.
    for (const std::string& name : pictures) ASSERT_TRUE(archive.AddEntry(name, "not a picture"));
    ASSERT_TRUE(archive.WriteFile(folder.File("main.pak")));
    ASSERT_EQ(world.SetParameters(nullptr, nullptr, nullptr, test::ToUtf16(folder.File("main.pak")).c_str(), 0,
                                  FindPackerEntry, nullptr),
              RESULT_OK);
    ASSERT_EQ(LoadWorld(), RESULT_OK);
  }
  // Usable only after a LoadCursorCorner call, which gives the world its m_pCursorCorner. The cast
  // relies on the recording renderer having made the object.
  test::RecordingObject& Quads() { return *static_cast<test::RecordingObject*>(world.m_pCursorCorner->m_pObject); }
  std::string TextureName(uint32_t group) {
    const C3DTexture* texture = Quads().GetGroupTexture(group, 0);
    return texture != nullptr && texture->GetName() != nullptr ? test::ToUtf8(texture->GetName()) : "";
  }
  // The groups drawn by one Render, in order.
  std::vector<std::string> Drawn() {
    // Throws away calls logged earlier, so that the second TakeCalls returns those of this Render
    // alone.
    test::TakeCalls();
    EXPECT_EQ(world.m_pCursorCorner->Render(), RESULT_OK);
    std::vector<std::string> drawn;
    for (const std::string& call : test::TakeCalls()) {
      if (call.rfind("Object.RenderGroup", 0) == 0) drawn.push_back(call);
    }
    return drawn;
  }

  test::TempFolder folder;
};

TEST_F(CursorCornerTest, FlagsChooseTheOverlaysThatGetATextureAndAreDrawn) {
  LoadWorldWith({"mouse.png", "corner.png"});
  using Calls = std::vector<std::string>;
  struct Case {
    int32_t flags;
    const char* cursorTexture;
    const char* cornerTexture;
    Calls windowed, fullScreen;
  } cases[] = {
      {1, "mouse.png", "", {"Object.RenderGroup(0)"}, {"Object.RenderGroup(0)"}},
      {2, "", "corner.png", {"Object.RenderGroup(1)"}, {}},
      {3, "mouse.png", "corner.png", {"Object.RenderGroup(1)", "Object.RenderGroup(0)"}, {"Object.RenderGroup(0)"}},
      {0, "", "", {}, {}},
  };
  // One world serves all cases, so each load must also undo the one before: flag 2 follows flag 1
  // and has to leave group 0 without a texture. With flag 3 the corner is drawn first and the
  // cursor over it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ASSERT_EQ(world.LoadCursorCorner(c.flags), RESULT_OK);
    // Both groups exist whatever the flags.
    for (uint32_t group = 0; group < 2; ++group) {
      uint32_t base = 0, count = 0, first = 0, indices = 0, primitives = 0;
      int32_t kind = -1, cull = -1, id = 0;
      Quads().GetGroupFields(group, &base, &count, &first, &indices, &primitives, &kind, &cull, &id);
      EXPECT_EQ(base, 4 * group);
      EXPECT_EQ(first, 4 * group);
      EXPECT_EQ(primitives, 2u);
      EXPECT_EQ(cull, 1);
    }
    EXPECT_EQ(TextureName(0), c.cursorTexture);
    EXPECT_EQ(TextureName(1), c.cornerTexture);
    EXPECT_EQ(Quads().LockDepth(), 0);
    Data().fullScreen = 0;
    EXPECT_EQ(Drawn(), c.windowed);
    Data().fullScreen = 1;
    EXPECT_EQ(Drawn(), c.fullScreen);
  }
}

TEST_F(CursorCornerTest, QuadsSitAtThePointerAndInTheLowerRightCornerOfTheDesignScreen) {
  LoadWorldWith({"mouse.png", "corner.png", "arrow.png"});
  // Keys left out fall back to defaults: the cursor becomes 24 wide but stays 32 high, and the
  // corner stays 16 wide but becomes 10 high, which puts its top at 768 - 10 = 758.
  const char sizes[] = "[EXTRA_PLATFORM]\nMOUSE_CURSOR_SIZE_WIDTH=24\nMOUSE_CURSOR_TEXTURE_FILE_NAME=arrow.png\n"
                       "WINDOW_CORNER_SIZE_HEIGHT=10\n";
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(sizes), static_cast<int32_t>(sizeof sizes - 1));
  struct Case {
    bool withStore;
    const char* cursorTexture;
    float cursor[4][2];
    float corner[4][2];
  } cases[] = {
      {false, "mouse.png", {{0, 0}, {16, 0}, {0, 32}, {16, 32}}, {{1008, 752}, {1024, 752}, {1008, 768}, {1024, 768}}},
      {true, "arrow.png", {{0, 0}, {24, 0}, {0, 32}, {24, 32}}, {{1008, 758}, {1024, 758}, {1008, 768}, {1024, 768}}},
  };
  const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withStore);
    Data().gameParameters = c.withStore ? &store : nullptr;
    ASSERT_EQ(world.LoadCursorCorner(kCursorCornerMouse | kCursorCornerWindow), RESULT_OK);
    EXPECT_EQ(TextureName(0), c.cursorTexture);
    for (uint32_t corner = 0; corner < 4; ++corner) {
      C3DVector3 position{};
      C3DVector2 uv{};
      uint32_t color = 0;
      Quads().GetVertex(corner, &position, &color, &uv, nullptr, nullptr);
      EXPECT_EQ(position.x, c.cursor[corner][0]);
      EXPECT_EQ(position.y, c.cursor[corner][1]);
      EXPECT_EQ(color, 0xFFFFFFFFu);
      EXPECT_EQ(uv.x, uvs[corner][0]);
      EXPECT_EQ(uv.y, uvs[corner][1]);
      Quads().GetVertex(4 + corner, &position, &color, &uv, nullptr, nullptr);
      EXPECT_EQ(position.x, c.corner[corner][0]);
      EXPECT_EQ(position.y, c.corner[corner][1]);
      EXPECT_EQ(uv.x, uvs[corner][0]);
      EXPECT_EQ(uv.y, uvs[corner][1]);
    }
  }

  // The cursor is drawn moved to the pointer, the corner where it stands; afterwards the object
  // keeps no matrix of the draw.
  Data().mouseX = 300.5f;
  Data().mouseY = 200.0f;
  // Full screen leaves only the cursor group, so drawnMatrix below is the cursor's.
  Data().fullScreen = 1;
  ASSERT_EQ(Drawn(), std::vector<std::string>{"Object.RenderGroup(0)"});
  EXPECT_EQ(Quads().drawnMatrix.m[12], 300.5f);
  EXPECT_EQ(Quads().drawnMatrix.m[13], 200.0f);
  EXPECT_EQ(Quads().drawnMatrix.m[14], 0.0f);
  EXPECT_EQ(Quads().drawnMatrix.m[0], 1.0f);
  EXPECT_EQ(Quads().GetMatrix()->m[12], 0.0f);
  // The corner alone: drawn with the object's own matrix again.
  Data().fullScreen = 0;
  // The pointer is still at (300.5, 200), so the zeros below show that the corner does not follow
  // it.
  world.m_pCursorCorner->m_flags = kCursorCornerWindow;
  ASSERT_EQ(Drawn(), std::vector<std::string>{"Object.RenderGroup(1)"});
  EXPECT_EQ(Quads().drawnMatrix.m[12], 0.0f);
  EXPECT_EQ(Quads().drawnMatrix.m[13], 0.0f);
}

TEST_F(CursorCornerTest, AMissingTextureFailsAndLeavesTheMeshUnlocked) {
  LoadWorldWith({"mouse.png"});
  EXPECT_EQ(world.LoadCursorCorner(kCursorCornerMouse | kCursorCornerWindow), RESULT_FAILED);
  EXPECT_EQ(test::ToUtf8(Data().lastError), "Missing file: corner.png");
  // The failed load keeps the object, so its lock state can still be read: the lock must be undone
  // exactly once.
  ASSERT_NE(world.m_pCursorCorner, nullptr);
  EXPECT_EQ(Quads().LockDepth(), 0);
  EXPECT_EQ(Quads().UnbalancedUnlocks(), 0);
  EXPECT_EQ(world.LoadCursorCorner(kCursorCornerWindow), RESULT_FAILED);
  EXPECT_EQ(world.LoadCursorCorner(kCursorCornerMouse), RESULT_OK);
}

TEST_F(CursorCornerTest, TheWorldDrawsTheOverlayAtTheEndOfItsFrame) {
  LoadWorldWith({"mouse.png"});
  ASSERT_EQ(world.LoadCursorCorner(kCursorCornerMouse), RESULT_OK);
  test::TakeCalls();
  clock.counter += 100;
  ASSERT_EQ(world.Frame(), RESULT_OK);
  const std::vector<std::string> calls = test::TakeCalls();
  // Gives the position of a call's first entry, or calls.size() when it is absent. EndScene is
  // checked against the size first, so the two comparisons after it also prove that the other
  // calls are there.
  const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  ASSERT_LT(at("Renderer.EndScene"), static_cast<std::ptrdiff_t>(calls.size()));
  EXPECT_LT(at("Renderer.BeginScene"), at("Object.RenderGroup(0)"));
  EXPECT_LT(at("Object.RenderGroup(0)"), at("Renderer.EndScene"));
}

}  // namespace
