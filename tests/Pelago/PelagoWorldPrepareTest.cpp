// The game's screens built from the construction file at the start: over the sample data, and
// with construction files, descriptions and tables damaged or missing one at a time.
#include <cstring>
#include <functional>
#include <string>

#include "Pelago/ScreenLayeredLabels.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "SampleWorld.h"
#include "Tarnel3D/3DObject.h"
#include "support/ModelBytes.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

// Names an entry of the sample data copy, used both to read its bytes and to replace or remove it
// before StartWorld reads the data.
const std::string kConstruct = "_raw.full.Win32/_construct.raw";
const std::string kTutorial = "_raw.full.Win32/_menu_tuto.raw";
// The sample's construction body: build 1, six levels, first level 0, two panels, features 1 and
// 1, grids (512, 512) and (512, 256).
constexpr size_t kSampleConstructBody = 34 + 4 * (6 + 2);

// Describes a construction body field by field. Left at its defaults it has no levels and no
// panels, which gives the shortest whole body of 34 bytes. The counts are kept apart from the
// lists so that a count can contradict what follows it, and -2 marks "use the list's size" because
// -1 has to stay usable as a bad count.
struct Construct {
  int32_t build = 1;
  std::vector<int32_t> levels;
  int32_t levelCount = -2;  // -2: the list's size
  int32_t first = 0;
  std::vector<int32_t> panels;
  int32_t panelCount = -2;
  size_t cut = 0;  // bytes left off the end
};

// Writes the fields in file order: build, level count, first level, level codes, panel count,
// panel codes, two feature bytes, four grid values. The fixed part is 12 + 4 + 2 + 16 = 34 bytes
// and each code adds 4. The cut must not exceed the body's size, as the unsigned subtraction would
// wrap and substr would then return the whole body.
std::string ConstructBody(const Construct& c) {
  test::ModelBytes bytes;
  bytes.I32(c.build).I32(c.levelCount == -2 ? static_cast<int32_t>(c.levels.size()) : c.levelCount).I32(c.first);
  for (int32_t type : c.levels) bytes.I32(type);
  bytes.I32(c.panelCount == -2 ? static_cast<int32_t>(c.panels.size()) : c.panelCount);
  for (int32_t type : c.panels) bytes.I32(type);
  // The length 2 is given because a string built from the literal alone would stop at its zero
  // byte and lose the second feature.
  bytes.Raw(std::string("\x01\x00", 2)).I32(512).I32(512).I32(512).I32(256);
  std::string body = bytes.str();
  return body.substr(0, body.size() - c.cut);
}

using PreparedSampleWorld = SampleWorldFixture;

// Keeps the file's own header and swaps only the body behind it, then checks that the screens
// which don't depend on the construct's lists are still complete.
TEST_F(PreparedSampleWorld, AConstructWithoutLevelsNorPanelsStillBuildsTheLabelsTimerAndTutorialTable) {
  const std::string construct = data.EntryData(kConstruct);
  // The header's length below is an unsigned subtraction, so a shorter file would wrap it.
  ASSERT_EQ(construct.size() > kSampleConstructBody, true);
  // The first level need not be level 0, and the features come from the file.
  Construct c;
  // With no levels listed, 3 is beyond the list, yet it must arrive in m_FirstLevel unchanged.
  c.first = 3;
  const std::string header = construct.substr(0, construct.size() - kSampleConstructBody);
  std::string body = ConstructBody(c);
  // With an empty level list the first feature byte follows 12 bytes of fixed fields and the
  // 4-byte panel count, so it is at 16. Both features are now 0, where the untouched sample has 1
  // and 1.
  body[16] = 0;
  ASSERT_TRUE(data.ReplaceEntry(kConstruct, header + body));
  ASSERT_EQ(StartWorld(), RESULT_OK);
  EXPECT_EQ(world->m_LevelCount, 0u);
  EXPECT_EQ(world->m_ppLevels, nullptr);
  EXPECT_EQ(world->m_TooltipCount, 0u);
  EXPECT_EQ(world->m_FirstLevel, 3);
  EXPECT_EQ(Game().DataBuild, 1);
  EXPECT_EQ(Game().ToolbarFeature7, 0);
  EXPECT_EQ(Game().ToolbarFeature8, 0);
  EXPECT_EQ(Game().GridLayoutBonus[0], 512);
  EXPECT_EQ(Game().GridLayoutBonus[1], 512);
  EXPECT_EQ(Game().GridLayoutGames[0], 512);
  EXPECT_EQ(Game().GridLayoutGames[1], 256);

  CScreenLayeredLabels* labels = world->m_pLabels;
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(labels->m_Loaded, 1);
  ASSERT_EQ(labels->m_LabelCount, 2u);
  EXPECT_EQ(labels->m_pLabels[0].side, kLabelSideLeft);
  EXPECT_EQ(labels->m_pLabels[0].slide, 300);
  EXPECT_NE(labels->m_pLabels[0].bottom, 0);
  EXPECT_EQ(labels->m_pLabels[1].side, kLabelSideRight);
  EXPECT_EQ(labels->m_pModel->GetGroupCount(), labels->m_ElementCount);
  CScreenLayeredTimer* timer = world->m_pTimer;
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->m_Loaded, 1);
  EXPECT_EQ(timer->m_State, kTimerHidden);
  EXPECT_EQ(timer->m_TextPosition.x, 448.0f);
  EXPECT_EQ(timer->m_TextPosition.y, 36.0f);
  EXPECT_EQ(timer->m_TextHeight, 30.0f);
  // With no levels or panels the total is the sum over these four screens alone; another screen
  // that adds elements must be added here too.
  EXPECT_EQ(Game().ElementTotal, static_cast<int32_t>(world->m_pIntroMenu->m_ElementCount +
                                                     world->m_pOutroMenu->m_ElementCount + labels->m_ElementCount +
                                                     timer->m_ElementCount));

  // The table is the last 200 bytes of the entry, 50 values of four bytes, so it is found from the
  // end whatever the header's length. memcpy avoids reading integers through a pointer that may
  // not be aligned for them.
  const std::string tutorial = data.EntryData(kTutorial);
  ASSERT_GE(tutorial.size(), 200u);
  int32_t table[kTutorialEntries];
  std::memcpy(table, tutorial.data() + tutorial.size() - 200, 200);
  for (size_t i = 0; i < kTutorialEntries; ++i) EXPECT_EQ(Game().TutorialTable[i], table[i]) << i;
  EXPECT_TRUE(EndWorld()) << "a renderer list was not empty";
}

// Starts from the unchanged data. The order of the codes matters, since levels are reached by
// index, and one code may occur twice: 0x4001 is both level 0 and level 2.
TEST_F(PreparedSampleWorld, TheSampleBuildsItsStoryOfSixLevelsAndTwoPanels) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  const uint32_t levelTypes[] = {0x4001, 0xC005, 0x4001, 0xC004, 0xC003, 0xC002};
  ASSERT_EQ(world->m_LevelCount, 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(world->m_ppLevels[i], nullptr) << i;
    EXPECT_EQ(world->m_ppLevels[i]->m_TypeCode, levelTypes[i]) << i;
  }
  EXPECT_EQ(world->m_FirstLevel, 0);
  ASSERT_EQ(world->m_TooltipCount, 2u);
  EXPECT_EQ(world->m_ppTooltips[0]->m_TypeCode, 0x2001u);
  EXPECT_EQ(world->m_ppTooltips[1]->m_TypeCode, 0x2002u);
  EXPECT_TRUE(EndWorld()) << "a renderer list was not empty";
}

// One way to break the data. The damage function receives the construction file's header so that
// it can put another body behind it, and returns whether the copy could be changed.
struct DefectRow {
  const char* name;
  std::function<bool(SampleDataCopy*, const std::string& header)> damage;
  bool labelsMade = false;  // the labels screen was made before the failure
};

// Rewrites the construction file's body.
std::function<bool(SampleDataCopy*, const std::string&)> WithConstruct(Construct c) {
  // The construct is captured by value because the function is kept in the table and runs long
  // after the parameter is gone.
  return [c](SampleDataCopy* copy, const std::string& header) {
    return copy->ReplaceEntry(kConstruct, header + ConstructBody(c));
  };
}

// Takes entries out of the copy by name and ignores the header. The name is captured by value for
// the same reason as the construct above.
std::function<bool(SampleDataCopy*, const std::string&)> Without(const std::string& prefix) {
  return [prefix](SampleDataCopy* copy, const std::string&) { return copy->RemoveEntries(prefix); };
}

// The count follows the list's size, so a failure comes from the codes themselves and not from a
// wrong length.
Construct Levels(std::vector<int32_t> levels) {
  Construct c;
  c.levels = std::move(levels);
  return c;
}
Construct Panels(std::vector<int32_t> panels) {
  Construct c;
  c.panels = std::move(panels);
  return c;
}
// Both lists stay empty, so a positive count promises codes that the body doesn't hold. With 100
// panels the reader would need 400 bytes where only the 18 of features and grids remain.
Construct Counts(int32_t levels, int32_t panels) {
  Construct c;
  c.levelCount = levels;
  c.panelCount = panels;
  return c;
}
// Shortens the 34-byte body. A cut of 4 leaves 30 bytes and loses the last grid value; a cut of 17
// leaves 17, which ends after the first of the two feature bytes.
Construct Cut(size_t bytes) {
  Construct c;
  c.cut = bytes;
  return c;
}

// The rows with labelsMade unset fail while the construct, its levels or its panels are read; the
// others fail later. The labels rows are among the later ones, so the labels object is already in
// the world when its own files turn out to be missing. The table has to stay below the path
// strings, because its rows copy them during static initialization.
const DefectRow kDefects[] = {
    {"UnknownLevelCode", WithConstruct(Levels({0xC006}))},
    // The harbour alone names panels and levels the construct no longer lists, the collection
    // alone the harbour's elements.
    {"LevelNamingWhatTheConstructDoesNotList", WithConstruct(Levels({0x4001}))},
    {"UnknownPanelCode", WithConstruct(Panels({0x2003}))},
    {"PanelNamingALevelTheConstructDoesNotList", WithConstruct(Panels({0x2001}))},
    {"EndsInsideTheGridPairs", WithConstruct(Cut(4))},
    {"EndsInsideTheFeatures", WithConstruct(Cut(17))},
    {"NegativeLevelCount", WithConstruct(Counts(-1, 0))},
    {"LevelCountPastTheFile", WithConstruct(Counts(0x7FFFFFFF, 0))},
    {"NegativePanelCount", WithConstruct(Counts(0, -5))},
    {"PanelCountPastTheFile", WithConstruct(Counts(0, 100))},
    {"NoConstructionFile", Without(kConstruct)},
    {"NoLabelsDescription", Without("_raw.full.Win32/_labels_0.raw"), true},
    {"NoLabelsModel", Without("_raw.full.Win32/_labels_0.obj"), true},
    {"NoTimerDescription", Without("_raw.full.Win32/_timer_0.raw"), true},
    {"NoTimerModel", Without("_raw.full.Win32/_timer_0.obj"), true},
    {"NoTutorialTable", Without(kTutorial), true},
    {"ShortTutorialTable",
     [](SampleDataCopy* copy, const std::string&) {
       // Dropping the last four bytes leaves the header whole and 196 of the table's 200 bytes, so
       // just the final value is missing.
       const std::string table = copy->EntryData(kTutorial);
       return copy->ReplaceEntry(kTutorial, table.substr(0, table.size() - 4));
     },
     true},
};

// Each row runs as its own test with a new fixture, so one row's damage doesn't reach the next.
class DefectivePreparation : public SampleWorldFixture, public ::testing::WithParamInterface<DefectRow> {};

// Damages the copy before the start, expects the start to fail, then ends the half-built world.
// The closing check covers whatever was created before the failure, which differs from row to row.
TEST_P(DefectivePreparation, StopsTheStartAndEverythingMadeIsReleased) {
  const std::string construct = data.EntryData(kConstruct);
  ASSERT_TRUE(GetParam().damage(&data, construct.substr(0, construct.size() - kSampleConstructBody)));
  EXPECT_EQ(StartWorld(), RESULT_FAILED);
  // Stopped in the construction: what the steps after it set is not set.
  EXPECT_EQ(Game().AppName8Length, 0);
  // Compares presence in both directions: a row must fail neither earlier nor later than the
  // labels step it claims.
  EXPECT_EQ(world->m_pLabels != nullptr, GetParam().labelsMade);
  EXPECT_TRUE(EndWorld()) << "a renderer list was not empty";
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, DefectivePreparation, ::testing::ValuesIn(kDefects),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelago_test
