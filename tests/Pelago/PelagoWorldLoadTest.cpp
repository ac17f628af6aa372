// The game world's construction, its load over the sample data (whole, and with one defect at a
// time) and its release.
#include <bit>
#include <functional>
#include <ostream>
#include <string>

#include "Brightness/BrightnessManager.h"
#include "Music/MusicManager.h"
#include "Pelago/Background.h"
#include "Pelago/BubbleText.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "SampleWorld.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/AudioObject.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsMemory.h"
#include "pakbuild/PakWriter.h"
#include "support/RecordingScript.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

using test::ToUtf8;

// Nothing is loaded here, so these values come from CreateWorld alone; a later load may rely on
// them but has not set them.
TEST(PelagoWorldConstruction, GameDataStartsWithNoGameAndItsFixedValues) {
  CPelagoWorld* world = CreateWorld();
  ASSERT_NE(world, nullptr);
  const CGameData& game = *world->GameData();
  // Code that holds only the CWorldData record must reach the same block that the world hands out,
  // not a copy of it.
  EXPECT_EQ(GetGameData(world->GetWorldData()), &game);
  EXPECT_EQ(game.HelpPage, 56);
  EXPECT_EQ(game.ToolbarFeature7, 1);
  EXPECT_EQ(game.ToolbarFeature8, 1);
  EXPECT_EQ(game.MaxZoom, 1.0f);
  EXPECT_EQ(game.PlayMode, kPlayNone);
  EXPECT_EQ(game.CurrentProfile, 0);
  EXPECT_EQ(game.DeveloperMode, 0);
  // The program's clean-up after a failed start releases a world that never loaded.
  EXPECT_EQ(world->Release(), RESULT_OK);
  delete world;
}

// Creation is run once to count its allocations, then once per allocation with that one failing. A
// creation step that ignores a failed allocation shows up as a world that is not null.
TEST(PelagoWorldConstruction, EveryFailedAllocationGivesNoWorld) {
  // With 0 no allocation fails, and the count read two lines below covers just this one creation.
  MemoryFailNthAllocation(0);
  delete CreateWorld();
  const uint64_t allocations = MemoryAllocationsSinceSwitch();
  ASSERT_GE(allocations, 3u);  // the world, its record and the game data block
  for (uint64_t n = 1; n <= allocations; ++n) {
    MemoryFailNthAllocation(n);
    CPelagoWorld* world = CreateWorld();
    // Switched off before the check, so that nothing after CreateWorld is made to fail.
    MemoryFailNthAllocation(0);
    EXPECT_EQ(world, nullptr) << "allocation " << n;
    // Does nothing for the expected null pointer; if a world did come back, it is freed before the
    // next round.
    delete world;
  }
}

TEST(PelagoWorldConstruction, LoadWithoutGameParametersFailsBeforeAnythingIsMade) {
  CPelagoWorld* world = CreateWorld();
  ASSERT_NE(world, nullptr);
  // Only the address is used, as a window handle that is not null. The load has to fail before it
  // treats the handle as a real window.
  static int window;
  EXPECT_EQ(world->Load(reinterpret_cast<platform::HWND>(&window), 1024, 768, 32, 0, 0, 1, 1, u"data/",
                        kWorldSizeFromVirtual, kWorldSizeFromVirtual),
            RESULT_FAILED);
  // The screenshot object still being null shows that the load ended before it made that part.
  EXPECT_EQ(world->m_pScreenshot, nullptr);
  EXPECT_EQ(world->Release(), RESULT_OK);
  delete world;
}

TEST(PelagoWorldOptions, PathsComeBeforeTheMissingOptionsFile) {
  CPelagoWorld* world = CreateWorld();
  ASSERT_NE(world, nullptr);
  // A value that must not survive: finding 2 afterwards shows that LoadOptions sets the profile
  // even on the path where it returns RESULT_FAILED.
  world->GameData()->CurrentProfile = 7;
  EXPECT_EQ(world->LoadOptions(u"Sample", nullptr, 0, 0), RESULT_FAILED);
  EXPECT_EQ(world->GameData()->CurrentProfile, 2);
  EXPECT_EQ(ToUtf8(world->GetWorldData()->dataPath), "Data_full_Win32\\");
  EXPECT_EQ(ToUtf8(world->GameData()->RawPrefix), "_raw.full.Win32/");
  EXPECT_EQ(world->m_sourceSelector, 0x42422);
  EXPECT_EQ(ToUtf8(world->m_appName), "Sample");
  // Nothing to take the settings from yet.
  EXPECT_EQ(world->SaveOptions(), RESULT_FAILED);
  // A name longer than the managed world keeps gives no paths.
  EXPECT_EQ(world->SetPaths(u"AnApplicationNameOfMoreThanThirtyOneUnits", nullptr, 0, 0), RESULT_FAILED);
  delete world;
}

using SampleWorld = SampleWorldFixture;

// The marker is defined by its bits, so it is turned into a float without conversion. EXPECT_EQ
// can match it only because the pattern is not a NaN, which would differ even from itself.
float NoTimePart() { return std::bit_cast<float>(kNoTimePartBits); }

// The parameter tells whether the world is started with audio.
class IntactSampleWorld : public SampleWorldFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(IntactSampleWorld, LoadsEveryPartAndReleasesThemAll) {
  const bool audio = GetParam();
  ASSERT_EQ(StartWorld(audio), RESULT_OK);
  EXPECT_EQ(ToUtf8(Data().lastError), "");
  EXPECT_EQ(Data().powerOfTwoRequired, 1);
  EXPECT_EQ(Data().downscaleShift, 0);  // the font's shift lasts only while it loads

  ASSERT_NE(world->m_pStringsManager, nullptr);
  EXPECT_EQ(world->m_pStringsManager->m_language, 0);
  EXPECT_EQ(world->m_fontKind, kFontKindCharset);
  ASSERT_NE(world->m_pBrightnessManager, nullptr);
  EXPECT_EQ(world->m_Brightness, 127);
  EXPECT_EQ(world->m_pBrightnessManager->m_level, 127);
  if (audio) {
    ASSERT_NE(world->m_pSoundsManager, nullptr);
    EXPECT_GE(world->m_pSoundsManager->m_count, 1);
    ASSERT_NE(world->m_pMusicManager, nullptr);
    EXPECT_EQ(world->m_pMusicManager->m_volume, 1.0f);
    // The music is loaded, not started: the menu starts it.
    ASSERT_NE(world->m_pMusicManager->m_pSound, nullptr);
    EXPECT_FALSE(world->m_pMusicManager->m_pSound->IsPlaying());
  } else {
    // A load without audio succeeds and leaves both managers null, so code that plays sounds or
    // music has to allow for that.
    EXPECT_EQ(world->m_pSoundsManager, nullptr);
    EXPECT_EQ(world->m_pMusicManager, nullptr);
  }

  const CGameData& game = Game();
  EXPECT_EQ(ToUtf8(game.WebSiteUrl), "https://example.org/pelago");
  EXPECT_EQ(ToUtf8(game.ScoringServerUrl), "");
  EXPECT_EQ(game.ScoringVersion, 1);
  EXPECT_EQ(game.FacebookEnabled, 0);
  EXPECT_EQ(game.TimeAttackEnabled, 0);
  EXPECT_EQ(game.SecondsPerHiddenObject, 10);
  // The sample's ON_BUTTON_PARTICULE_INDEX=1 is kept as 0, one less than the parameter says.
  EXPECT_EQ(game.ButtonParticle, 0);
  EXPECT_EQ(game.PlayMode, kPlayNone);
  EXPECT_EQ(game.TextFormat, 12);
  EXPECT_EQ(game.AppName8Length, 6);
  EXPECT_STREQ(game.AppName8, "Sample");
  EXPECT_EQ(game.BackgroundSize[0], 1024.0f);
  EXPECT_EQ(game.BackgroundSize[3], 768.0f);
  EXPECT_EQ(game.AbuseOverClick, 2);
  EXPECT_EQ(game.AbusingUnderSeconds, 2.0f);
  EXPECT_EQ(world->m_WrongClickTime, 60.0f);
  EXPECT_EQ(game.SolveCharge, 1800.0f);
  EXPECT_EQ(game.SkipCharge, 5400.0f);
  EXPECT_EQ(game.QuizQuestionBorder, 50);
  EXPECT_EQ(game.QuizAnswersBorder, 25);
  EXPECT_EQ(game.StarSeconds, 5);
  // 0.005 has no exact binary form, so this value is compared with a small tolerance, unlike the
  // whole numbers above.
  EXPECT_FLOAT_EQ(world->m_AutoCenterSpeed, 0.005f);
  ASSERT_NE(world->m_pBubbleText, nullptr);
  EXPECT_EQ(world->m_pBubbleText->GetArrowTextureCount(), 1);
  // No splash screen: the studio's logo starts the intro, the engine's follows.
  ASSERT_NE(world->m_pBackground, nullptr);
  EXPECT_EQ(world->m_ScreenState, kStateLogo0);
  EXPECT_EQ(ToUtf8(game.LogoNames[0]), "studio");
  EXPECT_EQ(ToUtf8(game.LogoNames[1]), "engine");
  // Follows the first logo to the texture actually drawn: the name "studio" has to become the
  // picture logo_studio.png in the background's first group.
  EXPECT_EQ(ToUtf8(world->m_pBackground->Layers()->GetGroupTexture(0, 0)->GetName()), "logo_studio.png");
  for (const CPopupText* popup :
       {world->m_pPopupObjective, world->m_pPopupWaiting, world->m_pPopupInGame, world->m_pPopupTuto}) {
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsIdle());
  }
  // Both menu scenes are described; their pictures wait for the menu.
  const CScreenLayeredMenu* scenes[] = {world->m_pIntroMenu, world->m_pOutroMenu};
  // The index ties each pointer to its own scene, so exchanged intro and outro menus would be
  // noticed.
  for (uint16_t index = 0; index < 2; ++index) {
    ASSERT_NE(scenes[index], nullptr);
    EXPECT_EQ(scenes[index]->m_Index, index);
    // The two counts are added because a scene may hold moving elements, still ones or both; only
    // a scene with neither is wrong.
    EXPECT_GT(scenes[index]->m_MovingCount + scenes[index]->m_StillCount, 0u);
    EXPECT_EQ(scenes[index]->m_Loaded, 0);
  }
  // Unused times carry the "no time" marks instead of zeros. A zero best time would count as a
  // real one, and KeepBestTime would then refuse every longer play time.
  for (const ProfileRecord& record : game.ProfileRecords) {
    ASSERT_NE(record.levelTimes, nullptr);
    EXPECT_EQ(record.playTimePart, NoTimePart());
    EXPECT_EQ(record.playMinutes, 255);
    EXPECT_EQ(record.bestHours, 255);
    EXPECT_EQ(record.levelTimes[0].part, NoTimePart());
    EXPECT_EQ(record.levelTimes[0].hours, 255);
  }
  // EndWorld is the release half of the test: it gives true only when the renderer's lists are
  // empty again, so one leaked texture or object fails it.
  EXPECT_TRUE(EndWorld()) << "a renderer list was not empty";
}

TEST_F(SampleWorld, TheToolbarAndTheMenuDialogHoldOneModesPicture) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  CFIFOListCounted& textures = world->m_p3DEngine->m_plistTextures;
  int listed = 0;
  // The list stores pointers as integers and keeps its own position between GetHead and GetNext,
  // so nothing in the loop may walk the same list. A zero value ends it.
  for (uintptr_t value = textures.GetHead(); value != 0; value = textures.GetNext()) {
    const C3DTexture* texture = reinterpret_cast<const C3DTexture*>(value);
    // A texture may have no name, so the pointer is tested before it is converted.
    if (texture->GetName() != nullptr && ToUtf8(texture->GetName()) == "buttons.modes.png") ++listed;
  }
  EXPECT_EQ(listed, 1) << "the picture is loaded once, for both";
  EXPECT_TRUE(EndWorld()) << "a renderer list was not empty";
}

INSTANTIATE_TEST_SUITE_P(Audio, IntactSampleWorld, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithAudio" : "WithoutAudio"; });

// One way to break the sample data, with the error text and the stopping point that the load must
// then show.
struct DefectRow {
  const char* name;
  std::string removedEntries;  // prefix of the archive entries taken out
  std::string particleLine;    // replaces ON_BUTTON_PARTICULE_INDEX=1 ("" removes it)
  bool musicMissing;
  // An empty text is a demand too: the load must fail without leaving a message.
  const char* lastError;
  // The part that the step after the failing one makes, which must not exist.
  std::function<bool(const CPelagoWorld&)> nextPartMade;
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const DefectRow& row, std::ostream* out) { *out << row.name; }

// These predicates tell whether a load step was reached. A row uses the one for the step after its
// defect, because the failing step may already have stored its own object, as the outro menu does.
bool FontMade(const CPelagoWorld& world) { return world.m_pMainFont != nullptr; }
bool MusicMade(const CPelagoWorld& world) { return world.m_pMusicManager != nullptr; }
bool BrightnessMade(const CPelagoWorld& world) { return world.m_pBrightnessManager != nullptr; }
// Where a step makes no object, a value it reads serves as the sign. This works because the field
// is zero until then and 1024 after a whole load.
bool BackgroundSizeRead(const CPelagoWorld& world) { return world.GameData()->BackgroundSize[0] != 0.0f; }
bool GameSettingsRead(const CPelagoWorld& world) { return world.m_AutoCenterSpeed != 0.0f; }
bool TextFormatSet(const CPelagoWorld& world) { return world.GameData()->TextFormat != 0; }
bool IntroMenuMade(const CPelagoWorld& world) { return world.m_pIntroMenu != nullptr; }
bool BubbleMade(const CPelagoWorld& world) { return world.m_pBubbleText != nullptr; }
bool CameraInertiaMade(const CPelagoWorld& world) { return world.m_pInertiaPosition != nullptr; }
bool OutroMenuMade(const CPelagoWorld& world) { return world.m_pOutroMenu != nullptr; }
// The name's length is 6 for "Sample" once copied, and the copy comes after the outro menu, so
// zero means the load stopped at that menu or earlier.
bool AppNameCopied(const CPelagoWorld& world) { return world.GameData()->AppName8Length != 0; }

const char kNoRawFile[] = "Invalid construction,\na new construction must be made";

// The line as the sample has it, for rows whose defect lies elsewhere. It must stay defined above
// kDefects, since the objects are initialised in order and the rows copy it.
const std::string kParticle = "ON_BUTTON_PARTICULE_INDEX=1";

// Losing menu.wav, for example, must give "Missing music file" and no brightness manager. The
// particle index is refused when absent, 0, 5 or -1. A new load step placed right after a failing
// one should become the part that row looks for.
const DefectRow kDefects[] = {
    {"NoExternalParameters", "Pelago.External.ini", kParticle, false, "", FontMade},
    {"NoCharsetFile", "font/main.charset", kParticle, false, "", MusicMade},
    {"NoCharsetPage", "charset.0.png", kParticle, false, "", MusicMade},
    {"NoSoundList", "strings/_sounds.", kParticle, false, "", MusicMade},
    {"NoMusic", "", kParticle, true, "Missing music file", BrightnessMade},
    {"NoStringTables", "strings/_strings.", kParticle, false, "", BackgroundSizeRead},
    {"NoLoadingPicture", "loading_centered.png", kParticle, false, "Missing file: loading_centered.png",
     GameSettingsRead},
    {"NoLogoPicture", "logo_engine.png", kParticle, false, "Missing file: LOGO_TEXTURE_engine", GameSettingsRead},
    {"ParticleIndexAbsent", "", "", false, "", TextFormatSet},
    {"ParticleIndexZero", "", "ON_BUTTON_PARTICULE_INDEX=0", false, "", TextFormatSet},
    {"ParticleIndexFive", "", "ON_BUTTON_PARTICULE_INDEX=5", false, "", TextFormatSet},
    {"ParticleIndexNegative", "", "ON_BUTTON_PARTICULE_INDEX=-1", false, "", TextFormatSet},
    {"NoToolbarPiece", "toolbar_body.png", kParticle, false, "Missing file: toolbar_body.png", BubbleMade},
    {"NoSwitchFront", "switch_front.", kParticle, false, "Missing file: switch_front.128x64.png", BubbleMade},
    {"NoTouchPicture", "touch.png", kParticle, false, "Missing file: touch.png", CameraInertiaMade},
    {"NoBubblePiece", "bubble_body.png", kParticle, false, "Missing file: bubble_body.png", IntroMenuMade},
    {"NoBubbleArrow", "bubble_arrow.png", kParticle, false, "Missing file: bubble_arrow.png", IntroMenuMade},
    {"NoIntroMenuScene", "_raw.full.Win32/_menu_0.raw", kParticle, false, kNoRawFile, OutroMenuMade},
    {"NoOutroMenuScene", "_raw.full.Win32/_menu_1.raw", kParticle, false, kNoRawFile, AppNameCopied},
};

class DefectiveSampleWorld : public SampleWorldFixture, public ::testing::WithParamInterface<DefectRow> {};

// Audio is on for every row, because the sound list and music rows would otherwise have nothing to
// break.
TEST_P(DefectiveSampleWorld, FailsAtItsStepAndReleasesWhatWasMade) {
  const DefectRow& row = GetParam();
  // An empty prefix would match every entry in the archive, so rows without a removal skip the
  // call.
  if (!row.removedEntries.empty()) {
    ASSERT_TRUE(data.RemoveEntries(row.removedEntries));
  }
  // Done before StartWorld, which reads the parameters. For most rows this puts back the same
  // line; an empty one takes the line out.
  gameParameters = WithLine(gameParameters, "ON_BUTTON_PARTICULE_INDEX", row.particleLine);
  // The missing music is played by the scripted sound layer, not by removing an archive entry.
  if (row.musicMissing) test::Script().soundMissingFile = "menu.wav";
  EXPECT_EQ(StartWorld(true), RESULT_FAILED);
  // Read before EndWorld, while the world that owns the record still exists.
  EXPECT_EQ(ToUtf8(Data().lastError), row.lastError);
  EXPECT_FALSE(row.nextPartMade(*world)) << "the load went on past the failing step";
  EXPECT_TRUE(EndWorld()) << "a renderer list was not empty";
}

TEST_F(SampleWorld, AMenuSceneOfAnotherGameOrDamagedStopsTheLoad) {
  const std::vector<MenuFixtureElement> one = {{0, 0, 8, 8, ""}};
  const std::string good = MenuSceneFiles(1, one)[0].data;
  // The scene's one moving entry names element 1; the description ends 24 bytes after its index.
  std::string pastElements = good;
  // The scene has one element, so 0 is the only valid index and 1 is the first past the end. The
  // explicit length of 4 keeps the zero bytes; without it the literal would end after one byte and
  // the replacement would shorten the file.
  pastElements.replace(good.size() - 24, 4, std::string("\x01\0\0\0", 4));
  // Three defects: a scene made for the game "Other", an element index out of range, and a
  // description cut two bytes short.
  const std::string cases[] = {MenuSceneFiles(1, one, "Other")[0].data, pastElements, good.substr(0, good.size() - 2)};
  for (const std::string& bytes : cases) {
    // Each round replaces the whole entry, so the defects do not add up.
    ASSERT_TRUE(data.ReplaceEntry("_raw.full.Win32/_menu_1.raw", bytes));
    EXPECT_EQ(StartWorld(false), RESULT_FAILED);
    EXPECT_EQ(Game().AppName8Length, 0) << "the load went on";
    EXPECT_NE(world->m_pOutroMenu, nullptr) << "made, and released with the world";
    EXPECT_TRUE(EndWorld()) << "a renderer list was not empty";
  }
  // The undamaged bytes go through the same replacement and load, which shows that the failures
  // above came from the damage and not from the fixture's scene.
  ASSERT_TRUE(data.ReplaceEntry("_raw.full.Win32/_menu_1.raw", good));
  EXPECT_EQ(StartWorld(false), RESULT_OK);
}

// GoogleTest needs unique test names of letters, digits and underscores, so the names in kDefects
// must keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, DefectiveSampleWorld, ::testing::ValuesIn(kDefects),
                         [](const auto& info) { return std::string(info.param.name); });

// A window size and the layout expected from it. The factors are window over design size, at most
// 1: 800 / 1024 = 0.78125. The text factor is 0.33 + 0.67 x the mixed one: 0.33 + 0.67 x 0.78125 =
// 0.8534375, so text shrinks less than the pictures.
struct WindowRow {
  uint16_t width, height;
  float factorX, factorY, mixed, text;
  uint8_t textureShift;
  uint16_t virtualWidth, virtualHeight;
};

void PrintTo(const WindowRow& row, std::ostream* out) { *out << row.width << "x" << row.height; }

class WindowSizes : public SampleWorldFixture, public ::testing::WithParamInterface<WindowRow> {};

// The design size stays 1024 by 768 for every window. The virtual size follows the window only up
// to that size, so 1280 x 1024 gives 1024 x 768 and factors of 1.
TEST_P(WindowSizes, GiveTheLayoutFactorsTextureShiftAndVirtualSize) {
  const WindowRow& row = GetParam();
  ASSERT_EQ(StartWorld(false, row.width, row.height), RESULT_OK);
  const CGameData& game = Game();
  EXPECT_EQ(game.DesignSize[0], 1024.0f);
  EXPECT_EQ(game.DesignSize[1], 768.0f);
  EXPECT_FLOAT_EQ(game.LayoutFactor[0], row.factorX);
  EXPECT_FLOAT_EQ(game.LayoutFactor[1], row.factorY);
  EXPECT_FLOAT_EQ(game.LayoutFactor[2], row.mixed);
  EXPECT_FLOAT_EQ(game.LayoutFactor[3], row.text);
  // The shift is 1 only for the 400 x 300 row, with factors of 0.390625; at 640 x 480, with 0.625,
  // it is still 0.
  EXPECT_EQ(game.TextureShift[0], row.textureShift);
  EXPECT_EQ(Data().virtualWidth, row.virtualWidth);
  EXPECT_EQ(Data().virtualHeight, row.virtualHeight);
  // The text sizes follow the text factor, the text border the x factor.
  EXPECT_FLOAT_EQ(world->m_menuTextStyle.width, 30.0f * row.text);
  EXPECT_FLOAT_EQ(game.TextStyles.legalsHeight, 30.0f * row.text);
  // The cast drops the fraction: at 640 x 480 the margin is 100 x 0.625 = 62.5, kept as 62.
  EXPECT_EQ(world->m_sideMargin, static_cast<uint16_t>(100.0f * row.factorX));
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, WindowSizes,
    ::testing::Values(WindowRow{800, 600, 0.78125f, 0.78125f, 0.78125f, 0.8534375f, 0, 800, 600},
                      WindowRow{640, 480, 0.625f, 0.625f, 0.625f, 0.74875f, 0, 640, 480},
                      WindowRow{400, 300, 0.390625f, 0.390625f, 0.390625f, 0.59171875f, 1, 400, 300},
                      // Wider than the design: the mixed factor keeps to the mean of the two.
                      WindowRow{1024, 384, 1.0f, 0.5f, 0.75f, 0.8325f, 0, 1024, 384},
                      WindowRow{1280, 1024, 1.0f, 1.0f, 1.0f, 1.0f, 0, 1024, 768}),
    [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// The value stays text because it is written into the parameter file as it stands, so the world's
// own parsing is tested along with the limits.
struct BrightnessRow {
  const char* value;
  uint16_t level;
};

void PrintTo(const BrightnessRow& row, std::ostream* out) { *out << row.value; }

class ArchiveBrightness : public SampleWorldFixture, public ::testing::WithParamInterface<BrightnessRow> {};

TEST_P(ArchiveBrightness, IsKeptToTheScreensLevels) {
  const std::string text = std::string("[BRIGHTNESS]\nDEFAULT_BRIGHTNESS=") + GetParam().value + "\n";
  // The archive holds this file scrambled, so the plain text must be scrambled with the build key
  // before the world can read it. The brightness section alone is enough for the load to succeed.
  ASSERT_TRUE(data.ReplaceEntry("Pelago.External.ini", pak::ScrambleParameterText(text, kBuildScrambleKey)));
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  // The world and its manager each keep the level, and both must hold the limited value, not the
  // one from the file.
  EXPECT_EQ(world->m_Brightness, GetParam().level);
  EXPECT_EQ(world->m_pBrightnessManager->m_level, GetParam().level);
}

// 300 is brought down to 255 and -1 up to 0. 40 lies inside the range and differs from the
// sample's 127, so it proves that the file's value is really used.
INSTANTIATE_TEST_SUITE_P(Values, ArchiveBrightness,
                         ::testing::Values(BrightnessRow{"40", 40}, BrightnessRow{"300", 255},
                                           BrightnessRow{"-1", 0}));

}  // namespace
}  // namespace pelago_test
