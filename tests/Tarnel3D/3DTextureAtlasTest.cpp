// The texture atlas: the pages' free rectangles, and whole atlases over meshes whose group
// textures are pictures made by ImageMagick.
#include "Tarnel3D/3DTextureAtlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "3DObjectTestWorld.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DTextureRaw.h"
#include "TarnelUtils/UtilsString.h"
#include "support/ExternalTool.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

// Declared outside the unnamed namespace so that argument-dependent lookup finds it when
// std::vector compares its elements.
bool operator==(const AtlasRect& a, const AtlasRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

namespace {

// Returns the page's free rectangles in list order, cut to the count that GetFreeRects reports.
// The order matters because Place takes the first one that fits.
std::vector<AtlasRect> FreeRects(const CTextureAtlasPages& pages, uint32_t page) {
  std::vector<AtlasRect> rects(16);
  rects.resize(pages.GetFreeRects(page, rects.data(), 16));
  return rects;
}

struct Placed {
  uint32_t page, x, y;
};

// A failed Place is reported but does not stop the test; the position then keeps its zeros unless
// the call wrote to it.
Placed Place(CTextureAtlasPages& pages, uint32_t width, uint32_t height) {
  Placed placed{};
  EXPECT_EQ(pages.Place(width, height, &placed.page, &placed.x, &placed.y), RESULT_OK);
  return placed;
}

TEST(AtlasPages, SplitsLeaveTheFreeRectanglesInTheirOrder) {
  {
    CTextureAtlasPages pages(256, 256);
    ASSERT_EQ(pages.Start(), RESULT_OK);
    // The item sits at (0, 0) with a gap of 2 after it. To the right remain 256 - 102 = 154
    // columns, as high as the item; below remain 256 - 62 = 194 rows over the full width.
    const Placed placed = Place(pages, 100, 60);  // wide split
    EXPECT_EQ(placed.page, 0u);
    EXPECT_EQ(FreeRects(pages, 0), (std::vector<AtlasRect>{{102, 0, 154, 60}, {0, 62, 256, 194}}));
  }
  {
    CTextureAtlasPages pages(256, 256);
    ASSERT_EQ(pages.Start(), RESULT_OK);
    // In a tall split the right-hand strip takes the full page height, 154 x 256, and the space
    // below the item, 256 - 202 = 54 rows, comes first in the list.
    Place(pages, 100, 200);  // tall split
    EXPECT_EQ(FreeRects(pages, 0), (std::vector<AtlasRect>{{2, 202, 100, 54}, {102, 0, 154, 256}}));
  }
  {
    CTextureAtlasPages pages(256, 256);
    ASSERT_EQ(pages.Start(), RESULT_OK);
    // Fills page 0 completely, so the next item has to open a page.
    Place(pages, 256, 256);
    EXPECT_TRUE(FreeRects(pages, 0).empty());
    // Without gaps the right strip is 256 - 100 = 156 wide and starts directly at x 100, and the
    // space below gets the full width: 256 - 200 = 56 rows.
    const Placed second = Place(pages, 100, 200);  // opens a page, tall split without gaps
    EXPECT_EQ(second.page, 1u);
    EXPECT_EQ(second.x, 0u);
    EXPECT_EQ(FreeRects(pages, 1), (std::vector<AtlasRect>{{100, 0, 156, 200}, {0, 200, 256, 56}}));
    // Page 1 offers 156 x 200 and 256 x 56: the first is too narrow for 200 x 100 and the second
    // too low.
    const Placed third = Place(pages, 200, 100);  // fits neither: opens a page, wide split
    EXPECT_EQ(third.page, 2u);
    EXPECT_EQ(FreeRects(pages, 2), (std::vector<AtlasRect>{{202, 0, 54, 100}, {0, 102, 256, 154}}));
    // The first free rectangle that holds it, page by page, head first.
    const Placed fourth = Place(pages, 150, 50);
    EXPECT_EQ(fourth.page, 1u);
    EXPECT_EQ(fourth.x, 100u);
    // Larger than the maximum: a page of its own.
    const Placed huge = Place(pages, 300, 20);
    EXPECT_EQ(huge.page, 3u);
    EXPECT_TRUE(FreeRects(pages, 3).empty());
  }
}

TEST(AtlasPages, PageSidesRoundUpToPowersOfTwo) {
  EXPECT_EQ(AtlasPageSide(130), 256u);
  EXPECT_EQ(AtlasPageSide(64), 64u);
  // Zero is a case apart: it gives 2, while 1 is already a power of two and stays.
  EXPECT_EQ(AtlasPageSide(0), 2u);
  EXPECT_EQ(AtlasPageSide(1), 1u);
  // The next power of two is 65536, one more than 16 bits can hold, and 0 reports that.
  EXPECT_EQ(AtlasPageSide(40000), 0u);  // a page side beyond 16 bits
}

class AtlasTest : public test::MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    // Lets loaded textures take their real picture sizes, which the atlas arithmetic below depends
    // on.
    test::Script().texturesDecode = true;
    data = test::ToUtf16(folder.path() + "/");
    ASSERT_TRUE(StringCopy(Data().dataPath, kWorldTextUnits, data.c_str()));
    // With the temporary folder as data folder, texture names come out relative to it, such as
    // "atlas0.png", and that is what TextureName is compared with.
    Data().dataPathLength = static_cast<int32_t>(data.size());
    // The side of 100 is not a power of two, so it shows where a region's size and its page's size
    // differ.
    for (int side : {64, 100, 128}) {
      const std::string name = "t" + std::to_string(side) + ".png";
      ASSERT_TRUE(test::RunTool("convert", {"-size", std::to_string(side) + "x" + std::to_string(side),
                                            "plasma:", "-seed", "3", "-depth", "8", folder.File(name)}));
    }
  }

  // A mesh of triangle lists, group g textured with textures[g] (none for an empty name).
  test::RecordingObject* TexturedMesh(const std::vector<C3DVector3>& uvs, const std::vector<test::GroupSpec>& groups,
                                      const std::vector<std::string>& textures) {
    // The vectors are handed over as vertex positions; the tests rely on BuildMesh also using
    // their x and y as texture coordinates.
    test::RecordingObject* mesh = BuildMesh(uvs, groups);
    for (uint32_t g = 0; g < textures.size(); ++g) {
      if (textures[g].empty()) continue;
      EXPECT_EQ(mesh->LoadOneTextureFromFile(kTextureShareable, 0, (data + test::ToUtf16(textures[g])).c_str(),
                                             static_cast<int32_t>(g), 0),
                RESULT_OK);
    }
    return mesh;
  }

  // Flattens the coordinates to two floats a vertex: vertex v has its u at 2v and its v at 2v + 1.
  // The mesh is locked while they are read.
  static std::vector<float> UVs(C3DObject* mesh) {
    std::vector<float> out;
    mesh->Lock();
    for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v) {
      C3DVector2 uv;
      mesh->GetVertexUV(&uv, v);
      out.push_back(uv.x);
      out.push_back(uv.y);
    }
    mesh->Unlock(0);
    return out;
  }

  // Gives an empty string both for an empty slot and for a texture without a name.
  static std::u16string TextureName(C3DObject* mesh, uint32_t group) {
    C3DTexture* texture = mesh->GetGroupTexture(group, 0);
    return texture != nullptr && texture->GetName() != nullptr ? texture->GetName() : u"";
  }

  std::u16string Folder() const { return data; }

  test::TempFolder folder;
  std::u16string data;
};

// Four corners of the UV square (0, 0)-(s, t).
std::vector<C3DVector3> Square(float s, float t) { return {{0, 0, 0}, {s, 0, 0}, {0, t, 0}, {s, t, 0}}; }

TEST_F(AtlasTest, GroupsSharingARegionRemapOntoOnePlacementAndSharedVerticesMoveOnce) {
  // Two groups over one 64 x 64 texture, each a quad of two triangles sharing two vertices.
  std::vector<C3DVector3> uvs = Square(0.5f, 0.5f);
  // Vertices 4 to 7 repeat the first quad; the second group reaches them through its base vertex
  // of 4.
  for (const C3DVector3& uv : Square(0.5f, 0.5f)) uvs.push_back(uv);
  test::RecordingObject* mesh =
      TexturedMesh(uvs, {{{0, 1, 2, 1, 3, 2}}, {{0, 1, 2, 1, 3, 2}, kPrimitiveTriangleList, 4}}, {"t64.png", "t64.png"});
  ASSERT_EQ(mesh->MakeTextureAtlas(Folder().c_str(), u"atlas%d.png", nullptr, 256, 256), RESULT_OK);
  // One 32 x 32 region on one 32 x 32 page.
  EXPECT_TRUE(std::filesystem::exists(folder.File("atlas0.png")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("atlas1.png")));
  EXPECT_EQ(TextureName(mesh, 0), u"atlas0.png");
  EXPECT_EQ(mesh->GetGroupTexture(1, 0), mesh->GetGroupTexture(0, 0));
  EXPECT_EQ(mesh->GetGroupTexture(0, 0)->GetWidth(), 32);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0)->GetKey(), 82u);
  // The region is 0.5 * 64 = 32 pixels wide on a page of 32, so 0.5 becomes 32 / 32 = 1. Vertices
  // 1 and 2 belong to both triangles of a quad; moving them once per triangle would carry them on
  // from 1 to 2.
  const std::vector<float> page = {0, 0, 1, 0, 0, 1, 1, 1};
  std::vector<float> expected = page;
  expected.insert(expected.end(), page.begin(), page.end());
  EXPECT_EQ(UVs(mesh), expected);
  ExpectBalanced(mesh);

  // The page holds the region as ImageMagick cuts it from the texture, top row first.
  ASSERT_TRUE(test::RunTool("convert", {folder.File("t64.png"), "-crop", "32x32+0+0", "-alpha", "on", "-depth", "8",
                                        "rgba:" + folder.File("crop.rgba")}));
  ASSERT_TRUE(test::RunTool("convert", {folder.File("atlas0.png"), "-depth", "8", "rgba:" + folder.File("page.rgba")}));
  // Raw RGBA output has no header, so whole files can be compared: equal bytes mean equal size,
  // row order and pixels.
  EXPECT_EQ(test::ReadFileBytes(folder.File("page.rgba")), test::ReadFileBytes(folder.File("crop.rgba")));
}

TEST_F(AtlasTest, ItemsArePlacedTallestFirstAndTheLaterGroupFirstAmongEqualHeights) {
  // Heights 40, 64, 64: groups 0 and 1 use 64 x 40 and 64 x 64 of a 128 x 128 texture, group 2
  // the whole of a 64 x 64 one.
  std::vector<C3DVector3> uvs = Square(0.5f, 0.3125f);
  // Square(0.5, 0.3125) on 128 pixels gives group 0 its 64 x 40, the lowest of the three, so it is
  // placed last although it comes first in the mesh.
  for (const C3DVector3& uv : Square(0.5f, 0.5f)) uvs.push_back(uv);
  for (const C3DVector3& uv : Square(1, 1)) uvs.push_back(uv);
  test::RecordingObject* mesh = TexturedMesh(uvs,
                                             {{{0, 1, 2, 1, 3, 2}},
                                              {{0, 1, 2, 1, 3, 2}, kPrimitiveTriangleList, 4},
                                              {{0, 1, 2, 1, 3, 2}, kPrimitiveTriangleList, 8}},
                                             {"t128.png", "t128.png", "t64.png"});
  ASSERT_EQ(mesh->MakeTextureAtlas(Folder().c_str(), u"p%d.png", nullptr, 256, 256), RESULT_OK);
  // Group 2 at (0, 0), group 1 right of it at (66, 0), group 0 at (132, 0); extents 196 x 64
  // make one 256 x 64 page.
  for (uint32_t g = 0; g < 3; ++g) EXPECT_EQ(TextureName(mesh, g), u"p0.png");
  // The last item ends at 132 + 64 = 196, which rounds up to 256; the height of 64 is already a
  // power of two.
  EXPECT_EQ(mesh->GetGroupTexture(0, 0)->GetWidth(), 256);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0)->GetHeight(), 64);
  const std::vector<float> got = UVs(mesh);
  // Vertex 3 starts at float 6. Its pixel in the old texture, 0.5 * 128 = 64, is shifted by the
  // placement's 132 and divided by the page width: 196 / 256 = 0.765625.
  EXPECT_FLOAT_EQ(got[3 * 2], (64.0f + 132) / 256);  // group 0's corner (0.5, 0.3125)
  EXPECT_FLOAT_EQ(got[3 * 2 + 1], 40.0f / 64);
  EXPECT_FLOAT_EQ(got[7 * 2], (64.0f + 66) / 256);  // group 1's corner (0.5, 0.5)
  EXPECT_FLOAT_EQ(got[7 * 2 + 1], 1.0f);
  EXPECT_FLOAT_EQ(got[8 * 2], 0.0f);  // group 2's corners (0, 0) and (1, 1)
  EXPECT_FLOAT_EQ(got[11 * 2], 64.0f / 256);
  EXPECT_FLOAT_EQ(got[11 * 2 + 1], 1.0f);
}

TEST_F(AtlasTest, AGroupUsingTheMiddleOfATextureTakesItsPixelRectangle) {
  // UVs (0.25, 0)-(0.75, 1) on 100 x 100: x0 25, w 50, fx 0, onto a 64 x 128 page.
  test::RecordingObject* mesh = TexturedMesh({{0.25f, 0, 0}, {0.75f, 0, 0}, {0.25f, 1, 0}}, {{{0, 1, 2}}}, {"t100.png"});
  ASSERT_EQ(mesh->MakeTextureAtlas(Folder().c_str(), u"mid%d.png", nullptr, 256, 256), RESULT_OK);
  // The region's left edge, pixel 25, moves to 0 and its right edge to 50. Dividing by the page
  // sides, 64 and 128, rather than by the region's own size keeps the coordinates off the unused
  // margin.
  EXPECT_EQ(UVs(mesh), (std::vector<float>{0, 0, 50.0f / 64, 0, 0, 100.0f / 128}));
  C3DTextureRaw page(&Data());
  ASSERT_EQ(page.LoadFromFile((Folder() + u"mid0.png").c_str()), RESULT_OK);
  C3DTextureRaw source(&Data());
  ASSERT_EQ(source.LoadFromFile((Folder() + u"t100.png").c_str()), RESULT_OK);
  // The top-left page pixel is the source's pixel (25, 0) counted from the top.
  EXPECT_EQ(page.GetPixels()[(127 * 64) * 4], source.GetPixels()[(99 * 100 + 25) * 3]);
  // The source has no alpha, so the page must fill it in as opaque.
  EXPECT_EQ(page.GetPixels()[(127 * 64) * 4 + 3], 255);
  page.Release();
  source.Release();
}

TEST_F(AtlasTest, NothingChangesWithoutGainOrWhenAPictureFails) {
  const std::vector<C3DVector3> full = Square(1, 1);
  struct Case {
    const char* what;
    const char16_t* format;
    std::vector<std::string> textures;
    TResult result;
    // Runs once the mesh has its textures: the picture is broken on disk after it was loaded, and
    // the failure shows that the atlas decodes the file again.
    std::function<void()> before;
  } cases[] = {
      {"no gain", u"g%d.png", {"t64.png"}, RESULT_OK, [] {}},
      {"no %d in the pattern", u"page.png", {"t64.png"}, RESULT_FAILED, [] {}},
      {"a source that cannot be decoded", u"g%d.png", {"t128.png"}, RESULT_FAILED,
       [this] { test::WriteFileBytes(folder.File("t128.png"), "broken"); }},
      {"a page that cannot be written", u"missing/g%d.png", {"t100.png"}, RESULT_FAILED, [] {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::RecordingObject* mesh = TexturedMesh(full, {{{0, 1, 2, 1, 3, 2}}}, c.textures);
    C3DTexture* texture = mesh->GetGroupTexture(0, 0);
    // The last two make the pages smaller: a quarter of the texture.
    if (c.textures[0] != "t64.png") {
      // At full size the 128 picture would need a 128 x 128 page and end as another case without
      // gain, never reaching the failure it is meant to test.
      mesh->Lock();
      for (uint32_t v = 0; v < 4; ++v) mesh->SetVertexUV(v, full[v].x / 4, full[v].y / 4);
      mesh->Unlock(0);
    }
    const std::vector<float> before = UVs(mesh);
    c.before();
    // The pattern without %d fails even though its texture offers no gain either, so the pattern
    // is checked before the gain.
    EXPECT_EQ(mesh->MakeTextureAtlas(Folder().c_str(), c.format, nullptr, 256, 256), c.result);
    EXPECT_EQ(mesh->GetGroupTexture(0, 0), texture);
    EXPECT_EQ(UVs(mesh), before);
    // The cases share one folder, so a page left behind by one of them would also show up in those
    // that follow.
    EXPECT_FALSE(std::filesystem::exists(folder.File("g0.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("page.png")));
  }
}

TEST_F(AtlasTest, ThePatternsFirstNumberIsThePageAndTheRestIsKeptAsItIs) {
  test::RecordingObject* mesh = TexturedMesh(Square(0.25f, 0.25f), {{{0, 1, 2}}}, {"t64.png"});
  // The pattern must not go through a printf-style call as it stands: %s and the second %d would
  // ask for arguments that nobody passes.
  ASSERT_EQ(mesh->MakeTextureAtlas(Folder().c_str(), u"a%d_%s%d.png", nullptr, 256, 256), RESULT_OK);
  EXPECT_TRUE(std::filesystem::exists(folder.File("a0_%s%d.png")));
  EXPECT_EQ(TextureName(mesh, 0), u"a0_%s%d.png");
}

TEST_F(AtlasTest, ExcludedAndUntexturedGroupsStayAsTheyAre) {
  std::vector<C3DVector3> uvs = Square(0.5f, 0.5f);
  for (const C3DVector3& uv : Square(0.5f, 0.5f)) uvs.push_back(uv);
  for (const C3DVector3& uv : Square(0.5f, 0.5f)) uvs.push_back(uv);
  test::RecordingObject* mesh = TexturedMesh(uvs,
                                             {{{0, 1, 2, 1, 3, 2}},
                                              {{0, 1, 2, 1, 3, 2}, kPrimitiveTriangleList, 4},
                                              {{0, 1, 2, 1, 3, 2}, kPrimitiveTriangleList, 8}},
                                             {"t64.png", "t128.png", ""});
  // Each group has a row of seven numbers. Setting the last one in group 1's row is enough to keep
  // that group out of the atlas.
  uint32_t exclusions[3 * 7] = {};
  exclusions[1 * 7 + 6] = 1;
  const std::vector<float> before = UVs(mesh);
  C3DTexture* excluded = mesh->GetGroupTexture(1, 0);
  ASSERT_EQ(mesh->MakeTextureAtlas(Folder().c_str(), u"x%d.png", exclusions, 256, 256), RESULT_OK);
  EXPECT_EQ(TextureName(mesh, 0), u"x0.png");
  EXPECT_EQ(mesh->GetGroupTexture(1, 0), excluded);
  EXPECT_EQ(mesh->GetGroupTexture(2, 0), nullptr);
  const std::vector<float> after = UVs(mesh);
  // Group 0 owns vertices 0 to 3, which are the first eight floats; from float 8 on, everything
  // belongs to the excluded and the untextured group.
  EXPECT_EQ(std::vector<float>(after.begin() + 8, after.end()), std::vector<float>(before.begin() + 8, before.end()));
  EXPECT_NE(std::vector<float>(after.begin(), after.begin() + 8), std::vector<float>(before.begin(), before.begin() + 8));
}

TEST_F(AtlasTest, AGroupWhosePageCannotBeLoadedKeepsItsTextureAndCoordinates) {
  test::RecordingObject* mesh = TexturedMesh(Square(0.5f, 0.5f), {{{0, 1, 2, 1, 3, 2}}}, {"t64.png"});
  C3DTexture* texture = mesh->GetGroupTexture(0, 0);
  const std::vector<float> before = UVs(mesh);
  // Set after the mesh has loaded its own texture, so that the page is the load that fails.
  test::Script().textureLoad = RESULT_FAILED;  // the page's device texture cannot be made
  EXPECT_EQ(mesh->MakeTextureAtlas(Folder().c_str(), u"f%d.png", nullptr, 256, 256), RESULT_FAILED);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), texture);
  // Texture and coordinates have to change together: coordinates meant for the page would pick the
  // wrong part of the old texture.
  EXPECT_EQ(UVs(mesh), before);
  ExpectBalanced(mesh);
}

TEST_F(AtlasTest, MergingWithAFolderDecodesTheTexturesAgainFromIt) {
  test::RecordingObject* sources[] = {TexturedMesh(Square(1, 1), {{{0, 1, 2}}}, {"t64.png"}),
                                      TexturedMesh(Square(1, 1), {{{0, 1, 2}}}, {"t100.png"})};
  std::filesystem::create_directory(folder.File("copy"));
  // Just t64.png is copied, which makes the second source's texture the one that cannot be found.
  std::filesystem::copy_file(folder.File("t64.png"), folder.File("copy/t64.png"));
  test::RecordingObject* merged = NewMesh();
  // t100.png is not in the folder: its group stays without a texture, the other loads.
  EXPECT_EQ(merged->MakeFromObjects(reinterpret_cast<C3DObject* const*>(sources), 2, (Folder() + u"copy/").c_str()),
            RESULT_FAILED);
  // The merge reports failure for the missing picture but still builds both groups.
  ASSERT_EQ(merged->GetGroupCount(), 2u);
  C3DTexture* copy = merged->GetGroupTexture(0, 0);
  ASSERT_NE(copy, nullptr);
  // A different pointer shows that the picture was loaded from the given folder instead of being
  // shared with the source mesh.
  EXPECT_NE(copy, sources[0]->GetGroupTexture(0, 0));
  EXPECT_EQ(TextureName(merged, 0), u"copy/t64.png");
  EXPECT_EQ(copy->GetWidth(), 64);
  EXPECT_EQ(merged->GetGroupTexture(1, 0), nullptr);
}

TEST_F(AtlasTest, SavingAMeshsTexturesIsRefused) {
  test::RecordingObject* mesh = TexturedMesh(Square(1, 1), {{{0, 1, 2}}}, {"t64.png"});
  // The mesh does have a texture in its slot, so the refusal is not down to an empty one.
  EXPECT_EQ(mesh->SaveTextureToFile((Folder() + u"saved.png").c_str()), RESULT_FAILED);
  EXPECT_FALSE(std::filesystem::exists(folder.File("saved.png")));
}

}  // namespace
