/*
 * Loads quads as both model and collision mesh and checks which screen points hit which element.
 * HitTest sets a zoomed and panned scene matrix and a parallax offset; tests about other matters
 * put the identity matrix in its place so that screen and quad coordinates agree. The cases lie
 * just inside and just outside the expected edges, so a wrong order of scaling, panning and
 * offsetting shows up as a wrong hit.
 */
#include <vector>

#include "ScreensFixture.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"

namespace {

using test::FileElement;
using test::Quad;

// Sets just the x parts of offset and parallax; the y parts keep their defaults, so the expected
// shifts are horizontal.
FileElement Element(uint32_t flags, float offsetX, float parallaxX) {
  FileElement element;
  element.flags = flags;
  element.hitOffset[0] = offsetX;
  element.parallax[0] = parallaxX;
  return element;
}

class HitTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    // Zoomed twice and panned by (100, 50); the camera's parallax offset is (4, 6).
    game.SceneMatrix.m[0] = game.SceneMatrix.m[5] = 2.0f;
    // Elements 12 and 13 of the matrix hold the translation, 0 and 5 the scale. A scene point x
    // thus lands at 2x + 100.
    game.SceneMatrix.m[12] = 100.0f;
    game.SceneMatrix.m[13] = 50.0f;
    game.ParallaxOffset[0] = 4.0f;
    game.ParallaxOffset[1] = 6.0f;
  }
  bool Hit(uint32_t element, float x, float y) { return screen.HitTestElement(element, x, y, nullptr, nullptr) == RESULT_OK; }
};

TEST_F(HitTest, SceneElementsAreHitThroughTheSceneMatrixWithTheirOffsetZoomedButNotPanned) {
  // Element 0: offset x 1 + parallax 0.5 x 4 = 3 scene units, 6 on screen; element 1 none.
  const std::vector<Quad> quads = {{0, 0, 10, 10, ""}, {0, 0, 10, 10, ""}};
  // Without an offset the quad covers x from 100 to 120 and y from 50 to 70. Element 0 is shifted
  // by 6 to x from 106 to 126, which is why 105 misses and 107 hits.
  LoadElements({Element(0, 1.0f, 0.5f), Element(0, 0.0f, 0.0f)}, quads, quads);
  struct Case {
    uint32_t element;
    float x, y;
    bool hit;
  } cases[] = {
      {1, 101, 51, true},  {1, 119, 69, true},  {1, 99, 60, false}, {1, 121, 60, false}, {1, 110, 71, false},
      {0, 107, 60, true},  {0, 125, 60, true},  {0, 105, 60, false}, {0, 127, 60, false},
      {2, 110, 60, false},  // no such element
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hit(c.element, c.x, c.y), c.hit) << c.element << " at " << c.x << ", " << c.y;
  }
}

TEST_F(HitTest, InterfaceElementsIgnoreTheScenesZoomAndPanButKeepTheirParallax) {
  const std::vector<Quad> quads = {{500, 500, 510, 510, ""}};
  LoadElements({Element(kElementInterface, 1.0f, 0.5f)}, quads, quads);
  // The centred cover matrix moves the quad to 520, and the offset of 3 makes it cover 523 to 533.
  // Had the offset been zoomed to 6, the quad would begin at 526 and the point at 524 would miss.
  game.CentredCoverMatrix.m[12] = 20.0f;
  // The quad at (520..530) on screen, moved by the unscaled offset 3.
  EXPECT_TRUE(Hit(0, 524, 505));
  EXPECT_TRUE(Hit(0, 532, 505));
  EXPECT_FALSE(Hit(0, 522, 505));
  EXPECT_FALSE(Hit(0, 534, 505));
}

TEST_F(HitTest, TooltipPanelsHitThroughTheirCollisionMeshsMatrix) {
  const std::vector<Quad> quads = {{0, 0, 10, 10, ""}};
  LoadElements({Element(kElementInterface, 0.0f, 0.0f)}, quads, quads);
  screen.m_TypeCode = kScreenTypeTooltip;
  C3DMatrix panel = kIdentityMatrix;
  panel.m[12] = 300.0f;
  // The collision mesh's own matrix puts the quad at x from 300 to 310, so the quad's
  // untransformed place near the origin must no longer be hit.
  screen.m_pCollision->SetMatrix(&panel);
  EXPECT_TRUE(Hit(0, 305, 5));
  EXPECT_FALSE(Hit(0, 5, 5));
  EXPECT_FALSE(Hit(0, 125, 60));
}

TEST_F(HitTest, AHitGivesTheModelsTextureCoordinatesThere) {
  game.SceneMatrix = kIdentityMatrix;
  game.ParallaxOffset[0] = game.ParallaxOffset[1] = 0.0f;
  // The model's second group covers only the left half of the collision quad.
  LoadElements({Element(0, 0.0f, 0.0f), Element(0, 0.0f, 0.0f)}, {{0, 0, 10, 10, ""}, {0, 0, 5, 10, ""}},
               {{0, 0, 10, 10, ""}, {0, 0, 10, 10, ""}});
  // Starting values outside the texture range show that the hit really wrote both.
  float u = -1.0f;
  float v = -1.0f;
  // The coordinates are the fractions across the quad, 2.5 / 10 and 7.5 / 10. The two points lie
  // on opposite sides of the diagonal, so both triangles are interpolated.
  ASSERT_EQ(screen.HitTestElement(0, 2.5f, 7.5f, &u, &v), RESULT_OK);
  EXPECT_FLOAT_EQ(u, 0.25f);
  EXPECT_FLOAT_EQ(v, 0.75f);
  ASSERT_EQ(screen.HitTestElement(0, 7.5f, 2.5f, &u, &v), RESULT_OK);
  EXPECT_FLOAT_EQ(u, 0.75f);
  EXPECT_FLOAT_EQ(v, 0.25f);
  // A miss, or a hit where the model's group is not, leaves them as they were.
  EXPECT_EQ(screen.HitTestElement(0, 12.0f, 2.5f, &u, &v), RESULT_FAILED);
  // At x 7.5 the collision quad is hit but the model's quad ends at 5. The result is still a hit,
  // and u and v keep the values of the previous one.
  ASSERT_EQ(screen.HitTestElement(1, 7.5f, 5.0f, &u, &v), RESULT_OK);
  EXPECT_FLOAT_EQ(u, 0.75f);
  EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(HitTest, AClickNeedsTheElementUnderThePressAndTheRelease) {
  game.SceneMatrix = kIdentityMatrix;
  const std::vector<Quad> quads = {{0, 0, 10, 10, ""}};
  LoadElements({Element(0, 0.0f, 0.0f)}, quads, quads);
  // Press and release may be different points as long as both lie on the element; the two failures
  // move one of them to x 15, outside the quad.
  EXPECT_EQ(screen.HitTestClick(0, 5, 5, 6, 6), RESULT_OK);
  EXPECT_EQ(screen.HitTestClick(0, 5, 5, 15, 6), RESULT_FAILED);
  EXPECT_EQ(screen.HitTestClick(0, 15, 5, 5, 5), RESULT_FAILED);
}

TEST_F(HitTest, OnlyWholeTrianglesOfTheGroupWithinTheMeshAreTested) {
  const std::vector<Quad> quads = {{0, 0, 10, 10, ""}};
  LoadElements({Element(0, 0.0f, 0.0f), Element(0, 0.0f, 0.0f)}, quads, quads);
  C3DObject* mesh = screen.m_pCollision;
  const C3DVector3 below(2.0f, 8.0f, 1.0f);  // in the second triangle (0, 2, 3) only
  const C3DVector3 above(8.0f, 2.0f, 1.0f);  // in the first (0, 1, 2) only
  // The group is changed in place, so each case below alters the range the next test reads.
  DrawGroup* group = mesh->GetIndexObject()->GetGroup(0);
  // The mesh has one quad and so six indices, 0 to 5. A count of 5 leaves two indices over and
  // tests the first triangle alone; 3 + 6 runs past the end, so just the triangle at 3 is tested;
  // a start at 6 leaves none.
  struct Case {
    uint32_t first, count;
    bool below, above;
  } cases[] = {{0, 6, true, true}, {0, 5, false, true}, {3, 6, true, false}, {0, 3, false, true}, {6, 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " + " << c.count);
    group->firstIndex = c.first;
    group->indexCount = c.count;
    EXPECT_EQ(screen.IntersectMesh(mesh, &kIdentityMatrix, 0, below, nullptr, nullptr) == RESULT_OK, c.below);
    EXPECT_EQ(screen.IntersectMesh(mesh, &kIdentityMatrix, 0, above, nullptr, nullptr) == RESULT_OK, c.above);
  }
  // A group the mesh does not have misses.
  EXPECT_EQ(screen.IntersectMesh(mesh, &kIdentityMatrix, 1, below, nullptr, nullptr), RESULT_FAILED);
  EXPECT_EQ(screen.HitTestElement(1, 2.0f, 8.0f, nullptr, nullptr), RESULT_FAILED);
}

}  // namespace
