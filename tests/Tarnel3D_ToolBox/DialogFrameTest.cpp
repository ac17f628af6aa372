/*
 * Checks a dialog frame built as one mesh of nine quads, three rows of three numbered from the
 * upper left, so that 0 is the upper left corner, 4 the body and 8 the lower right corner. The
 * fixture loads a world, Create makes the mesh, and Layout then writes positions, colours and
 * texture coordinates, which QuadOf reads back from the vertices. Create has to come before
 * Layout, and the frame is released before the world that its mesh comes from.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ManagedWorldFixture.h"
#include "Menus/DialogFrame.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DTexture.h"
#include "support/RecordingScript.h"

namespace test {
namespace {

class DialogFrameTest : public ManagedWorldFixture {
 protected:
  void SetUp() override {
    ManagedWorldFixture::SetUp();
    ASSERT_EQ(LoadWorld(), RESULT_OK);
  }
  void TearDown() override {
    // Also runs when a test has already released the frame or Create has failed, so Release has to
    // bear both.
    frame.Release();
    ManagedWorldFixture::TearDown();
  }
  // Corners of a quad: top-left and bottom-right positions, bottom-right texture coordinates.
  struct Quad {
    float x0, y0, x1, y1, u, v;
  };
  // Part n owns vertices 4n to 4n + 3, the first at its top left and the last at its bottom right;
  // part 8 therefore ends at vertex 35.
  Quad QuadOf(uint32_t part) {
    C3DVector3 a, b;
    C3DVector2 uv;
    frame.GetMesh()->GetVertexPosition(&a, 4 * part);
    frame.GetMesh()->GetVertexPosition(&b, 4 * part + 3);
    frame.GetMesh()->GetVertexUV(&uv, 4 * part + 3);
    return {a.x, a.y, b.x, b.y, uv.x, uv.y};
  }

  CDialogFrame frame{&Data()};
};

TEST_F(DialogFrameTest, LayoutSnapsToWholeUnitsAndCollapsesTheMiddleRowWhenTooLow) {
  struct Case {
    float w, h, border;
    DialogFrameRect rect;
    Quad upperLeft, body;
  };
  // Half of 101 is 50.5; the left side snaps to -51 and the right to 50, so the full width is
  // kept. At a height of 15 the two border rows need 20, so the rectangle grows to run from -10.5
  // to 9.5.
  const Case cases[] = {
      {100, 60, 10, {-50, -30, 50, 30}, {-50, -30, -40, -20, 1, 1}, {-40, -20, 40, 20, 1, 1}},
      {101, 60, 10, {-51, -30, 50, 30}, {-51, -30, -41, -20, 1, 1}, {-41, -20, 40, 20, 1, 1}},
      // No room for the middle row: it collapses and the upper and lower rows meet at -0.5.
      {100, 15, 10, {-50, -10.5f, 50, 9.5f}, {-50, -10.5f, -40, -0.5f, 1, 1}, {0, 0, 0, 0, 0, 0}},
      // Half units of the border round down, more round up.
      {100, 60, 10.5f, {-50, -30, 50, 30}, {-50, -30, -40, -20, 1, 1}, {-40, -20, 40, 20, 1, 1}},
      {100, 60, 10.6f, {-50, -30, 50, 30}, {-50, -30, -39, -19, 1, 1}, {-39, -19, 39, 19, 1, 1}},
      // Narrower than two borders: not corrected, the body gets a negative width.
      {10, 60, 10, {-5, -30, 5, 30}, {-5, -30, 5, -20, 1, 1}, {5, -20, -5, 20, 1, 1}},
  };
  ASSERT_EQ(frame.Create(nullptr), RESULT_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " border " << c.border);
    DialogFrameRect rect;
    EXPECT_EQ(frame.Layout(&rect, c.w, c.h, c.border, 0xFF102030, 0), &rect);
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.right, c.rect.right);
    EXPECT_EQ(rect.bottom, c.rect.bottom);
    const Quad upper = QuadOf(0), body = QuadOf(4), lower = QuadOf(8);
    EXPECT_EQ(std::vector<float>({upper.x0, upper.y0, upper.x1, upper.y1, upper.u, upper.v}),
              std::vector<float>({c.upperLeft.x0, c.upperLeft.y0, c.upperLeft.x1, c.upperLeft.y1, c.upperLeft.u,
                                  c.upperLeft.v}));
    EXPECT_EQ(std::vector<float>({body.x0, body.y0, body.x1, body.y1, body.u, body.v}),
              std::vector<float>({c.body.x0, c.body.y0, c.body.x1, c.body.y1, c.body.u, c.body.v}));
    // The lower-right corner closes the frame at the reported rectangle.
    EXPECT_EQ(lower.x1, c.rect.right);
    EXPECT_EQ(lower.y1, c.rect.bottom);
    EXPECT_EQ(frame.GetMesh()->GetVertexColor(35), 0xFF102030u);
    // The getters report the size asked for, even where the rectangle grew: 15 for the frame that
    // is 20 high.
    EXPECT_EQ(frame.GetWidth(), c.w);
    EXPECT_EQ(frame.GetHeight(), c.h);
  }
}

TEST_F(DialogFrameTest, TilingRepeatsByTheUpperEdgeTexture) {
  C3DTexture* textures[kDialogFrameParts] = {};
  C3DTexture* edge = world.m_p3DEngine->CreateTexture(0, 82);
  ASSERT_NE(edge, nullptr);
  const std::vector<uint8_t> pixels(40 * 20 * 4, 0xFF);
  ASSERT_EQ(edge->MakeFromRaw(40, 20, 32, pixels.data(), u"edge"), RESULT_OK);
  // Only the upper edge gets a texture; its size sets the repeat for the body and the side too.
  textures[1] = edge;
  ASSERT_EQ(frame.Create(textures), RESULT_OK);
  struct Case {
    float w, h;
    uint8_t tiling;
    float u, v;
  };
  // Border 10: inner sizes are w - 20 and h - 20 against a 40 x 20 edge texture.
  const Case cases[] = {{220, 80, 0, 1, 1}, {220, 80, 1, 5, 3}, {210, 70, 1, 5, 2}, {35, 80, 1, 0, 3}};
  // With tiling on, the bottom right coordinate is the repeat count rounded to a whole number: 200
  // / 40 = 5 and 60 / 20 = 3, while 190 / 40 = 4.75 becomes 5, 50 / 20 = 2.5 becomes 2 and 15 / 40
  // becomes 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " tiling " << int{c.tiling});
    DialogFrameRect rect;
    frame.Layout(&rect, c.w, c.h, 10.0f, 0xFFFFFFFF, c.tiling);
    EXPECT_EQ(QuadOf(4).u, c.u);
    EXPECT_EQ(QuadOf(4).v, c.v);
    EXPECT_EQ(QuadOf(1).u, c.u);
    EXPECT_EQ(QuadOf(1).v, 1.0f);
    EXPECT_EQ(QuadOf(3).v, c.v);
  }
  // The test made the texture and deletes it itself, after the frame that was given it has let go.
  frame.Release();
  world.m_p3DEngine->DeleteTexture(edge, 1);
}

// A container draws the frame as it draws a mesh: in the container's colour and world matrix.
TEST_F(DialogFrameTest, ContainerObjectDrawsTheFrameInItsColourAndPlace) {
  ASSERT_EQ(frame.Create(nullptr), RESULT_OK);
  DialogFrameRect rect;
  frame.Layout(&rect, 100, 60, 10, 0xFFFFFFFF, 0);
  C3DContainer* shown = world.m_p3DEngine->CreateContainerObject(7, 0);
  ASSERT_NE(shown, nullptr);
  static_cast<C3DContainerObject*>(shown)->SetObject(&frame);
  shown->SetPosition({300, 200, 0});
  shown->SetColor(0x40000000, 0, 0);
  shown->UpdateMatrix();
  // Drops the calls made by Create and Layout so that the counts cover Draw alone.
  TakeCalls();
  shown->Draw(0);
  EXPECT_EQ(CountCalls("Object.Render"), 1u);
  // The last part's vertices begin at 4 * 8 = 32, so this shows that drawing reached the ninth
  // quad.
  EXPECT_EQ(CountCalls("Object.DrawPrimitives(8,32,2,0,1)"), 1u);
  EXPECT_EQ(frame.GetMesh()->GetColor(), 0x40000000u);
  EXPECT_EQ(frame.GetMesh()->GetMatrix(), shown->GetMatrix());
  world.m_p3DEngine->DeleteContainer(shown);
}

TEST_F(DialogFrameTest, CreateFailsWhenTheRendererMakesNoMesh) {
  // Set once the fixture's world is up, so the failure strikes the frame's mesh and not the
  // world's loading.
  Script().objectInit = RESULT_FAILED;
  EXPECT_EQ(frame.Create(nullptr), RESULT_FAILED);
  EXPECT_EQ(frame.GetMesh(), nullptr);
}

}  // namespace
}  // namespace test
