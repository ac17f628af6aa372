// The background: which logo or splash screen starts the intro, the logo sequence with a press
// cutting a logo short, the layers' sizes, the loading pictures' mirroring, the loading screen and
// the darkening without focus.
#include <string>
#include <vector>

#include "Pelago/Background.h"
#include "PopupTextFixture.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "TarnelUtils/UtilsRandom.h"
#include "support/RecordingScript.h"

namespace {

class BackgroundTest : public pelago_test::PopupTextFixture {
 protected:
  // The world's background goes before the base fixture tears down what it was built on. The
  // pointer is cleared so that nothing after this can reach the deleted object.
  void TearDown() override {
    delete world.m_pBackground;
    world.m_pBackground = nullptr;
    PopupTextFixture::TearDown();
  }

  // The world's background over these settings and archive pictures, with the logo names read
  // as the world's loading reads them.
  TResult LoadBackground(const std::string& logos, std::vector<std::string> pictures) {
    // The settings have to be in place first, because the logo names below are read out of the
    // game parameters and the load then works from those names.
    UseSettings("[LOGOS_INTRO]\n" + logos);
    // These three pictures are added to whatever the case lists, so that a load that fails does so
    // for the case's own reason and not for want of a loading picture or the dialog background.
    for (const char* name : {"loading_lower_right.png", "loading_centered.png", "dlg_background.png"}) {
      pictures.push_back(name);
    }
    OpenArchive(pictures);
    for (int32_t i = 0; i < kNoLogo; ++i) {
      GetLogoTextureName(i, Data().gameParameters, Game().LogoNames[i], kGameNameUnits);
    }
    // A test may load several times, so the former background is freed here. The new one stays in
    // the world even when its load fails, and the next load or TearDown deletes it.
    delete world.m_pBackground;
    world.m_pBackground = new CBackground(&Data());
    return world.m_pBackground->Load();
  }
  CBackground* Background() { return world.m_pBackground; }
  // Group 0 of the layers carries the logo or splash picture. No texture and a texture without a
  // name both read as an empty string, which is what the cases without a logo expect.
  std::u16string LogoPicture() {
    C3DTexture* texture = Background()->Layers()->GetGroupTexture(0, 0);
    return texture != nullptr && texture->GetName() != nullptr ? texture->GetName() : u"";
  }
  // Vertices are read between Lock and Unlock. A group has four of them, so group g starts at g *
  // 4 with its top left corner and ends at g * 4 + 3 with its bottom right one.
  C3DVector3 Corner(C3DObject* mesh, uint32_t vertex) {
    C3DVector3 position;
    mesh->Lock();
    mesh->GetVertexPosition(&position, vertex);
    mesh->Unlock(0);
    return position;
  }
  // The u of the group's top left vertex tells the mirroring: 0 when the picture is drawn as it
  // is, 1 when its left edge shows the picture's right side.
  float LeftU(uint32_t group) {
    C3DVector2 uv;
    C3DObject* mesh = Background()->LoadingPictures();
    mesh->Lock();
    mesh->GetVertexUV(&uv, group * 4);
    mesh->Unlock(0);
    return uv.x;
  }
};

TEST_F(BackgroundTest, TheIntroStartsWithTheFirstSplashScreenOrNamedLogo) {
  // The second name carries a star in its value, while the key that gives its picture is written
  // without it.
  const std::string kTwoLogos =
      "LOGO_TEXTURE_001_WIN32=studio\nLOGO_TEXTURE_studio=logo_studio.png\n"
      "LOGO_TEXTURE_002_WIN32=*engine\nLOGO_TEXTURE_engine=logo_engine.png\n";
  const std::vector<std::string> kLogoPictures = {"logo_studio.png", "logo_engine.png"};
  // Setting numbers start at 1 and logo indexes at 0, so LOGO_TEXTURE_004 is logo 3 and splash
  // screen 2 is logo 1. A splash file takes the place of the named logo with the same index. In
  // the row without its picture the first logo is there and the second is missing, so one good
  // logo is not enough. In the last row the archive does hold ../logo.png, so the refusal comes
  // from the path and not from a missing file.
  const struct {
    const char* name;
    std::string logos;
    std::vector<std::string> pictures;
    std::vector<std::string> looseFiles;
    TResult loaded;
    int32_t logo;
    std::u16string shown;
  } kCases[] = {
      {"splash 1 before logo 0", kTwoLogos, kLogoPictures, {"splashscreen_1_1024x768.jpg"}, RESULT_OK, 0,
       u"splashscreen_1_1024x768.jpg"},
      {"splash 2 alone", "", {}, {"splashscreen_2_1024x768.jpg"}, RESULT_OK, 1, u"splashscreen_2_1024x768.jpg"},
      {"a splash of another size is none", "", {}, {"splashscreen_1_800x600.jpg"}, RESULT_OK, kNoLogo, u""},
      {"the first named logo", kTwoLogos, kLogoPictures, {}, RESULT_OK, 0, u"logo_studio.png"},
      {"only the last logo", "LOGO_TEXTURE_004_WIN32=end\nLOGO_TEXTURE_end=end.png\n", {"end.png"}, {}, RESULT_OK, 3,
       u"end.png"},
      {"no splash and no name", "", {}, {}, RESULT_OK, kNoLogo, u""},
      {"a named logo without its picture", kTwoLogos, {"logo_studio.png"}, {}, RESULT_FAILED, 0, u""},
      {"a named logo without a picture name", "LOGO_TEXTURE_001_WIN32=studio\n", {}, {}, RESULT_FAILED, 0, u""},
      {"a picture name leaving the data", "LOGO_TEXTURE_001_WIN32=studio\nLOGO_TEXTURE_studio=../logo.png\n",
       {"../logo.png"}, {}, RESULT_FAILED, 0, u""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Splash screens are loose files in the test's folder, not archive entries. A few bytes are
    // enough, as the cases check which file is chosen and not what it shows.
    for (const std::string& file : c.looseFiles) test::WriteFileBytes(folder.File(file), "picture");
    EXPECT_EQ(LoadBackground(c.logos, c.pictures), c.loaded);
    // After a failed load neither the logo nor its picture is looked at, so those two columns mean
    // nothing in the failing rows.
    if (c.loaded == RESULT_OK) {
      EXPECT_EQ(Background()->CurrentLogo(), c.logo);
      EXPECT_EQ(LogoPicture(), c.shown);
    }
    // A splash file left behind would win over the named logos of the cases that follow.
    for (const std::string& file : c.looseFiles) std::filesystem::remove(folder.File(file));
  }
}

TEST_F(BackgroundTest, TheSceneLayerIsDrawnOnlyOnceASceneBackgroundIsLoaded) {
  ASSERT_EQ(LoadBackground("", {"scene.png"}), RESULT_OK);
  // TakeCalls hands over the recorded calls and empties the record, so the counts below start from
  // here. CountCalls leaves the record as it is.
  test::TakeCalls();
  Background()->RenderLayers(false, false, false, true);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(2)"), 0u);
  // Neither a missing picture nor a path out of the data may switch the scene layer on, so the
  // next draw still leaves out group 2.
  EXPECT_EQ(Background()->LoadExtraBackground(u"missing.png"), RESULT_FAILED);
  EXPECT_EQ(Background()->LoadExtraBackground(u"../scene.png"), RESULT_FAILED);
  Background()->RenderLayers(false, false, false, true);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(2)"), 0u);
  test::TakeCalls();
  EXPECT_EQ(Background()->LoadExtraBackground(u"scene.png"), RESULT_OK);
  EXPECT_EQ(Background()->LoadExtraBackground(u"scene.png"), RESULT_OK);
  EXPECT_EQ(test::CountCalls("Texture.Load"), 1u) << "the picture shown is not loaded again";
  Background()->RenderLayers(true, true, true, true);
  // The record names the group but not its mesh: 2 and 3 are groups of the layers, 0 and 1 here
  // are the two loading pictures. Drawing in another order would hide the pictures behind the
  // black layer or the scene.
  const std::vector<std::string> kOrder = {"Object.RenderGroup(2)", "Object.RenderGroup(3)", "Object.RenderGroup(0)",
                                           "Object.RenderGroup(1)"};
  std::vector<std::string> drawn;
  for (const std::string& call : test::TakeCalls()) {
    if (call.rfind("Object.RenderGroup", 0) == 0) drawn.push_back(call);
  }
  EXPECT_EQ(drawn, kOrder) << "scene, black layer, small picture, big picture";
}

TEST_F(BackgroundTest, PictureSettingsThatLeaveTheDataFailTheLoad) {
  for (const char* key : {"LOADING_SMALL_TEXTURE_FILE_NAME", "LOADING_BIG_TEXTURE_FILE_NAME",
                          "BACKGROUND_TEXTURE_FILE_NAME"}) {
    SCOPED_TRACE(key);
    // The archive holds ../up.png and the first load succeeds with default names, so the second
    // load can fail only because of the path in the setting under test.
    ASSERT_EQ(LoadBackground("", {"../up.png"}), RESULT_OK);
    UseSettings(std::string("[LOADING]\n") + key + "=../up.png\n");
    EXPECT_EQ(Background()->Load(), RESULT_FAILED);
  }
}

TEST_F(BackgroundTest, LogosFollowOneAnotherAndAPressCutsOneShort) {
  // Names 001 and 003 are logos 0 and 2. The gap at 002 is there to show that an unnamed logo is
  // skipped.
  ASSERT_EQ(LoadBackground("LOGOS_SECONDS_SHOWED=1\nLOGO_TEXTURE_001_WIN32=studio\nLOGO_TEXTURE_studio=a.png\n"
                           "LOGO_TEXTURE_003_WIN32=engine\nLOGO_TEXTURE_engine=b.png\n",
                           {"a.png", "b.png"}),
            RESULT_OK);
  // The state is set by hand to match logo 0, which the load has just chosen. One second of
  // showing is 30 of the fixture's frames.
  world.m_ScreenState = kStateLogo0;
  world.m_pScreenshot->m_alpha = 0.0f;
  // 30 frames of logo 0, and over at the 31st: logo 1 has no name, so logo 2 follows.
  for (int frame = 0; frame < 30; ++frame) Frame();
  EXPECT_EQ(world.m_ScreenState, kStateLogo0);
  EXPECT_EQ(LogoPicture(), u"a.png");
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateLogo2);
  world.m_pScreenshot->m_alpha = 0.0f;
  test::TakeCalls();
  Frame();
  EXPECT_EQ(LogoPicture(), u"b.png") << "the new state's first frame shows its logo";
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(0)"), 1u);
  // A press queued while the logo loaded is dropped; the next one ends logo 2 at the next frame,
  // and nothing follows it but the menu.
  Click(10, 10);
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateLogo2);
  Click(10, 10);
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateMenuLoading);
}

TEST_F(BackgroundTest, TheLogoAndSceneKeepTheDesignAspectOnAWideScreen) {
  // The screen size is set before LoadBackground, which builds the layers from it.
  Data().virtualWidth = 1280;
  Data().virtualHeight = 720;
  ASSERT_EQ(LoadBackground("", {}), RESULT_OK);
  C3DObject* layers = Background()->Layers();
  const struct {
    uint32_t group;
    float width, height;
  } kGroups[] = {{0, 1280.0f, 960.0f}, {1, 1280.0f, 720.0f}, {2, 1280.0f, 960.0f}, {3, 1280.0f, 720.0f}};
  for (const auto& g : kGroups) {
    SCOPED_TRACE(g.group);
    const C3DVector3 topLeft = Corner(layers, g.group * 4);
    const C3DVector3 bottomRight = Corner(layers, g.group * 4 + 3);
    EXPECT_FLOAT_EQ(bottomRight.x - topLeft.x, g.width);
    EXPECT_FLOAT_EQ(bottomRight.y - topLeft.y, g.height);
    EXPECT_FLOAT_EQ(topLeft.x, -g.width / 2.0f) << "centred on the screen's centre";
  }
  // The small picture at (908, 652), 128 wide; the big one at (512, 384), 256 wide.
  C3DObject* loading = Background()->LoadingPictures();
  // These corners are screen positions, not offsets from the centre as in the layers. Half the
  // size is taken off or added: 908 - 64 = 844, 652 + 64 = 716, 512 - 128 = 384 and 384 + 128 =
  // 512. Vertices 4 to 7 are the big picture's.
  EXPECT_FLOAT_EQ(Corner(loading, 0).x, 844.0f);
  EXPECT_FLOAT_EQ(Corner(loading, 3).y, 716.0f);
  EXPECT_FLOAT_EQ(Corner(loading, 4).x, 384.0f);
  EXPECT_FLOAT_EQ(Corner(loading, 7).y, 512.0f);
}

TEST_F(BackgroundTest, LoadingPicturesAreMirroredByTheTopBitOfTheirDraws) {
  ASSERT_EQ(LoadBackground("", {}), RESULT_OK);
  for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    SeedRandom(&Data().random, seed);
    // Drawing from a copy foretells the numbers without using them up. The order matters: the
    // first draw is the small picture's, the second the big one's.
    RandomState copy = Data().random;
    const bool smallMirrored = (NextRandom(&copy) & 0x80000000u) != 0;
    const bool bigMirrored = (NextRandom(&copy) & 0x80000000u) != 0;
    Background()->ShuffleLoadingPictures();
    EXPECT_EQ(LeftU(0), smallMirrored ? 1.0f : 0.0f);
    EXPECT_EQ(LeftU(1), bigMirrored ? 1.0f : 0.0f);
  }
  // Without random mirroring the small picture stays as drawn and takes no draw from the big one.
  UseSettings("[LOADING]\nLOADING_SMALL_ENABLE_RANDOM=0\n");
  ASSERT_EQ(Background()->Load(), RESULT_OK);
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    SeedRandom(&Data().random, seed);
    RandomState copy = Data().random;
    // The big picture now gets the first draw after the seed. A draw still spent on the small one
    // would shift the result.
    const bool bigMirrored = (NextRandom(&copy) & 0x80000000u) != 0;
    Background()->ShuffleLoadingPictures();
    EXPECT_EQ(LeftU(0), 0.0f);
    EXPECT_EQ(LeftU(1), bigMirrored ? 1.0f : 0.0f);
  }
}

TEST_F(BackgroundTest, TheMenuLoadingScreenAndTheDarkeningWithoutFocus) {
  // A named logo is loaded so that there is a picture for the menu's preparation to drop at the
  // end.
  ASSERT_EQ(LoadBackground("LOGO_TEXTURE_001_WIN32=studio\nLOGO_TEXTURE_studio=a.png\n", {"a.png"}), RESULT_OK);
  world.m_ScreenState = kStateMenuLoading;
  world.m_pScreenshot->m_alpha = 0.5f;
  test::TakeCalls();
  Frame();
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(3)"), 1u) << "the black layer";
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(1)"), 1u) << "the big loading picture";
  // Without focus the frame is darkened twice over, whatever the state draws.
  Data().focus = 0;
  test::TakeCalls();
  Frame();
  // One black layer belongs to the loading screen as before, and two more come from the missing
  // focus: 1 + 2 = 3.
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(3)"), 3u);
  Data().focus = 1;
  // Preparing the menu drops the logo picture for good.
  world.m_ScreenState = kStateMenuPrepare;
  world.m_pScreenshot->m_alpha = 0.0f;
  Frame();
  EXPECT_EQ(Background()->Layers()->GetGroupTexture(0, 0), nullptr);
  // Logo 0 still has its name, yet it can no longer be shown after the drop.
  EXPECT_NE(Background()->ShowLogo(0, 0), RESULT_OK);
}

}  // namespace
