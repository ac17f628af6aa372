// OpenGL meshes drawn for real: screen quads, the four layouts from arrays and from display
// lists, render states, blending, constant colour, and records that may not be drawn.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

#include "GLScene.h"
#include "Tarnel3D/3DObjectIndex.h"

namespace {

using test::GLScene;

class ObjectGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene.ok);
    // Tests that count lit pixels or expect untouched areas rely on this black background.
    scene.Data().clearColor = 0xFF000000;
  }
  // A failed ASSERT here leaves this helper but not the calling test, which goes on to its draws
  // and checks.
  void Begin() { ASSERT_EQ(scene.Engine()->BeginScene(), RESULT_OK); }
  // The picture is saved before EndScene, and the tests read their pixels before calling this,
  // while the frame is still open.
  void End(const char* name) {
    scene.Save(name);
    scene.Engine()->EndScene();
  }
  GLScene scene;
};

TEST_F(ObjectGLTest, VertexStorageKeepsColoursAsBytesInRedGreenBlueAlphaOrderAndVUpsideDown) {
  C3DObject* mesh = scene.Engine()->CreateObject(kObjectLayoutMultiTexture, 0);
  ASSERT_NE(mesh, nullptr);
  // The arguments are the record, vertex and index counts, so vertices 0 and 1 exist here.
  ASSERT_EQ(mesh->Create(1, 2, 3), RESULT_OK);
  mesh->Lock();
  // The colour goes in as alpha, red, green, blue and is stored as the bytes 10 20 30 FF, the
  // order GL reads for RGBA bytes. GetVertexColor has to reverse this to return the original
  // value.
  mesh->SetVertexColor(0, 0xFF102030);
  mesh->SetVertex(1, 1.0f, 2.0f, 3.0f, 0x80FFFFFF, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0x11223344);
  // This changes the second texture set after SetVertex has filled the vertex, so the first set
  // must keep its values.
  mesh->SetVertexUV2(1, 0.25f, 0.25f);
  uint8_t size = 0;
  const auto* bytes = static_cast<const uint8_t*>(mesh->GetVertexBuffer(&size));
  ASSERT_EQ(size, 48);
  EXPECT_EQ(bytes[24], 0x10);
  EXPECT_EQ(bytes[25], 0x20);
  EXPECT_EQ(bytes[26], 0x30);
  EXPECT_EQ(bytes[27], 0xFF);
  EXPECT_EQ(mesh->GetVertexColor(0), 0xFF102030u);
  float stored[4];
  // Vertex 1 starts at byte 48 and its two texture sets at byte 32 within it. Copying the floats
  // out avoids reading a byte buffer through a float pointer.
  std::memcpy(stored, bytes + 48 + 32, sizeof stored);
  EXPECT_EQ(stored[0], 0.5f);
  EXPECT_EQ(stored[1], 1.0f) << "v = 1 - v";
  EXPECT_EQ(stored[2], 0.25f);
  EXPECT_EQ(stored[3], 0.75f) << "set 1 changed alone";
  // The getters undo the flip: the stored 0.75 comes back as 0.25 and the stored 1 as 0, so
  // callers never see the upside-down v.
  C3DVector2 uv{};
  mesh->GetVertexUV2(&uv, 1);
  EXPECT_EQ(uv.y, 0.25f);
  mesh->GetVertexUV(&uv, 1);
  EXPECT_EQ(uv.y, 0.0f);
  EXPECT_EQ(mesh->GetVertexSpecular(1), 0x11223344u);
  EXPECT_EQ(mesh->GetVertexColor(7), 0u) << "past the vertex count";
  mesh->Unlock(0);
  scene.Engine()->DeleteObject(mesh);
}

TEST_F(ObjectGLTest, ScreenQuadShowsItsVertexColourWithRedAndBlueInPlace) {
  C3DObject* quad = scene.ScreenQuad(16, 16, 64, 48, 0xFF102030, 0);
  Begin();
  quad->Render();
  EXPECT_EQ(scene.Pixel(40, 30), 0x102030u);
  EXPECT_EQ(scene.Pixel(8, 8), 0x000000u) << "outside the quad";
  // This pixel is just inside the top left corner. An upside-down quad would cover rows 48 to 80
  // of the 96 and miss it.
  EXPECT_EQ(scene.Pixel(17, 17), 0x102030u) << "the top left corner is at the top left";
  EXPECT_EQ(scene.Pixel(70, 30), 0x000000u);
  End("screen_colour");
}

TEST_F(ObjectGLTest, CommittedAndArrayDrawsGiveTheSamePicturesInEveryLayout) {
  // The 3D layouts sit at z = 500 in front of the camera, which looks down +Z.
  const uint32_t layouts[] = {kObjectLayoutScreen, kObjectLayoutNormal, kObjectLayoutMultiTexture,
                              kObjectLayoutPointSprite};
  const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (uint32_t layout : layouts) {
    std::vector<uint8_t> pictures[2];
    // The value passed to Unlock picks the path: 0 draws from arrays, 1 compiles the records into
    // display lists.
    for (uint32_t commit = 0; commit < 2; ++commit) {
      C3DObject* mesh = scene.Engine()->CreateObject(layout, kRenderStates | kRenderDepthTest);
      ASSERT_NE(mesh, nullptr);
      const bool screen = layout == kObjectLayoutScreen;
      // The screen layout takes window coordinates, so its corners run from 20 to 100 at depth 0.
      // The other layouts take world units around the camera axis.
      const float near = screen ? 0.0f : 500.0f;
      const float a = screen ? 20.0f : -100.0f;
      const float b = screen ? 100.0f : 100.0f;
      const float corners[4][3] = {{a, a, near}, {b, a, near}, {b, b, near}, {a, b, near}};
      test::FillQuad(mesh, corners, colors, commit);
      // FillQuad leaves triangles, so the record is replaced by four points with indices 0 to 3.
      // The second Unlock repeats the commit, which makes the display list hold the points and not
      // the old triangles.
      if (layout == kObjectLayoutPointSprite) {
        mesh->SetPointSize(0.08f);
        mesh->SetPrimitiveType(kPrimitivePointList);
        mesh->Lock();
        mesh->SetGroup(0, 0, 4, 0, 4, 4, kPrimitivePointList, kCullNone, -1);
        for (uint32_t i = 0; i < 4; ++i) mesh->SetIndex(i, i);
        mesh->Unlock(commit);
      }
      Begin();
      mesh->Render();
      pictures[commit] = scene.Picture();
      End(("layout_" + std::to_string(layout) + "_commit_" + std::to_string(commit)).c_str());
      scene.Engine()->DeleteObject(mesh);
    }
    size_t lit = 0;
    // The background is black, so nonzero bytes come from the mesh. Without this count, two
    // equally empty pictures would pass the comparison below.
    for (uint8_t value : pictures[0]) lit += value != 0 ? 1 : 0;
    EXPECT_GT(lit, 30u) << "layout " << layout << " drew something";
    EXPECT_EQ(pictures[0], pictures[1]) << "layout " << layout;
  }
}

TEST_F(ObjectGLTest, BuildRenderStatesSetsTheStatesOfTheFlags) {
  // These world switches are set along with the mesh flags, because fog and the second light are
  // expected to be on below.
  scene.Data().fog.flag = 1;
  scene.Data().light2.enableFlag = 1;
  C3DObject* mesh = scene.Engine()->CreateObject(
      kObjectLayoutPointSprite, kRenderFog | kRenderAlphaBlend | kRenderMaterial | kRenderLights | kRenderLighting |
                                    kRenderDepthTest | kRenderDepthWrite | kRenderWireframe);
  ASSERT_NE(mesh, nullptr);
  mesh->SetPointSize(0.1f);
  ASSERT_EQ(mesh->BuildRenderStates(), RESULT_OK);
  for (GLenum capability : {GL_FOG, GL_ALPHA_TEST, GL_BLEND, GL_POINT_SPRITE, GL_COLOR_MATERIAL, GL_LIGHT0, GL_LIGHT1,
                            GL_LIGHTING, GL_DEPTH_TEST}) {
    EXPECT_TRUE(glIsEnabled(capability)) << std::hex << capability;
  }
  GLint value = 0;
  glGetIntegerv(GL_BLEND_DST, &value);
  EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LESS);
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_TRUE);
  // GL returns separate front and back polygon modes in the compatibility profile, so the array
  // needs two elements.
  GLint modes[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_LINE);
  GLfloat pointSize = 0.0f;
  glGetFloatv(GL_POINT_SIZE, &pointSize);
  // The GL size is compared with the mesh's own getter, not with 0.1, so the test does not depend
  // on how SetPointSize converts its argument.
  EXPECT_EQ(pointSize, mesh->GetPointSize());

  // The second mesh inherits the GL state left by the first. Its missing flags must switch states
  // off explicitly, or fog, blending and lights would leak from one mesh to the next.
  C3DObject* plain = scene.Engine()->CreateObject(kObjectLayoutNormal, kRenderDepthWrite);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(plain->BuildRenderStates(), RESULT_OK);
  for (GLenum capability : {GL_FOG, GL_ALPHA_TEST, GL_BLEND, GL_POINT_SPRITE, GL_COLOR_MATERIAL, GL_LIGHT0, GL_LIGHT1,
                            GL_LIGHTING}) {
    EXPECT_FALSE(glIsEnabled(capability)) << std::hex << capability;
  }
  // GL writes no depth while GL_DEPTH_TEST is disabled. A mesh that writes depth without testing
  // it therefore needs the test enabled with GL_ALWAYS, which lets every fragment pass.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "depth write without depth test";
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_ALWAYS);
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_FILL);
  // The world flag overrides the mesh's own depth write flag: the test goes off and the comparison
  // becomes GL_NEVER.
  scene.Data().depthWriteFlag = 0;
  plain->BuildRenderStates();
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_NEVER);
}

TEST_F(ObjectGLTest, AlphaBlendingMixesWithWhatIsDrawnAndConstantColourReplacesTheVertices) {
  scene.Data().clearColor = 0xFF0000FF;
  // Alpha 0x80 is 128 / 255. Red over the blue background gives red 128 and blue 255 - 128 = 127,
  // and the tolerance of 2 allows for rounding.
  C3DObject* blended = scene.ScreenQuad(0, 0, 64, 96, 0x80FF0000, kRenderStates | kRenderAlphaBlend, 1);
  // The vertices are white, so a green result can come only from the colour set on the mesh.
  C3DObject* constant = scene.ScreenQuad(64, 0, 128, 96, 0xFFFFFFFF, kRenderConstantColor, 1);
  constant->SetColor(0xFF00FF00);
  Begin();
  blended->Render();
  constant->Render();
  const uint32_t mixed = scene.Pixel(30, 50);
  EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 2);
  EXPECT_EQ((mixed >> 8) & 0xFF, 0u);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 127, 2);
  EXPECT_EQ(scene.Pixel(100, 50), 0x00FF00u) << "drawn from arrays despite the commit";
  End("blend_and_constant");
}

// Each channel of 0x8040FF times 0x80FF40 is 0x40.
TEST_F(ObjectGLTest, ConstantColourTintsTheVertexColoursOfAnUntexturedGroupInEveryDrawPath) {
  struct Path {
    const char* name;
    void (*draw)(C3DObject* mesh);
  };
  // The same tint must hold for a whole-mesh draw, a single group, and the split form, where
  // BeginGroup comes before the draw and EndRender closes it.
  const Path paths[] = {
      {"Render", [](C3DObject* mesh) { mesh->Render(); }},
      {"RenderGroup", [](C3DObject* mesh) { mesh->RenderGroup(0); }},
      {"BeginGroup", [](C3DObject* mesh) {
         mesh->BeginGroup(0);
         mesh->DrawGroupPrimitives(0);
         mesh->EndRender();
       }},
  };
  // The texture flag without a texture leaves the group untextured.
  C3DObject* mesh =
      scene.ScreenQuad(0, 0, 128, 96, 0xFF8040FF, kRenderStates | kRenderConstantColor | kRenderTexture0, 1);
  ASSERT_NE(mesh, nullptr);
  // Red is 0x80 * 0x80 / 255 = 0x40, and green and blue are each 0x40 * 0xFF / 255 = 0x40.
  // Ignoring the mesh colour would show 0x8040FF, and replacing the vertex colours would show
  // 0x80FF40.
  mesh->SetColor(0xFF80FF40);
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    Begin();
    path.draw(mesh);
    EXPECT_EQ(scene.Pixel(64, 48), 0x404040u);
    End("tinted_vertices");
  }
  // White multiplies by one and brings the vertex colours back. The mesh is not locked or
  // committed again, so its colour must not be frozen by the earlier commit.
  mesh->SetColor(0xFFFFFFFF);
  Begin();
  mesh->Render();
  EXPECT_EQ(scene.Pixel(64, 48), 0x8040FFu) << "a new colour shows at the next draw";
  End("tinted_vertices_white");
}

TEST_F(ObjectGLTest, GroupsOutsideTheirDataAreNeitherCompiledNorDrawn) {
  const uint32_t colors[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  // Both paths must refuse the bad records: 0 checks them at the array draw, 1 also covers
  // compiling them into display lists.
  for (uint32_t commit = 0; commit < 2; ++commit) {
    C3DObject* mesh = scene.ScreenQuad(0, 0, 128, 96, colors, 0, 0);
    ASSERT_NE(mesh, nullptr);
    // Record 0 names vertex 4 of 4; a second mesh's record reaches past the index data.
    mesh->Lock();
    // The quad has vertices 0 to 3, so changing its last index to 4 makes the record reach one
    // vertex too far.
    mesh->SetIndex(5, 4);
    mesh->Unlock(commit);
    C3DObject* past = scene.ScreenQuad(0, 0, 128, 96, colors, 0, 0);
    past->Lock();
    // Six indices starting at 3 would end at 9, but the mesh holds six.
    past->SetGroup(0, 0, 4, 3, 6, 2, kPrimitiveTriangleList, kCullNone, -1);
    past->Unlock(commit);
    C3DObject* badId = scene.ScreenQuad(0, 0, 128, 96, colors, 0, 0);
    badId->Lock();
    // Here the data ranges are valid and the last argument, the record's id, is wrong: 3 does not
    // fit a mesh with a single record.
    badId->SetGroup(0, 0, 4, 0, 6, 2, kPrimitiveTriangleList, kCullNone, 3);
    badId->Unlock(commit);
    Begin();
    mesh->Render();
    past->Render();
    badId->Render();
    // RenderGeometry is a separate way to draw the mesh and has to skip the bad record as well.
    mesh->RenderGeometry();
    EXPECT_EQ(scene.Pixel(64, 48), 0x000000u) << "commit " << commit;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    End(("bad_groups_" + std::to_string(commit)).c_str());
    for (C3DObject* object : {mesh, past, badId}) scene.Engine()->DeleteObject(object);
  }
}

TEST_F(ObjectGLTest, DrawingLeavesTextureUnitZeroActiveForDrawingAndArrays) {
  C3DObject* quad = scene.ScreenQuad(0, 0, 32, 32, 0xFFFFFFFF, kRenderTexture0 | kRenderTexture1);
  Begin();
  quad->Render();
  GLint unit = 0;
  // GL keeps separate active units for texture state and for client texture arrays. Both must
  // return to unit 0 after a draw with two texture flags, or later single-texture code would
  // change unit 1.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  EXPECT_EQ(unit, GL_TEXTURE0);
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &unit);
  EXPECT_EQ(unit, GL_TEXTURE0);
  End("units");
}

TEST_F(ObjectGLTest, RecordsAreCompiledUnderTheirOwnNumbersAndDrawnInIdOrder) {
  // With its states applied and no depth flag the mesh draws without a depth test.
  C3DObject* mesh = scene.Engine()->CreateObject(kObjectLayoutScreen, kRenderStates);
  ASSERT_EQ(mesh->Create(2, 8, 12), RESULT_OK);
  mesh->Lock();
  // Record 0 red over the whole screen, record 1 green over the left half; position 0 draws
  // record 1 first, so red ends on top.
  const float boxes[2][4] = {{0, 0, 128, 96}, {0, 0, 64, 96}};
  const uint32_t colors[2] = {0xFFFF0000, 0xFF00FF00};
  for (uint32_t g = 0; g < 2; ++g) {
    const float* box = boxes[g];
    const float corners[4][2] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    for (uint32_t v = 0; v < 4; ++v) {
      mesh->SetVertex(g * 4 + v, corners[v][0], corners[v][1], 0.0f, colors[g], 0, 0, 0, 0, 0, 0);
    }
    // Both records store 0 to 3 although the second record's vertices are 4 to 7: indices count
    // from the record's first vertex.
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i = 0; i < 6; ++i) mesh->SetIndex(g * 6 + i, indices[i]);
    // The last argument is the drawing position, given in reverse here: record 0 gets 1 and record
    // 1 gets 0.
    mesh->SetGroup(g, g * 4, 4, g * 6, 6, 2, kPrimitiveTriangleList, kCullNone, g == 0 ? 1 : 0);
  }
  mesh->Unlock(1);
  Begin();
  mesh->Render();
  // x = 30 lies where both boxes overlap. Without a depth test the later draw wins, so drawing in
  // record order would leave green here.
  EXPECT_EQ(scene.Pixel(30, 40), 0xFF0000u);
  End("id_order");
}

TEST(ObjectIndexGL, SixteenBitIndicesKeepTheirLowBitsAndThirtyTwoBitOnesStayWhole) {
  GLScene scene;
  ASSERT_TRUE(scene.ok);
  C3DObjectIndex* small = scene.Engine()->CreateObjectIndex(0, kIndexSize16);
  C3DObjectIndex* large = scene.Engine()->CreateObjectIndex(0, kIndexSize32);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  ASSERT_EQ(small->Allocate(1, 2), RESULT_OK);
  ASSERT_EQ(large->Allocate(1, 2), RESULT_OK);
  small->Lock();
  // 70000 does not fit in 16 bits and keeps its low part: 70000 - 65536 = 4464.
  small->SetIndex(0, 70000);
  EXPECT_EQ(small->GetIndex(0), 4464u);
  // Two indices were allocated, so 2 is the first position past the end and gives kNoIndex instead
  // of reading beyond the buffer.
  EXPECT_EQ(small->GetIndex(2), kNoIndex);
  large->SetIndex(1, 70000);
  EXPECT_EQ(large->GetIndex(1), 70000u);
  uint8_t size = 0;
  EXPECT_NE(small->GetIndexBuffer(&size), nullptr);
  EXPECT_EQ(size, 2);
  // Release drops the index data but not the object: calling it again is harmless, the buffer
  // reads as null, and the engine can still delete the object afterwards.
  EXPECT_EQ(small->Release(), RESULT_OK);
  EXPECT_EQ(small->Release(), RESULT_OK) << "a second release finds nothing";
  EXPECT_EQ(small->GetIndexBuffer(&size), nullptr);
  EXPECT_EQ(scene.Engine()->DeleteObjectIndex(small), RESULT_OK);
  EXPECT_EQ(scene.Engine()->DeleteObjectIndex(large), RESULT_OK);
}

}  // namespace
