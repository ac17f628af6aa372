// The options file read and written, prefetch.params, and the save folder's creation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "Brightness/BrightnessManager.h"
#include "Music/MusicManager.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/SaveFolder.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

using test::ToUtf16;
using test::ToUtf8;

// Drives the options file through both directions, and checks prefetch.params and the save folders
// beside it. A read case edits the default image in OptionsBytes, writes it to the save folder and
// lets a fresh world load it, so each case differs from a good file only in what it changes. The
// save test goes the other way: a started world is altered, EndWorld writes the file, and its
// bytes are compared with an image built from the same defaults. Files must be written before the
// call that reads them, under the app name that call is given.
constexpr char kApp[] = "Opts";

// One changed options file and what must follow from it. A change that clears the bytes stands for
// no file at all, and check also runs after a failed load, to pin down what such a load leaves
// behind.
struct ReadCase {
  const char* name;
  std::function<void(OptionsBytes&)> change;
  TResult result;
  std::function<void(CPelagoWorld&)> check;
};

// GoogleTest finds this by argument lookup and prints the case's name, where it would otherwise
// dump the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// A world that read the options file after the test wrote it (none when bytes is empty).
class OptionsRead : public ::testing::TestWithParam<ReadCase> {
 protected:
  void SetUp() override {
    world = CreateWorld();
    ASSERT_NE(world, nullptr);
    // 7 is a value no check expects after a successful read, so finding it again proves the load
    // left the field alone. The profile's 7 is out of range on purpose: the load has to bring it
    // down to 2 even when it fails.
    world->GetWorldData()->fullScreen = 7;
    world->GameData()->CurrentProfile = 7;
  }
  // The world is null here if SetUp's assertion failed; deleting null does nothing.
  void TearDown() override { delete world; }

  CPelagoWorld* world = nullptr;
};

TEST_P(OptionsRead, AppliesWhatItReadAndKeepsTheRest) {
  OptionsBytes file;
  GetParam().change(file);
  if (!file.bytes.empty()) file.Write(kApp);
  EXPECT_EQ(world->LoadOptions(u"Opts", nullptr, 0, 0), GetParam().result);
  // Holds for failed loads too, because the profile picks one of the name slots 0 to 2.
  EXPECT_LE(world->GameData()->CurrentProfile, 2);
  GetParam().check(*world);
}

// The state after a load that applied nothing. Language 12 lies just above the 0 to 11 the clamped
// cases give, and 0xFFFF does not fit the file's single brightness byte, so neither can have come
// from a file. The profile is the exception: it goes from 7 to 2.
void Untouched(CPelagoWorld& world) {
  EXPECT_EQ(world.GetWorldData()->fullScreen, 7);
  EXPECT_EQ(world.m_Language, 12);
  EXPECT_EQ(world.m_MusicVolume, 1.0f);
  EXPECT_EQ(world.m_Brightness, 0xFFFF);
  EXPECT_EQ(world.GameData()->CurrentProfile, 2);
}

const char16_t* Name(CPelagoWorld& world, int slot) { return world.GameData()->ProfileNames[slot]; }

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRead,
    ::testing::Values(
        ReadCase{"Missing", [](OptionsBytes& f) { f.bytes.clear(); }, RESULT_FAILED, Untouched},
        ReadCase{"Version13", [](OptionsBytes& f) { f.Set8(kAtVersion, 13); }, RESULT_FAILED, Untouched},
        ReadCase{"Marker3", [](OptionsBytes& f) { f.Set8(kAtMarker, 3); }, RESULT_FAILED, Untouched},
        ReadCase{"LanguageBelow", [](OptionsBytes& f) { f.Set32(kAtLanguage, static_cast<uint32_t>(-3)); }, RESULT_OK,
                 [](CPelagoWorld& w) { EXPECT_EQ(w.m_Language, 0); }},
        ReadCase{"LanguageAbove", [](OptionsBytes& f) { f.Set32(kAtLanguage, 40); }, RESULT_OK,
                 [](CPelagoWorld& w) { EXPECT_EQ(w.m_Language, 11); }},
        ReadCase{"VolumesClamped",
                 [](OptionsBytes& f) {
                   f.SetFloat(kAtMusic, 1.5f);
                   f.SetFloat(kAtSound, -0.5f);
                 },
                 RESULT_OK,
                 [](CPelagoWorld& w) {
                   EXPECT_EQ(w.m_MusicVolume, 1.0f);
                   EXPECT_EQ(w.m_SoundVolume, 0.0f);
                 }},
        ReadCase{"VolumeNaN", [](OptionsBytes& f) { f.SetFloat(kAtMusic, std::numeric_limits<float>::quiet_NaN()); },
                 RESULT_OK, [](CPelagoWorld& w) { EXPECT_EQ(w.m_MusicVolume, 0.0f); }},
        ReadCase{"ProfileSeven", [](OptionsBytes& f) { f.Set8(kAtProfile, 7); }, RESULT_OK,
                 [](CPelagoWorld& w) { EXPECT_EQ(w.GameData()->CurrentProfile, 2); }},
        // Cut after the music volume: what came before stays applied.
        ReadCase{"ProfileSevenThenCut",
                 [](OptionsBytes& f) {
                   f.Set8(kAtProfile, 7);
                   // Leaves two of the sound volume's four bytes, so the read runs out in the
                   // middle of that field.
                   f.bytes.resize(kAtSound + 2);
                 },
                 RESULT_FAILED,
                 [](CPelagoWorld& w) {
                   // The 7 from the file is limited to 2 although the load ends in failure.
                   EXPECT_EQ(w.GameData()->CurrentProfile, 2);
                   EXPECT_EQ(w.GetWorldData()->fullScreen, 1);
                   EXPECT_EQ(w.m_Language, 1);
                   EXPECT_EQ(w.m_MusicVolume, 0.5f);
                   // Still the starting value, not the image's 0.25: half a float is not applied.
                   EXPECT_EQ(w.m_SoundVolume, 1.0f);
                 }},
        ReadCase{"NameMarkerWrong", [](OptionsBytes& f) { f.Set8(kAtName1, 3); }, RESULT_FAILED,
                 [](CPelagoWorld& w) {
                   // Reading stops at the second name's marker, so the first name is in place,
                   // while the second name and the account fields after it keep their empty start.
                   EXPECT_EQ(ToUtf8(Name(w, 0)), "Anna");
                   EXPECT_EQ(ToUtf8(Name(w, 1)), "");
                   EXPECT_EQ(w.GameData()->AccountRegistered, 0);
                 }},
        // Fields without a zero unit read as their whole width, and decoding stays inside them.
        ReadCase{"FullFields",
                 [](OptionsBytes& f) {
                   // The text starts one byte after the field's marker. The last argument selects
                   // complemented storage, used for the account fields but not for the names: the
                   // login's "a", 0x0061, is stored as 0xFF9E.
                   f.SetText(kAtName2 + 1, 32, std::u16string(32, u'N'), false);
                   f.SetText(kAtLogin, 12, u"abcdefghijkl", true);
                   f.SetText(kAtEmail, 32, std::u16string(31, u'e') + u"@", true);
                 },
                 RESULT_OK,
                 [](CPelagoWorld& w) {
                   // The field supplies all 32 characters and no end, so the closing zero has to
                   // come from the reader, in a 33rd unit.
                   EXPECT_EQ(ToUtf8(Name(w, 2)), std::string(32, 'N'));
                   EXPECT_EQ(ToUtf8(w.GameData()->AccountLogin), "abcdefghijkl");
                   EXPECT_EQ(ToUtf8(w.GameData()->AccountEmail), std::string(31, 'e') + "@");
                 }},
        ReadCase{"EveryField", [](OptionsBytes&) {}, RESULT_OK,
                 [](CPelagoWorld& w) {
                   // The image is unchanged here, so these are the defaults of OptionsBytes, on
                   // which the other cases and the expected file of the save test build.
                   const CGameData& game = *w.GameData();
                   EXPECT_EQ(w.GetWorldData()->fullScreen, 1);
                   EXPECT_EQ(w.m_Language, 1);
                   EXPECT_EQ(game.CurrentProfile, 1);
                   EXPECT_EQ(w.m_MusicVolume, 0.5f);
                   EXPECT_EQ(w.m_SoundVolume, 0.25f);
                   EXPECT_EQ(w.m_Brightness, 200);
                   EXPECT_EQ(ToUtf8(Name(w, 1)), "Bruno");
                   EXPECT_EQ(ToUtf8(Name(w, 2)), "Chloé");
                   EXPECT_EQ(game.AccountRegistered, 1);
                   EXPECT_EQ(ToUtf8(game.AccountLogin), "abc");
                   EXPECT_EQ(ToUtf8(game.AccountPassword), "");
                   EXPECT_EQ(ToUtf8(game.AccountEmail), "a@b.cd");
                 }}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

using OptionsSave = SampleWorldFixture;

// Every setting as the world holds it at the end lands in its field, and a new start reads
// them all back.
TEST_F(OptionsSave, WritesEveryFieldAndReadsThemBack) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  CGameData& game = Game();
  Data().fullScreen = 1;
  // Language, volumes and brightness are changed in the running managers, not in the world's own
  // m_ fields, because the file must get the managers' values.
  world->m_pStringsManager->m_language = 0;
  game.CurrentProfile = 2;
  world->m_pMusicManager->m_volume = 0.5f;
  world->m_pSoundsManager->m_volume = 0.25f;
  world->m_pBrightnessManager->m_level = 99;
  const std::u16string longName(32, u'Z');
  // The copy takes a count and does not stop at a zero, so each count includes the terminator: 32
  // letters and a zero make 33, "Émile" and its zero make 6.
  std::char_traits<char16_t>::copy(game.ProfileNames[0], longName.c_str(), 33);
  std::char_traits<char16_t>::copy(game.ProfileNames[2], u"Émile", 6);
  game.AccountRegistered = 1;
  std::char_traits<char16_t>::copy(game.AccountLogin, u"abc", 4);
  const std::u16string email = u"player.number.one@example.org.uk";
  // The address must fill its field exactly, leaving no zero unit in the file; the 33-unit copy
  // below also relies on this length.
  ASSERT_EQ(email.size(), 32u);
  std::char_traits<char16_t>::copy(game.AccountEmail, email.c_str(), 33);
  // No SaveOptions call comes before this: ending the world is what writes the file.
  ASSERT_TRUE(EndWorld());

  // The registered flag and the login are not set here, as the image's defaults already equal what
  // the world was given. The second name is blanked because the default is "Bruno".
  OptionsBytes expected;
  expected.Set8(kAtFullScreen, 1);
  expected.Set32(kAtLanguage, 0);
  expected.Set8(kAtProfile, 2);
  expected.SetFloat(kAtMusic, 0.5f);
  expected.SetFloat(kAtSound, 0.25f);
  expected.Set8(kAtBrightness, 99);
  expected.SetText(kAtName0 + 1, 32, longName, false);
  expected.SetText(kAtName1 + 1, 32, u"", false);
  expected.SetText(kAtName2 + 1, 32, u"Émile", false);
  expected.SetText(kAtEmail, 32, email, true);
  const std::string saved = test::ReadFileBytes(SavedFilePath("Sample"));
  // Comparing whole files also covers the version, the markers and the filler after short texts.
  EXPECT_EQ(saved, expected.bytes);
  // "abc" is stored as its complements, then zeros.
  EXPECT_EQ(saved.substr(kAtLogin, 8), std::string("\x9E\xFF\x9D\xFF\x9C\xFF\0\0", 8));
  // A finished save leaves no temporary file beside the real one.
  EXPECT_FALSE(std::filesystem::exists(SavedFilePath("Sample", "options.sav.tmp")));

  // This world only loads and is never started, so the values are looked up in its own fields
  // rather than in managers.
  CPelagoWorld* again = CreateWorld();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->LoadOptions(u"Sample", nullptr, 0, 0), RESULT_OK);
  EXPECT_EQ(again->m_Language, 0);
  EXPECT_EQ(again->m_Brightness, 99);
  EXPECT_EQ(again->GameData()->ProfileNames[0], longName);
  EXPECT_EQ(again->GameData()->AccountEmail, email);
  delete again;
}

TEST_F(OptionsSave, AFileThatCannotBeMadeIsNoFailure) {
  // A save folder that cannot be made: the file does not open, which the save does not report.
  test::WriteFileBytes(TestAppData() + "/Pelago Sample", "in the way");
  // The start has to succeed as well, though the blocked folder can hold no options file to read.
  ASSERT_EQ(StartWorld(), RESULT_OK);
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);
  EndWorld();
}

struct PrefetchCase {
  const char* name;
  std::string bytes;  // "-" for no file
  // Set before the read, to tell a switch left alone from one that was cleared: Marker3 starts
  // with 1 and must keep it, although the call returns RESULT_OK.
  uint8_t developerBefore;
  TResult result;
  uint8_t developer, scoring, links, charset;
};

void PrintTo(const PrefetchCase& c, std::ostream* out) { *out << c.name; }

class Prefetch : public ::testing::TestWithParam<PrefetchCase> {};

// The switches change only when the marker is 2 and all six bytes are there. Short has the marker
// and a developer byte of 1, yet developer stays 0.
TEST_P(Prefetch, SwitchesTheDeveloperScoreboardLinksAndFont) {
  const PrefetchCase& c = GetParam();
  test::TempFolder data;
  if (c.bytes != "-") test::WriteFileBytes(data.File("prefetch.params"), c.bytes);
  CPelagoWorld* world = CreateWorld();
  ASSERT_NE(world, nullptr);
  const std::u16string folder = ToUtf16(data.path() + "/");
  // The paths come first, since ReadPrefetchParams takes no folder and finds its file through
  // them.
  ASSERT_EQ(world->SetPaths(u"Opts", folder.c_str(), 0, 0), RESULT_OK);
  CGameData& game = *world->GameData();
  game.DeveloperMode = c.developerBefore;
  // Starts at 0 so that the 1 expected for a missing, short or wrongly marked file must come from
  // the read itself.
  game.WebLinksEnabled = 0;
  EXPECT_EQ(world->ReadPrefetchParams(), c.result);
  EXPECT_EQ(game.DeveloperMode, c.developer);
  // The overlay follows developer mode in each case, also when the file is missing or rejected.
  EXPECT_EQ(game.DeveloperOverlay, c.developer);
  EXPECT_EQ(game.WebScoringEnabled, c.scoring);
  EXPECT_EQ(game.WebLinksEnabled, c.links);
  EXPECT_EQ(world->m_charsetFontSwitch, c.charset);
  delete world;
}

INSTANTIATE_TEST_SUITE_P(Cases, Prefetch,
                         ::testing::Values(PrefetchCase{"Missing", "-", 0, RESULT_FAILED, 0, 0, 1, 1},
                                           PrefetchCase{"Marker3", std::string("\3\1\1\0\0\0", 6), 1, RESULT_OK, 1,
                                                        0, 1, 1},
                                           PrefetchCase{"Short", std::string("\2\1\1", 3), 0, RESULT_OK, 0, 0, 1, 1},
                                           PrefetchCase{"Developer", std::string("\2\1\0\1\0\1", 6), 0, RESULT_OK, 1,
                                                        0, 1, 1},
                                           PrefetchCase{"ScoreboardNoLinks", std::string("\2\0\1\0\7\0", 6), 0,
                                                        RESULT_OK, 0, 1, 0, 0}),
                         [](const ::testing::TestParamInfo<PrefetchCase>& info) { return std::string(info.param.name); });

// A drive is never made itself; every folder after it is, in turn, whatever its separators.
TEST(SaveFolders, CreatedFolderByFolder) {
  test::TempFolder root;
  const std::filesystem::path before = std::filesystem::current_path();
  // "E:" is an ordinary folder name on this platform, so the paths are relative and need the
  // temporary folder as the current one.
  std::filesystem::current_path(root.path());
  EXPECT_EQ(CreateFolders(u"E:\\Users\\x/y"), RESULT_FAILED);  // no drive "E:" to make them in
  std::filesystem::create_directory("E:");
  EXPECT_EQ(CreateFolders(u"E:\\Users\\x/y"), RESULT_OK);
  EXPECT_TRUE(std::filesystem::is_directory("E:/Users/x/y"));
  // The closing separator must not count as one more folder with an empty name.
  EXPECT_EQ(CreateFolders(u"E:\\Users\\x/y\\"), RESULT_OK);  // already there
  // A plain file now stands where a parent folder is needed, so "z" cannot be made under it.
  test::WriteFileBytes("E:/Users/file", "");
  EXPECT_EQ(CreateFolders(u"E:\\Users\\file\\z"), RESULT_FAILED);
  // The current folder belongs to the whole process, so later tests need it back. The checks above
  // are EXPECTs, which do not leave the test early and skip this.
  std::filesystem::current_path(before);
}

TEST(SaveFolders, SavedFilesLieUnderAppData) {
  char16_t path[260];
  ASSERT_EQ(GetSaveFilePath(u"options.sav", true, path, 260, u"Opts"), RESULT_OK);
  // The app name appears twice, in the folder and as the file's prefix. The path mixes separators,
  // with a backslash before the file name, and is compared exactly as returned.
  EXPECT_EQ(ToUtf8(path), TestAppData() + "/Pelago Opts\\Opts.v2.5.options.sav");
  EXPECT_TRUE(std::filesystem::is_directory(TestAppData() + "/Pelago Opts"));
}

}  // namespace
}  // namespace pelago_test
