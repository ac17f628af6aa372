/*
 * Checks two translations the screens rely on: a source kind, pattern and index into a data file
 * name, and a 16-bit reference into a screen and one of its elements. Both run through a table of
 * cases. File names are built in the world's shared work name, so a result has to be read before
 * the next call replaces it. References are decoded against a world whose level and panel lists
 * are filled by hand.
 */
#include <string>

#include "Pelago/DataFileName.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/ElementRef.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "ScreensFixture.h"
#include "TarnelUtils/UtilsString.h"
#include "support/Text16.h"

namespace {

// Makes either abstract base usable with just an element count. No description is read and no
// stages exist, because decoding a reference needs only the count.
template <typename Base>
class Screen : public Base {
 public:
  Screen(CWorldData* world, uint32_t elements) : Base(world, 0) { this->m_ElementCount = elements; }
  TResult AllocateStages(uint32_t) override { return RESULT_FAILED; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
};

class NamesTest : public test::ScreensFixture {};

TEST_F(NamesTest, DataFileNamesArePrefixAndPatternUnderTheDataFolderForLooseFiles) {
  // Both texts bring their own closing separator, since the name is joined from them without
  // adding one.
  StringCopy(game.RawPrefix, kGamePathUnits, u"_raw.full.Win32/");
  StringCopy(Data().dataPath, kWorldTextUnits, u"Data_full_Win32\\");
  // Kinds 1 and 2 give the bare prefix and pattern, while 4 and 0 put the data folder in front.
  // The construct file's pattern has no place for a number, so its index of 7 leaves no trace.
  struct Case {
    int32_t kind;
    const char16_t* pattern;
    int32_t index;
    std::string name;
  } cases[] = {
      {2, pelago::names::kMenuModelFile, 0, "_raw.full.Win32/_menu_0.obj.3dx"},
      {1, pelago::names::kLevelCollisionFile, 12, "_raw.full.Win32/_level_12.col.3dx"},
      {4, pelago::names::kTooltipFile, 3, "Data_full_Win32\\_raw.full.Win32/_tooltip_3.raw"},
      {0, pelago::names::kConstructFile, 7, "Data_full_Win32\\_raw.full.Win32/_construct.raw"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeDataFileName(&Data(), c.kind, c.pattern, c.index), RESULT_OK);
    EXPECT_EQ(test::ToUtf8(Data().workName), c.name);
  }
  // A name that does not fit the work name is refused.
  const std::u16string folder(kWorldTextUnits - 10, u'f');
  StringCopy(Data().dataPath, kWorldTextUnits, folder.c_str());
  // The folder leaves fewer than 10 units, and the 16-character prefix alone is longer. Kind 2
  // succeeds just after because it does not use the folder.
  EXPECT_EQ(MakeDataFileName(&Data(), 4, pelago::names::kLevelFile, 1), RESULT_FAILED);
  EXPECT_EQ(MakeDataFileName(&Data(), 2, pelago::names::kLevelFile, 1), RESULT_OK);
}

TEST_F(NamesTest, ElementRefsNameOnlyElementsOfTheWorldsLevelsAndPanels) {
  CPelagoWorld pelago;
  Screen<CScreenLayeredLevelBase> level0(&Data(), 3);
  Screen<CScreenLayeredLevelBase> level2(&Data(), 1);
  Screen<CScreenLayeredTooltipBase> panel0(&Data(), 2);
  CScreenLayeredLevelBase* levels[] = {&level0, nullptr, &level2};
  CScreenLayeredTooltipBase* panels[] = {&panel0};
  pelago.m_ppLevels = levels;
  pelago.m_LevelCount = 3;
  pelago.m_ppTooltips = panels;
  pelago.m_TooltipCount = 1;
  struct Case {
    uint16_t ref;
    CScreenLayeredBase* screen;
    uint32_t element;
  } cases[] = {
      {0x0002, &level0, 2}, {0x0003, nullptr, 0}, {0x0100, nullptr, 0}, {0x0200, &level2, 0}, {0x0201, nullptr, 0},
      {0x0300, nullptr, 0}, {0x7F00, nullptr, 0}, {0x8001, &panel0, 1}, {0x8002, nullptr, 0}, {0x8100, nullptr, 0},
  };
  // The top bit picks panels over levels, the next seven bits give the screen's index and the low
  // byte the element. So 0x0200 is element 0 of level 2 and 0x8001 element 1 of panel 0. An empty
  // slot (0x0100), an index past the list (0x0300) and an element past the count (0x0201) are
  // refused.
  for (const Case& c : cases) {
    // No screen here has an element 99, so a decode that left the field alone would be noticed.
    ElementTarget target{nullptr, 99, false};
    EXPECT_EQ(DecodeElementRef(pelago, c.ref, &target), c.screen != nullptr) << std::hex << c.ref;
    EXPECT_EQ(target.screen, c.screen) << std::hex << c.ref;
    if (c.screen == nullptr) continue;
    EXPECT_EQ(target.element, c.element);
    EXPECT_EQ(target.panel, (c.ref & 0x8000) != 0);
  }
  // The world was declared first and is destroyed last, after the screens and arrays. It must not
  // still point at them when its destructor runs.
  pelago.m_ppLevels = nullptr;
  pelago.m_LevelCount = 0;
  pelago.m_ppTooltips = nullptr;
  pelago.m_TooltipCount = 0;
}

}  // namespace
