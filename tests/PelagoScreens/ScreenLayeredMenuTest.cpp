// The menu scene: its description additions, its load with the scene texture shift and the fit
// to the window's width, and its drawing by zoom, slide and parallax offset.
#include <cmath>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectModifierPosition.h"
#include "Tarnel3D/3DObjectModifierVertexPosition.h"
#include "Tarnel3D/3DTexture.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsString.h"
#include "support/ExternalTool.h"
#include "support/RecordingObject.h"
#include "support/RecordingScript.h"

namespace {

using test::FileElement;
using test::Quad;

// A moving entry as the tests spell it. The zero defaults let a case name just the element, as {2}
// does, and get an entry that is neither hidden nor fitted and has no zoom and no slide.
struct Moving {
  uint32_t element;
  uint8_t hidden = 0;
  uint8_t fitted = 0;
  float zoom = 0.0f;
  float slideX = 0.0f;
  float slideY = 0.0f;
};

// The layered description, then the moving and the still entries.
std::string MenuBytes(const test::Description& description, const std::vector<Moving>& moving,
                      const std::vector<uint32_t>& still) {
  test::ModelBytes bytes;
  bytes.Raw(test::DescriptionBytes(description)).U32(static_cast<uint32_t>(moving.size()));
  // A moving record takes 20 bytes: the element (4), the two flags with two filler bytes (4) and
  // three floats (12). The wrapping count in the damaged cases is built on this size.
  for (const Moving& m : moving) {
    // The two bytes after the flags are not used: distinct values show them ignored.
    bytes.U32(m.element).Raw(std::string{static_cast<char>(m.hidden), static_cast<char>(m.fitted), 'x', 'y'});
    bytes.F32(m.zoom).F32(m.slideX).F32(m.slideY);
  }
  bytes.U32(static_cast<uint32_t>(still.size()));
  // A still record takes 56 bytes, the element and 52 bytes of filler. A reader with the wrong
  // record length would take the filler for an element index, and 0x7F7F7F7F lies far past the
  // elements.
  for (uint32_t element : still) bytes.U32(element).Raw(std::string(52, '\x7F'));
  return bytes.str();
}

// The bounds are left, top, right and bottom. The loop reads four of them unchecked, so a caller
// that passes its own list must give at least four.
FileElement At(float x, float y, std::vector<float> bounds = {0, 0, 0, 0}) {
  FileElement element;
  element.position[0] = x;
  element.position[1] = y;
  for (int i = 0; i < 4; ++i) element.bounds[i] = bounds[i];
  return element;
}

class MenuSceneTest : public test::ScreensFixture {
 protected:
  // The base fixture goes first because the menu works on its data. Layout factors of 1 and a 1024
  // wide window give a scale of 1, so a test that leaves them alone can compare with plain file
  // coordinates. The prefix has to match the names that Files() puts in the archive.
  void SetUp() override {
    ScreensFixture::SetUp();
    StringCopy(game.RawPrefix, kGamePathUnits, u"_raw.full.Win32/");
    game.LayoutFactor[0] = game.LayoutFactor[1] = 1.0f;
    Data().virtualWidth = 1024;
    Data().virtualHeight = 768;
    ASSERT_EQ(menu.Create(), RESULT_OK);
  }
  // The menu was built on the fixture's data, so it lets go of its objects before the fixture is
  // torn down.
  void TearDown() override {
    menu.Release();
    ScreensFixture::TearDown();
  }

  // The result is handed back instead of being checked here, so the same helper serves good and
  // damaged bytes. A failure to open the stream still counts against the test.
  TResult Read(const std::string& bytes) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    const TResult result = menu.ReadReleaseData(&stream);
    stream.Close();
    return result;
  }
  // The scene's three files in the archive, each left out when its bytes are empty.
  void Files(const std::vector<Quad>& quads, const std::string& animations = "", bool model = true,
             bool collision = true) {
    // The drawn mesh and the collision mesh get the same quads, so their group counts must agree
    // after a load. A test that needs more files has to fill extraEntries before it calls this.
    std::vector<std::pair<std::string, std::string>> entries;
    if (model) entries.push_back({"_raw.full.Win32/_menu_0.obj.3dx", test::QuadModelBytes(quads)});
    if (collision) entries.push_back({"_raw.full.Win32/_menu_0.col.3dx", test::QuadModelBytes(quads)});
    if (!animations.empty()) entries.push_back({"_raw.full.Win32/_menu_0.ani.3dx", animations});
    for (const auto& [name, bytes] : extraEntries) entries.push_back({name, bytes});
    OpenArchive(entries);
  }
  void Describe(const std::vector<FileElement>& elements, const std::vector<Moving>& moving,
                const std::vector<uint32_t>& still = {}) {
    // The description has no stages. A failed ASSERT leaves just this helper, not the calling
    // test, which then goes on with whatever the menu holds.
    test::Description description;
    description.elements = elements;
    ASSERT_EQ(Read(MenuBytes(description, moving, still)), RESULT_OK);
  }
  C3DVector3 Vertex(uint32_t v) {
    C3DVector3 p;
    // Positions are read between Lock and Unlock because the recording mesh counts accesses made
    // outside a lock. A quad has four vertices, so vertex v belongs to quad v / 4.
    menu.m_pModel->Lock();
    menu.m_pModel->GetVertexPosition(&p, v);
    menu.m_pModel->Unlock(0);
    return p;
  }
  // The groups drawn, in drawing order; the recording mesh keeps the last one's matrix.
  std::vector<uint32_t> Draw(void (*render)(CScreenLayeredMenu&)) {
    std::vector<uint32_t> groups;
    // The calls noted so far are thrown away first, so that loading or an earlier drawing cannot
    // add groups. The parameter is a plain function pointer, which means the lambdas passed in may
    // not capture anything.
    test::TakeCalls();
    render(menu);
    for (const std::string& call : test::TakeCalls()) {
      // "Object.RenderGroup(" is 19 characters long, so the group number starts at index 19, and
      // stoul stops at the closing bracket.
      if (call.rfind("Object.RenderGroup(", 0) == 0) groups.push_back(static_cast<uint32_t>(std::stoul(call.substr(19))));
    }
    return groups;
  }
  // This is a reference into the mesh, not a copy: the next drawing changes what it shows. Compare
  // the values before drawing again.
  const C3DMatrix& LastMatrix() { return static_cast<test::RecordingObject*>(menu.m_pModel)->drawnMatrix; }

  std::vector<std::pair<std::string, std::string>> extraEntries;
  CScreenLayeredMenu menu{&Data(), 0};
};

TEST_F(MenuSceneTest, ReadsItsEntriesAfterTheLayeredDescription) {
  EXPECT_EQ(menu.m_TypeCode, 0x8001u);
  EXPECT_EQ(menu.m_Scale[0], 1.0f);
  EXPECT_EQ(menu.m_StoredParallax[0], 0.0f);
  test::Description description;
  description.elements = {At(1, 2), At(3, 4), At(5, 6)};
  description.stages = {std::nullopt};  // a stage without entries is no fault
  // The two moving entries set opposite flags, 1/0 and 0/1, so a reader that swapped the two bytes
  // would fail on both. They also name the elements out of order, which shows that the list keeps
  // the file's order.
  ASSERT_EQ(Read(MenuBytes(description, {{2, 1, 0, 0.35f, 28.0f, 3.0f}, {0, 0, 1, 0.0f, -4.0f, 5.5f}}, {1})),
            RESULT_OK);
  ASSERT_EQ(menu.m_MovingCount, 2u);
  const MenuSceneEntry& a = menu.m_pMoving[0];
  EXPECT_EQ(a.element, 2u);
  EXPECT_EQ(a.hidden, 1);
  EXPECT_EQ(a.fitted, 0);
  EXPECT_EQ(a.zoom, 0.35f);
  EXPECT_EQ(a.slideX, 28.0f);
  EXPECT_EQ(a.slideY, 3.0f);
  const MenuSceneEntry& b = menu.m_pMoving[1];
  EXPECT_EQ(b.element, 0u);
  EXPECT_EQ(b.hidden, 0);
  EXPECT_EQ(b.fitted, 1);
  EXPECT_EQ(b.slideX, -4.0f);
  EXPECT_EQ(b.slideY, 5.5f);
  ASSERT_EQ(menu.m_StillCount, 1u);
  EXPECT_EQ(menu.m_pStill[0].element, 1u);
  EXPECT_EQ(menu.GetStage(0), nullptr);
}

// Damage comes in two forms: bytes cut short, and whole descriptions with a count or an index that
// does not fit. Both must leave null lists with zero counts, since a count that outlived its list
// would send later loops through a null pointer.
TEST_F(MenuSceneTest, DamagedDescriptionsFailAndLeaveNoEntries) {
  test::Description description;
  description.elements = {At(0, 0), At(0, 0)};
  const std::string good = MenuBytes(description, {{1, 0, 1, 0.5f, 1, 1}}, {0, 1});
  const std::string layered = test::DescriptionBytes(description);
  // The cuts start where the layered part ends, so that part is whole each time and the menu's own
  // lists must notice the loss. They take 4 + 20 + 4 + 2 x 56 = 140 bytes, giving 140 cuts. Many
  // fall after the moving list was complete, and it must be dropped too.
  for (size_t size = layered.size(); size < good.size(); ++size) {
    EXPECT_EQ(Read(good.substr(0, size)), RESULT_FAILED) << size;
    EXPECT_EQ(menu.m_pMoving, nullptr);
    EXPECT_EQ(menu.m_MovingCount, 0u);
    EXPECT_EQ(menu.m_StillCount, 0u);
  }
  test::Description staged = description;
  // Two entries in a stage are refused, while the stage with no entry list in the test above is
  // accepted.
  staged.stages = {std::vector<test::FileEntry>(2)};
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      // 0x0CCCCCCD x 20 wraps to 4 in 32 bits.
      {"moving count past the bytes left", test::ModelBytes().Raw(layered).U32(0x0CCCCCCDu).str()},
      // 0x04924925 x 56 wraps to 24.
      {"still count past the bytes left", test::ModelBytes().Raw(layered).U32(0).U32(0x04924925u).str()},
      {"moving entry past the elements", MenuBytes(description, {{2}}, {})},
      {"still entry past the elements", MenuBytes(description, {{1}}, {2})},
      {"entries of a stage the scene has no record of", MenuBytes(staged, {}, {})},
  };
  // One menu goes through the cases and then reads good bytes, so a failed read must also leave it
  // fit for another one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.bytes), RESULT_FAILED);
    EXPECT_EQ(menu.m_pMoving, nullptr);
    EXPECT_EQ(menu.m_pStill, nullptr);
    EXPECT_EQ(menu.m_MovingCount + menu.m_StillCount, 0u);
  }
  EXPECT_EQ(Read(good), RESULT_OK);
}

TEST_F(MenuSceneTest, AFailedLoadLeavesNothingLoadedAndTheShiftAtZero) {
  const std::vector<Quad> quads = {{0, 0, 10, 10, ""}, {20, 0, 30, 10, ""}};
  // The rule is that an animation file must list as many elements as the description. A file that
  // is absent altogether is accepted.
  const std::string mismatched = test::AnimationBytes({{{}}});  // one element, the scene has two
  struct Case {
    const char* name;
    bool model, collision;
    std::string animations;
    int32_t modelKind;
    TResult result;
  } cases[] = {
      {"all there", true, true, test::AnimationBytes({{{}, {}}}), 2, RESULT_OK},
      {"no animations: none to play", true, true, "", 2, RESULT_OK},
      {"no model", false, true, "", 2, RESULT_FAILED},
      {"no collision mesh", true, false, "", 2, RESULT_FAILED},
      {"animations of another element count", true, true, mismatched, 2, RESULT_FAILED},
      {"a model kind that names no source", true, true, "", 3, RESULT_FAILED},
  };
  // The description is read once, ahead of the loop. Loading and unloading the model must leave
  // the elements and entries in place for the next case.
  Describe({At(0, 0), At(0, 0)}, {{0}, {1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files(quads, c.animations, c.model, c.collision);
    world.m_sourceSelector = test::Selector(2, c.modelKind);
    // A shift of 2 is set so that the 0 expected after the load means it was put back, on success
    // and on failure alike. A shift left behind would shrink textures loaded later by other code.
    game.TextureShift[0] = 2;
    EXPECT_EQ(menu.LoadReleaseModel(), c.result);
    EXPECT_EQ(Data().downscaleShift, 0);
    const bool loaded = Succeeded(c.result);
    EXPECT_EQ(menu.m_Loaded, loaded ? 1 : 0);
    EXPECT_EQ(menu.m_pModel->GetGroupCount(), loaded ? 2u : 0u);
    EXPECT_EQ(menu.m_pCollision->GetGroupCount(), loaded ? 2u : 0u);
    // A loaded scene may have a null animation table, so code that plays animations has to test
    // for it apart from m_Loaded.
    EXPECT_EQ(menu.m_ppAnimations != nullptr, loaded && !c.animations.empty());
    // Unloading also runs after the failed loads and has to cope with a scene that holds nothing.
    menu.UnloadReleaseModel();
    EXPECT_EQ(menu.m_Loaded, 0);
    EXPECT_EQ(menu.m_pModel->GetGroupCount(), 0u);
    EXPECT_EQ(menu.m_pCollision->GetGroupCount(), 0u);
    EXPECT_EQ(menu.m_ppAnimations, nullptr);
  }
}

TEST_F(MenuSceneTest, TexturesLoadAtTheSceneShift) {
  // The texture has to be really decoded here, because its width is what proves the shift. The
  // image is made by the external convert program, so the test stops if that cannot run.
  test::Script().texturesDecode = true;
  Data().maxTextureWidth = Data().maxTextureHeight = 1024;
  ASSERT_TRUE(test::RunTool("convert", {"-size", "8x8", "xc:#336699", folder.File("sky.png")}));
  extraEntries = {{"sky.png", test::ReadFileBytes(folder.File("sky.png"))}};
  Files({{0, 0, 10, 10, "sky.png"}});
  Describe({At(0, 0)}, {{0}});
  game.TextureShift[0] = 1;
  game.TextureShift[1] = 2;  // the font's shift is not the scene's
  ASSERT_EQ(menu.LoadReleaseModel(), RESULT_OK);
  C3DTexture* texture = menu.m_pModel->GetGroupTexture(0, 0);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetDownscaleShift(), 1);
  // 8 pixels shifted right by 1 leave 4. The font's shift of 2 would have left 2.
  EXPECT_EQ(texture->GetWidth(), 4);
  EXPECT_EQ(Data().downscaleShift, 0);
}

TEST_F(MenuSceneTest, TheScaleFollowsTheSmallerLayoutFactor) {
  struct Case {
    float x, y;
    uint16_t window;
    float sx, sz;
  } cases[] = {
      {1.0f, 1.0f, 1024, 1.0f, 1.0f},
      {0.78125f, 0.5f, 800, 0.78125f, 1.0f},
      // Sizes follow y; positions are squeezed into the window's width.
      {0.5f, 0.8f, 512, 0.8f, 512.0f / (1024.0f * 0.8f)},
  };
  Files({{0, 0, 10, 10, ""}});
  Describe({At(0, 0)}, {{0}});
  for (const Case& c : cases) {
    game.LayoutFactor[0] = c.x;
    game.LayoutFactor[1] = c.y;
    Data().virtualWidth = c.window;
    ASSERT_EQ(menu.LoadReleaseModel(), RESULT_OK);
    EXPECT_EQ(menu.m_Scale[0], c.sx);
    EXPECT_EQ(menu.m_Scale[1], c.sx);
    EXPECT_EQ(menu.m_Scale[2], c.sz);
    // The scale is worked out during a load, so the scene is unloaded before the next row changes
    // the factors and the window.
    menu.UnloadReleaseModel();
  }
}

TEST_F(MenuSceneTest, AFittedGroupWiderThanTheWindowIsNarrowedAndMovedToTheTop) {
  // Element 0 (x 0..600, y 100..150) and element 1 (x 500..1000, y 120..200) are fitted, element
  // 2 is not; the group spans 0..1000 from y 100. Window widths: 1024 and 1000 leave it; 960
  // (1000 <= 1.05 x 960) keeps its size and moves it up by 100; 800 narrows it by k = 840 / 1000.
  const std::vector<Quad> quads = {{0, 100, 600, 150, ""}, {500, 120, 1000, 200, ""}, {0, 0, 50, 50, ""}};
  // Element 2 has bounds 2500 wide and reaching above the window. If an unfitted element were
  // counted into the group, even the 1024 window would be too narrow and the rows that expect no
  // change would fail.
  const std::vector<FileElement> elements = {At(0, 0, {0, 100, 600, 150}), At(0, 0, {500, 120, 1000, 200}),
                                             At(0, 0, {-500, -500, 2000, 50})};
  struct Case {
    const char* name;
    uint16_t window;
    bool fitted;
    float k, top;  // k 0: left as loaded
  } cases[] = {
      {"no fitted entries", 800, false, 0.0f, 0.0f},
      {"narrower than the window", 1024, true, 0.0f, 0.0f},
      {"as wide as the window", 1000, true, 0.0f, 0.0f},
      {"up to 5% wider", 960, true, 1.0f, 100.0f},
      {"wider", 800, true, 0.84f, 0.84f * 100.0f},
  };
  // Element 2 holds a vertex animation, element 1 a vertex and a position animation; element 1
  // is named twice and its quad names two of its vertices twice: each still moves once.
  const std::vector<float> triangle = {500, 120, 0, 1000, 120, 0, 1000, 200, 0};
  // The outer list follows the elements. The first number of an animation is its kind, which also
  // picks its slot: the table has seven slots per element, so kind 5 of element 1 is read back at
  // 1 x 7 + 5.
  const std::vector<std::vector<modelwrite::ModifierContent>> animations = {
      {},
      {{5, 1.0f, 1, {{10.0f, triangle}, {10.0f, triangle}}}, {1, 1.0f, 0, {{10.0f, {10, 20, 30}}, {10.0f, {0, 0, 0}}}}},
      {{5, 1.0f, 2, {{10.0f, {0, 0, 0, 50, 0, 0, 50, 50, 0}}, {10.0f, {0, 0, 0, 50, 0, 0, 50, 50, 0}}}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files(quads, test::AnimationBytes({animations}));
    // The scene is released and created anew for each case, so coordinates narrowed in one case
    // cannot be narrowed again in the next.
    menu.Release();
    ASSERT_EQ(menu.Create(), RESULT_OK);
    const uint8_t fitted = c.fitted ? 1 : 0;
    // Element 1 is listed twice on purpose. Narrowed twice, its right edge at 1000 would end at
    // 0.84 x 0.84 x 1000 = 705.6 and not at 840.
    Describe(elements, {{0, 0, fitted}, {1, 0, fitted}, {1, 0, fitted}, {2}});
    Data().virtualWidth = c.window;
    ASSERT_EQ(menu.LoadReleaseModel(), RESULT_OK);
    auto* model = static_cast<test::RecordingObject*>(menu.m_pModel);
    // These two checks stand before the first call of Vertex(), which locks the mesh itself. They
    // show that the load edits vertices under a lock and releases each lock it takes.
    EXPECT_EQ(model->UnlockedAccesses(), 0);
    EXPECT_EQ(model->LockDepth(), 0);
    // A row with k 0 becomes factor 1 and top 0, so one formula serves all rows. In the 800 window
    // y 100 becomes 0.84 x (100 - 84) = 13.44 and x 1000 becomes 840; in the 960 window y 100
    // becomes 0.
    const float k = c.k == 0.0f ? 1.0f : c.k;
    const float top = c.k == 0.0f ? 0.0f : c.top;
    for (uint32_t v = 0; v < 8; ++v) {
      const Quad& quad = quads[v / 4];
      // The corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1). Vertex 6 is corner 2 of quad 1,
      // which is (1000, 200).
      const float x = (v % 4 == 1 || v % 4 == 2) ? quad.x1 : quad.x0;
      const float y = v % 4 >= 2 ? quad.y1 : quad.y0;
      EXPECT_NEAR(Vertex(v).x, k * x, 1e-3) << v;
      EXPECT_NEAR(Vertex(v).y, k * (y - top), 1e-3) << v;
    }
    EXPECT_EQ(Vertex(10).x, 50.0f) << "an element outside the group keeps its vertices";
    auto* shape = static_cast<C3DObjectModifierVertexPosition*>(menu.m_ppAnimations[1 * 7 + 5]);
    // A triangle holds three corners of x, y, z. Index 3 is the second corner's x, 1000 in the
    // file, and index 7 the third corner's y, 200. They must move exactly as the mesh does, or the
    // shape would jump once its animation plays.
    const float* corners = shape->GetKeys()[1].triangles[0].corners;
    EXPECT_NEAR(corners[3], k * 1000.0f, 1e-3);
    EXPECT_NEAR(corners[7], k * (200.0f - top), 1e-3);
    // Offsets from the element's place (the keys from the first one's) scale with it but do not
    // move up.
    auto* move = static_cast<C3DObjectModifierPosition*>(menu.m_ppAnimations[1 * 7 + 1]);
    // The keys go from y 20 to y 0, an offset of -20, which becomes -16.8 at k = 0.84.
    EXPECT_NEAR(move->GetKeys()[1].y, k * -20.0f, 1e-3);
    auto* still = static_cast<C3DObjectModifierVertexPosition*>(menu.m_ppAnimations[2 * 7 + 5]);
    EXPECT_EQ(still->GetKeys()[0].triangles[0].corners[3], 50.0f);
  }
}

TEST_F(MenuSceneTest, EachEntryIsDrawnByItsZoomSlideAndTheOffset) {
  // One group drawn per pass, so that the recording mesh's last matrix is that group's.
  Files({{0, 0, 10, 10, ""}, {0, 0, 10, 10, ""}});
  // Element 1 has a group in the model but no entry in either list, so it must not be drawn.
  // Element 0 is marked hidden, yet the first pass draws it because that pass does not ask to
  // leave hidden entries out.
  Describe({At(300, 200), At(40, 60)}, {{0, 1, 0, 0.35f, 28.0f, 10.0f}}, {});
  ASSERT_EQ(menu.LoadReleaseModel(), RESULT_OK);
  game.ParallaxOffset[0] = 0.5f;
  game.ParallaxOffset[1] = -1.0f;
  const auto parallax = [](CScreenLayeredMenu& m) { m.RenderParallax(false, false); };
  ASSERT_EQ(Draw(parallax), std::vector<uint32_t>{0});
  // k = 1.35; a vertex v is drawn at (v + p) x k with p = position / k + slide x offset.
  const C3DMatrix& m = LastMatrix();
  EXPECT_FLOAT_EQ(m.m[0], 1.35f);
  EXPECT_FLOAT_EQ(m.m[5], 1.35f);
  // The position is divided by k and multiplied by it again, so it comes through unchanged, while
  // the slide is enlarged: 300 + 1.35 x 14 = 318.9 across and 200 - 13.5 = 186.5 down.
  EXPECT_FLOAT_EQ(m.m[12], 300.0f + 1.35f * 28.0f * 0.5f);
  EXPECT_FLOAT_EQ(m.m[13], 200.0f - 1.35f * 10.0f);
  // The hidden entry is left out where asked, and always by the zoom-in.
  EXPECT_TRUE(Draw([](CScreenLayeredMenu& m) { m.RenderParallax(true, false); }).empty());
  EXPECT_TRUE(Draw([](CScreenLayeredMenu& m) { m.RenderZoomIn(); }).empty());
}

// The last row shows how the two scales meet: sz is 512 / 768, so x 200 becomes 133.3 and, times
// the size scale 0.75, lands on 100. That is 200 times the x factor, while the group itself keeps
// the larger scale.
TEST_F(MenuSceneTest, TheEdgeCasesOfTheDrawing) {
  Files({{0, 0, 10, 10, ""}, {0, 0, 10, 10, ""}, {0, 0, 10, 10, ""}});
  struct Case {
    const char* name;
    std::vector<Moving> moving;
    std::vector<uint32_t> still;
    float factorX, factorY;
    void (*render)(CScreenLayeredMenu&);
    std::vector<uint32_t> groups;
    float scale, x;  // of the last group drawn
  } cases[] = {
      {"no entries draw nothing", {}, {}, 1, 1, [](CScreenLayeredMenu& m) { m.RenderParallax(false, false); }, {}, 0, 0},
      {"zoom 0 keeps its size in the zoom-out",
       {{0, 0, 0, 0.0f}},
       {},
       1,
       1,
       [](CScreenLayeredMenu& m) { m.RenderZoomOut(); },
       {0},
       1.0f,
       100.0f},
      {"the still list is drawn when every moving entry is skipped",
       {{0, 1, 0}, {1, 0, 1}},
       {2},
       1,
       1,
       [](CScreenLayeredMenu& m) { m.RenderParallax(true, true); },
       {2},
       1.0f,
       300.0f},
      {"y above x: positions squeezed by sz, sizes by y",
       {{1, 0, 0, 0.0f}},
       {},
       0.5f,
       0.75f,
       [](CScreenLayeredMenu& m) { m.RenderParallax(false, false); },
       {1},
       0.75f,
       200.0f * (512.0f / (1024.0f * 0.75f)) * 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu.Release();
    ASSERT_EQ(menu.Create(), RESULT_OK);
    Describe({At(100, 0), At(200, 0), At(300, 0)}, c.moving, c.still);
    game.LayoutFactor[0] = c.factorX;
    game.LayoutFactor[1] = c.factorY;
    // The window's width follows the x factor, 512 for 0.5, as the squeeze depends on both
    // agreeing.
    Data().virtualWidth = static_cast<uint16_t>(1024 * c.factorX);
    ASSERT_EQ(menu.LoadReleaseModel(), RESULT_OK);
    // Halfway is a point where a zoom-out is under way, so an unchanged scale there comes from the
    // entry's zoom of 0.
    menu.m_AppearProgress = 0.5f;
    EXPECT_EQ(Draw(c.render), c.groups);
    // With nothing drawn there is no new matrix, and the row's scale and x have no meaning.
    if (c.groups.empty()) continue;
    EXPECT_FLOAT_EQ(LastMatrix().m[0], c.scale);
    EXPECT_FLOAT_EQ(LastMatrix().m[12], c.x);
  }
}

TEST_F(MenuSceneTest, ProgressRunsToOneAndFallsBackToZero) {
  Data().timeFactor = 2.0;
  menu.m_AppearProgress = 0.9f;
  // The intro moves by 0.01 per unit of the time factor, here 0.02.
  EXPECT_FALSE(menu.StepIntro());
  EXPECT_FLOAT_EQ(menu.m_AppearProgress, 0.92f);
  // Settling moves by 0.5 per unit, here 1.0. From 0.92 that passes 1, so the step answers true
  // and starts again at 0. From 0 it lands on 1.0 and answers false.
  EXPECT_TRUE(menu.StepSettle());
  EXPECT_EQ(menu.m_AppearProgress, 0.0f);
  EXPECT_FALSE(menu.StepSettle());  // 1.0 exactly is not past the end
  EXPECT_EQ(menu.m_AppearProgress, 1.0f);
  menu.ResetProgress();
  EXPECT_EQ(menu.m_AppearProgress, 0.0f);
}

}  // namespace
