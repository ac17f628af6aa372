/*
 * Checks the speech bubble, a frame of nine pieces with an arrow below it, from loading to
 * release. A bubble is loaded from settings and archive pictures, Layout then fits the frame to a
 * text size and picks the arrow's side and picture, and SetPosition and Render place and draw both
 * parts. The tests read the results back from the meshes and from the recorded renderer calls. For
 * failing loads they compare the engine's object and texture counts before the load and after the
 * release.
 */
#include <string>
#include <vector>

#include "Menus/DialogFrame.h"
#include "PopupTextFixture.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

using pelago_test::BubblePictureNames;

class BubbleTextTest : public pelago_test::PopupTextFixture {
 protected:
  struct Vertex {
    float x, y, u, v;
  };
  // The corners come in the order top left, top right, bottom left, bottom right. Their positions
  // are relative to the bubble's centre, so they change with Layout and not with SetPosition.
  std::vector<Vertex> ArrowVertices() {
    C3DObject* arrow = world.m_pBubbleText->GetArrow();
    std::vector<Vertex> out;
    arrow->Lock();
    for (uint32_t i = 0; i < 4; ++i) {
      C3DVector3 position;
      C3DVector2 uv;
      arrow->GetVertexPosition(&position, i);
      arrow->GetVertexUV(&uv, i);
      out.push_back({position.x, position.y, uv.x, uv.y});
    }
    arrow->Unlock(0);
    return out;
  }
  // The engine's own lists show what a bubble has left behind: after a release the counts must be
  // back at their values from before the load.
  size_t Objects() { return world.m_p3DEngine->m_plistObjects.GetCount(); }
  size_t Textures() { return world.m_p3DEngine->m_plistTextures.GetCount(); }
};

TEST_F(BubbleTextTest, TheBubbleGrowsAroundItsTextFromItsSmallestSizeAtEveryScale) {
  // The border and the smallest size follow the scale, the text size does not. At 0.5 the border
  // is 16, so 200 + 1.5 * 16 = 224. An empty text would give 24, below the smallest size of 25, so
  // 25 stands.
  const struct {
    float scale, width, height, bubbleWidth, bubbleHeight;
  } kCases[] = {
      {1.0f, 0.0f, 0.0f, 50.0f, 50.0f},     // an empty text: the smallest bubble
      {1.0f, 200.0f, 0.0f, 248.0f, 50.0f},  // 200 + 1.5 x the border 32
      {1.0f, 200.0f, 40.0f, 248.0f, 88.0f},
      {0.5f, 0.0f, 0.0f, 25.0f, 25.0f},
      {0.5f, 200.0f, 0.0f, 224.0f, 25.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.width << "x" << c.height);
    // The factor is set before a new bubble is made, so that the bubble is built at this scale.
    // The one from the former case is freed first.
    Game().LayoutFactor[2] = c.scale;
    delete world.m_pBubbleText;
    LoadBubble();
    CBubbleText* bubble = world.m_pBubbleText;
    bubble->Layout(c.width, c.height, true, 0);
    EXPECT_FLOAT_EQ(bubble->GetFrame()->GetWidth(), c.bubbleWidth);
    EXPECT_FLOAT_EQ(bubble->GetFrame()->GetHeight(), c.bubbleHeight);
    // The arrow hangs from the bubble's bottom edge, its own size at the scale.
    const std::vector<Vertex> arrow = ArrowVertices();
    EXPECT_FLOAT_EQ(arrow[2].y - arrow[0].y, 50.0f * c.scale);
    EXPECT_FLOAT_EQ(arrow[1].x - arrow[0].x, 50.0f * c.scale);
  }
}

TEST_F(BubbleTextTest, TheArrowHangsLeftOrRightOfTheMiddleMirrored) {
  LoadBubble();
  CBubbleText* bubble = world.m_pBubbleText;
  // 248 x 88: the frame spans -124..124 and -44..44.
  bubble->Layout(200.0f, 40.0f, true, 0);
  const std::vector<Vertex> left = ArrowVertices();
  // The arrow's top edge lies on the frame's bottom edge at 44, and it reaches 50 further down to
  // 94. On the left it covers -50 to 0.
  const std::vector<Vertex> kLeft = {{-50, 44, 0, 0}, {0, 44, 1, 0}, {-50, 94, 0, 1}, {0, 94, 1, 1}};
  bubble->Layout(200.0f, 40.0f, false, 0);
  const std::vector<Vertex> right = ArrowVertices();
  // On the right it covers 0 to 50 with u running from 1 to 0, so one picture serves both sides.
  const std::vector<Vertex> kRight = {{0, 44, 1, 0}, {50, 44, 0, 0}, {0, 94, 1, 1}, {50, 94, 0, 1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(left[i].x, kLeft[i].x) << i;
    EXPECT_FLOAT_EQ(left[i].y, kLeft[i].y) << i;
    EXPECT_FLOAT_EQ(left[i].u, kLeft[i].u) << i;
    EXPECT_FLOAT_EQ(left[i].v, kLeft[i].v) << i;
    EXPECT_FLOAT_EQ(right[i].x, kRight[i].x) << i;
    EXPECT_FLOAT_EQ(right[i].y, kRight[i].y) << i;
    EXPECT_FLOAT_EQ(right[i].u, kRight[i].u) << i;
    EXPECT_FLOAT_EQ(right[i].v, kRight[i].v) << i;
  }
}

TEST_F(BubbleTextTest, AnArrowIndexOutsideTheConfiguredPicturesShowsPictureZero) {
  // The count includes picture 0, which keeps its default name here. Only 1 and 2 need names of
  // their own.
  UseSettings("[BUBBLE_TEXT]\nBUBBLE_ARROW_TEXTURE_COUNT=3\nBUBBLE_ARROW_1_TEXTURE_FILE_NAME=arrow1.png\n"
              "BUBBLE_ARROW_2_TEXTURE_FILE_NAME=arrow2.png\n");
  std::vector<std::string> names = BubblePictureNames();
  names.insert(names.end(), {"arrow1.png", "arrow2.png"});
  OpenArchive(names);
  world.m_pBubbleText = new CBubbleText(&Data());
  ASSERT_EQ(world.m_pBubbleText->Load(), RESULT_OK);
  CBubbleText* bubble = world.m_pBubbleText;
  ASSERT_EQ(bubble->GetArrowTextureCount(), 3);
  EXPECT_EQ(bubble->GetArrow()->GetGroupTexture(0, 0), bubble->GetArrowTexture(0));
  const struct {
    // With three pictures, 3 is the first index outside. The negative ones check that the lower
    // bound is tested as well.
    int32_t index, shown;
  } kCases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {1000, 0}, {-1, 0}, {INT32_MIN, 0}};
  for (const auto& c : kCases) {
    // The side changes with the index's parity, so the choice of picture is tried with the arrow
    // on either side.
    bubble->Layout(10.0f, 10.0f, c.index % 2 == 0, c.index);
    EXPECT_EQ(bubble->GetArrow()->GetGroupTexture(0, 0), bubble->GetArrowTexture(c.shown)) << c.index;
  }
}

TEST_F(BubbleTextTest, PlacedAtTheScreenCentreInWholeUnitsAndDrawnArrowFirst) {
  LoadBubble();
  CBubbleText* bubble = world.m_pBubbleText;
  bubble->Layout(100.0f, 20.0f, true, 0);
  bubble->SetPosition(-140.0f, 100.0f);
  const C3DMatrix* matrix = bubble->GetFrame()->GetMatrix();
  // The position is an offset from the centre of the 1024 x 768 screen: 512 - 140 = 372 and 384 +
  // 100 = 484.
  EXPECT_FLOAT_EQ(matrix->m[12], 512.0f - 140.0f);
  EXPECT_FLOAT_EQ(matrix->m[13], 384.0f + 100.0f);
  // Both parts share one matrix, not two equal ones, so a move of the frame takes the arrow along.
  EXPECT_EQ(bubble->GetArrow()->GetMatrix(), matrix);

  test::TakeCalls();
  bubble->Render(128);
  const std::vector<std::string> calls = test::TakeCalls();
  std::vector<std::string> renders;
  for (const std::string& call : calls) {
    if (call == "Object.Render") renders.push_back(call);
  }
  EXPECT_EQ(renders.size(), 2u);
  // The alpha given to Render ends up in the top byte of both meshes' colours.
  EXPECT_EQ(bubble->GetArrow()->GetColor() >> 24, 128u);
  EXPECT_EQ(bubble->GetFrame()->GetMesh()->GetColor() >> 24, 128u);
  // The arrow's one group is drawn first, then the frame's nine.
  const auto first = std::find(calls.begin(), calls.end(), "Object.DrawPrimitives(0,0,2,0,0)");
  const auto frame = std::find(calls.begin(), calls.end(), "Object.DrawPrimitives(8,32,2,0,1)");
  EXPECT_NE(first, calls.end());
  EXPECT_LT(first, frame);
}

TEST_F(BubbleTextTest, AFailedLoadFailsAndLeavesNothingAfterItsRelease) {
  const size_t objects = Objects();
  const size_t textures = Textures();
  const struct {
    const char* name;
    std::string settings;
    std::string missing;
  } kCases[] = {
      {"no arrow picture", "[BUBBLE_TEXT]\nBUBBLE_ARROW_TEXTURE_COUNT=0\n", ""},
      {"a negative count", "[BUBBLE_TEXT]\nBUBBLE_ARROW_TEXTURE_COUNT=-1\n", ""},
      {"more arrows than a bubble takes", "[BUBBLE_TEXT]\nBUBBLE_ARROW_TEXTURE_COUNT=257\n", ""},
      {"a missing frame piece", "", "bubble_body.png"},
      {"a missing first arrow", "", "bubble_arrow.png"},
      {"a missing further arrow", "[BUBBLE_TEXT]\nBUBBLE_ARROW_TEXTURE_COUNT=2\n"
                                  "BUBBLE_ARROW_1_TEXTURE_FILE_NAME=gone.png\n", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    UseSettings(c.settings);
    std::vector<std::string> names;
    for (const std::string& name : BubblePictureNames()) {
      if (name != c.missing) names.push_back(name);
    }
    OpenArchive(names);
    CBubbleText bubble(&Data());
    EXPECT_EQ(bubble.Load(), RESULT_FAILED);
    // Release must also work on a half-loaded bubble and give back whatever the load had made
    // before it stopped.
    EXPECT_EQ(bubble.Release(), RESULT_OK);
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Textures(), textures);
  }
  // The default settings load, and their release gives everything back too.
  UseSettings("");
  OpenArchive(BubblePictureNames());
  CBubbleText bubble(&Data());
  ASSERT_EQ(bubble.Load(), RESULT_OK);
  // This shows that the load did add textures; without it the equal counts below would prove
  // nothing.
  EXPECT_GT(Textures(), textures);
  bubble.Release();
  EXPECT_EQ(Objects(), objects);
  EXPECT_EQ(Textures(), textures);
}

// A picture whose load failed stays with the renderer's cache until the renderer's release.
TEST_F(BubbleTextTest, ShortOfMemoryALoadFailsOrIsWholeAndItsReleaseLeavesNoMesh) {
  const size_t objects = Objects();
  OpenArchive(BubblePictureNames());
  bool completed = false;
  // The nth allocation of the load fails, with n rising until a load makes fewer than n. If a load
  // needs 20, the rounds 1 to 20 each hit one and round 21 runs through. The limit of 400 keeps a
  // load that never gets there from looping forever.
  for (uint64_t n = 1; !completed && n < 400; ++n) {
    SCOPED_TRACE(n);
    CBubbleText bubble(&Data());
    // Switched on after the constructor, so that only the load's allocations are counted.
    MemoryFailNthAllocation(n);
    const TResult result = bubble.Load();
    // The count is read before the switch is turned off again, since it runs from the last switch.
    completed = MemoryAllocationsSinceSwitch() < n;
    MemoryFailNthAllocation(0);
    // A load may succeed although an allocation failed, but then its first arrow picture must be
    // there and set on the mesh.
    if (Succeeded(result)) {
      EXPECT_NE(bubble.GetArrowTexture(0), nullptr);
      EXPECT_EQ(bubble.GetArrow()->GetGroupTexture(0, 0), bubble.GetArrowTexture(0));
    }
    bubble.Release();
    EXPECT_EQ(Objects(), objects);
  }
  // Fails when the limit was reached first, which would mean that some failing allocations were
  // not tried.
  EXPECT_TRUE(completed);
}

}  // namespace
