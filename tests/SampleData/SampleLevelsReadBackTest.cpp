// The six levels and the two panels of the built sample read back with the game's readers: each
// level's layered and base parts through a test level (a hidden-object scene's type, reading
// nothing after its stages), each panel with its own class; fields as the sources give them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Pelago/ParamActionList.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/ScreenLayeredTooltipSimple.h"
#include "SampleArchiveFixture.h"
#include "mkdata/Resolver.h"

namespace {

using sample_test::FileOf;
using sample_test::NamesOf;

// Every level is read under this one type, whatever type the construction file gives it, so only
// the layered and base parts are checked. ReadDescription does not look for the end of the stream,
// so data left after the stages goes unnoticed here.
constexpr uint32_t kHiddenObjectScene = 0x4001;

// Both sides of a comparison start from sources_: the build's file is read through a game class,
// and the words in the source become numbers through resolver_. Text and Sound therefore work only
// after SetUp has resolved the sources.
class SampleLevelsTest : public sample_test::SampleArchiveTest {
 protected:
  // The base set-up comes first because the resolver works on its sources_. A failed assertion
  // here keeps the test body from running, so no test compares against an unresolved table.
  void SetUp() override {
    SampleArchiveTest::SetUp();
    mkdata::Diagnostics diagnostics;
    ASSERT_TRUE(resolver_.Resolve(sources_, &diagnostics)) << diagnostics.Report();
  }

  // The description of the screen as the world opens it, read by screen; false when it fails.
  bool ReadDescription(const mkdata::ScreenSource& source, CScreenLayeredBase* screen) {
    CUtilsStream* stream =
        world.OpenRawFile(FileOf(NamesOf(source.kind).description, source).c_str(), 324, "Sample", kRawOpenAny);
    if (stream == nullptr) return false;
    // The result is kept instead of returned at once, so the stream is closed and deleted after a
    // failed read too; the caller of OpenRawFile owns it.
    const bool read = screen->ReadReleaseData(stream) == RESULT_OK;
    stream->Close();
    delete stream;
    return read;
  }
  // The string index of a source word, -1 for an empty one. The first character is a marker and is
  // dropped: "@inv.use" is looked up as "inv.use".
  int32_t Text(const std::string& word) {
    mkdata::Diagnostics ignored;
    return word.empty() ? -1 : resolver_.StringIndex(word.substr(1), {}, &ignored);
  }
  // Works as Text does, but an empty word gives 0xFFFF, the 16-bit mark for no sound, and the
  // index is narrowed to the width of the fields it is compared with.
  uint16_t Sound(const std::string& word) {
    mkdata::Diagnostics ignored;
    return word.empty() ? 0xFFFF : static_cast<uint16_t>(resolver_.SoundIndex(word.substr(1), {}, &ignored));
  }
  const mkdata::ScreenSource& Named(const std::string& name) {
    for (const mkdata::ScreenSource& screen : sources_.screens) {
      if (screen.name == name) return screen;
    }
    // A missing name fails the test without stopping it. A reference must still be returned, so
    // the first screen stands in, and later mismatches in the same test may only follow from this
    // one.
    ADD_FAILURE() << "no screen " << name;
    return sources_.screens.front();
  }

  // Every element's fields as the source gives them.
  void ExpectElements(const mkdata::ScreenSource& source, const CScreenLayeredBase& read) {
    // The counts must agree before the loop, which indexes the source's elements by the count
    // read. The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(read.m_ElementCount, source.elements.size());
    for (uint32_t i = 0; i < read.m_ElementCount; ++i) {
      const mkdata::ScreenElementSource& element = source.elements[i];
      const ScreenElement& got = read.m_pElements[i];
      SCOPED_TRACE(element.name);
      // The cast comes before the division, so an odd size keeps its half: 25 gives 12.5. An
      // element of 40 by 20 at (100, 50) has w 20 and h 10, hence a hint radius of 20 and bounds
      // 80, 40, 120, 60.
      const float w = static_cast<float>(element.width) / 2, h = static_cast<float>(element.height) / 2;
      EXPECT_EQ(got.key, element.key);
      EXPECT_EQ(got.flags, element.flags);
      // An element without an item holds 0, not the -1 that Text gives for an empty word, so the
      // empty case is taken out first.
      EXPECT_EQ(got.itemId, element.item.empty() ? 0u : static_cast<uint32_t>(Text(element.item)));
      EXPECT_EQ(got.position.x, element.x);
      EXPECT_EQ(got.position.y, element.y);
      // The offset complements the collision quad, which stands at the drawn place for an
      // interface object and around the origin for others. With x 100 and width 20, the first has
      // offset 0 and a quad from 90, the second offset 100 and a quad from -10; both start at 90.
      EXPECT_EQ(got.hitOffset.x, element.interfaceObject ? 0.0f : element.x);
      EXPECT_EQ(got.hitOffset.y, element.interfaceObject ? 0.0f : element.y);
      EXPECT_EQ(got.hintRadius, std::max(w, h));
      EXPECT_EQ(got.parallax.x, element.parallax[0]);
      EXPECT_EQ(got.parallax.y, element.parallax[1]);
      EXPECT_EQ(got.coverFlag1, element.cover[0]);
      EXPECT_EQ(got.coverFlag2, element.cover[1]);
      EXPECT_EQ(got.silhouette, element.silhouette);
      const float bounds[4] = {element.x - w, element.y - h, element.x + w, element.y + h};
      for (int side = 0; side < 4; ++side) EXPECT_EQ(got.bounds[side], bounds[side]);
    }
  }

  mkdata::Resolver resolver_;
};

// A null list gives an empty vector, so the tests treat a list that is absent and one without
// targets alike.
std::vector<uint32_t> Targets(const CParamActionList* list) {
  std::vector<uint32_t> targets;
  for (uint32_t i = 0; list != nullptr && i < list->Count(); ++i) targets.push_back(list->Target(i));
  return targets;
}

// A message just read has not been shown yet, so shown must be 0 whatever the source says; a
// message without text is expected as -1, from Text.
void ExpectMessage(const StageMessage& message, int32_t text, uint8_t repeat) {
  EXPECT_EQ(message.text, text);
  EXPECT_EQ(message.repeat, repeat);
  EXPECT_EQ(message.shown, 0);
}

// Every level's base part: its stages' fields, entries and lists, its links; the stages add up
// to the parameter total the profile must carry (one stage each, two in the library).
TEST_F(SampleLevelsTest, EachLevelsBasePartReadsBackAsItsSource) {
  // Cleared first, so that the total compared after the loop comes only from the levels read in
  // it.
  game_->ParamTotal = 0;
  int32_t stages = 0;
  for (const mkdata::ScreenSource& source : sources_.screens) {
    if (source.kind != mkdata::ScreenKind::kLevel) continue;
    SCOPED_TRACE(source.name);
    test::TestLevel level(&Data(), static_cast<uint16_t>(source.index), kHiddenObjectScene);
    ASSERT_TRUE(ReadDescription(source, &level)) << test::ToUtf8(Data().lastError);
    ExpectElements(source, level);
    const mkdata::LevelPart& part = source.level;
    EXPECT_EQ(level.m_CurrentStage, part.currentStage);
    ASSERT_EQ(level.m_LinkCount, part.links.size());
    ASSERT_EQ(level.m_StageCount, part.stages.size());
    stages += static_cast<int32_t>(part.stages.size());
    for (uint32_t s = 0; s < level.m_StageCount; ++s) {
      SCOPED_TRACE(s);
      const mkdata::LevelStageSource& want = part.stages[s];
      const LevelStage& got = *level.LevelStageAt(s);
      EXPECT_EQ(got.ignoresWrongClicks, want.ignoresWrongClicks);
      EXPECT_EQ(got.zoomMode, want.zoomMode);
      EXPECT_EQ(got.takesMouse, want.takesMouse);
      EXPECT_EQ(got.invertsDrag, want.invertsDrag);
      EXPECT_EQ(got.hidesToolbarSide, want.hidesToolbarSide);
      EXPECT_EQ(got.hidesObjectList, want.hidesObjectList);
      EXPECT_EQ(got.stageScalar, want.stageScalar);
      EXPECT_EQ(got.startsAtTop, want.startsAtTop);
      EXPECT_EQ(got.finishedFlag, want.finishedFlag);
      EXPECT_EQ(std::string(got.pictureName), want.picture);
      EXPECT_EQ(std::string(got.musicName), want.music);
      EXPECT_EQ(got.introSound, Sound(want.intro.sound));
      EXPECT_EQ(got.timeOverSound, Sound(want.timeOver.sound));
      ExpectMessage(got.intro, Text(want.intro.text), want.intro.repeat);
      ExpectMessage(got.entry, Text(want.entry.text), want.entry.repeat);
      ExpectMessage(got.timeOver, Text(want.timeOver.text), want.timeOver.repeat);
      ExpectMessage(got.leave, Text(want.leave.text), want.leave.repeat);
      // All channels are checked, not just those the source lists: past the end of its list a
      // default AmbientSource is expected, so stray data in an unused channel fails.
      for (size_t channel = 0; channel < kAmbientChannels; ++channel) {
        const mkdata::AmbientSource none;
        const mkdata::AmbientSource& ambient = channel < want.ambient.size() ? want.ambient[channel] : none;
        EXPECT_EQ(got.ambient[channel].minDelay, ambient.minDelay);
        EXPECT_EQ(got.ambient[channel].maxDelay, ambient.maxDelay);
        EXPECT_EQ(got.ambient[channel].sound, Sound(ambient.sound));
        EXPECT_EQ(got.ambient[channel].loop, ambient.loop);
      }
      for (uint32_t l = 0; l < level.m_LinkCount; ++l) EXPECT_EQ(got.linkSounds[l], Sound(want.linkSounds[l]));
      // Every element has its entry: values and flag as the stage gives them, none elsewhere.
      ASSERT_NE(got.entries, nullptr);
      for (uint32_t e = 0; e < level.m_ElementCount; ++e) {
        // An element the stage does not mention keeps these defaults, no values and flag 0. If a
        // stage named an element twice, the last entry would be the one expected.
        std::vector<uint32_t> values;
        uint8_t flag = 0;
        for (const mkdata::StageEntrySource& entry : source.stages[s]) {
          // The comma joins both assignments into one statement, so both depend on the condition
          // although there are no braces.
          if (entry.element == e) values = entry.values, flag = entry.flag;
        }
        EXPECT_EQ(std::vector<uint32_t>(got.entries[e].values, got.entries[e].values + got.entries[e].count), values);
        EXPECT_EQ(got.entries[e].entryFlag, flag);
      }
    }
  }
  EXPECT_EQ(game_->ParamTotal, stages);
  // The fixed number stops the comparison above from passing with both sides at zero, as it would
  // if no level were found: five levels of one stage and the library's two make 7.
  EXPECT_EQ(stages, 7);
}

// The names the sources use, turned into the story's numbers: the harbour's arrow leads to the
// gems (level 1) with the link sound; its stage opens both panels and closes them on leaving;
// the box's entry names the lid; the library's first stage closes the panels.
TEST_F(SampleLevelsTest, HarbourAndLibraryNameTheirElementsPanelsAndLevels) {
  test::TestLevel harbour(&Data(), 0, kHiddenObjectScene);
  ASSERT_TRUE(ReadDescription(Named("harbour"), &harbour));
  ASSERT_EQ(harbour.m_LinkCount, 1u);
  EXPECT_EQ(harbour.m_pLinks[0].element, 17u);
  EXPECT_EQ(harbour.m_pLinks[0].level, 1u);
  const LevelStage& stage = *harbour.LevelStageAt(0);
  // Sound numbers are written out from here on. The test above resolves its expected values, so a
  // shifted numbering could pass there but fails here.
  EXPECT_EQ(stage.linkSounds[0], 14);
  EXPECT_EQ(stage.introSound, 11);
  EXPECT_EQ(stage.ambient[0].sound, 12);
  EXPECT_EQ(stage.ambient[1].sound, 13);
  // The targets are panel indices: 0 is the collection, 1 the tools.
  EXPECT_EQ(Targets(stage.entryLists[kEntryUnlockTooltips]), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(Targets(stage.exitLists[kExitLockTooltips]), (std::vector<uint32_t>{0, 1}));
  for (size_t list : {kEntryShow, kEntryHide, kEntryLock, kEntryUnlock, kEntryLockTooltips}) {
    EXPECT_EQ(Targets(stage.entryLists[list]), std::vector<uint32_t>()) << list;
  }
  EXPECT_EQ(std::vector<uint32_t>(stage.entries[12].values, stage.entries[12].values + stage.entries[12].count),
            std::vector<uint32_t>{13});
  EXPECT_EQ(stage.entries[13].entryFlag, 1);
  // The field holds the panel's index plus one, so index 1 reads as 2.
  EXPECT_EQ(harbour.m_pElements[10].panel, 2) << "the key goes to the tools panel (index 1)";
  EXPECT_EQ(harbour.m_pElements[17].key, kElementKeyLink);

  test::TestLevel library(&Data(), 2, kHiddenObjectScene);
  ASSERT_TRUE(ReadDescription(Named("library"), &library));
  EXPECT_EQ(library.m_LinkCount, 0u);
  EXPECT_EQ(Targets(library.LevelStageAt(0)->entryLists[kEntryLockTooltips]), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(library.LevelStageAt(0)->timeOverSound, 5);
  EXPECT_EQ(library.LevelStageAt(1)->takesMouse, 1);
}

TEST_F(SampleLevelsTest, PanelsReadBackAsTheirSources) {
  const mkdata::ScreenSource& collectionSource = Named("collection");
  CScreenLayeredTooltipSimple collection(&Data(), 0);
  ASSERT_TRUE(ReadDescription(collectionSource, &collection)) << test::ToUtf8(Data().lastError);
  ExpectElements(collectionSource, collection);
  EXPECT_EQ(collection.m_Locked, 1);
  EXPECT_EQ(collection.m_State, kPanelClosed);
  EXPECT_EQ(collection.m_PanelWidth, 160.0f);
  EXPECT_EQ(collection.m_StageCount, 1u);
  // Unlike a level's stage, this panel's stage has no element entries, so the pointer stays null.
  EXPECT_EQ(collection.GetStage(0)->entries, nullptr);
  // GetStage gives the common type; the cast is valid only because this panel's stages are
  // SimpleStage. The key records below are cast on the same condition.
  const auto* simpleStage = reinterpret_cast<const SimpleStage*>(collection.GetStage(0));
  EXPECT_EQ(simpleStage->head.sound, 7);
  EXPECT_EQ(simpleStage->completionText, Text("@panel.collection.done"));
  EXPECT_EQ(simpleStage->completionSound, 24);
  // The pictures 6 to 8, shown by the harbour's (level 0) pearl, coin and ring (14 to 16).
  ASSERT_EQ(collection.m_KeyRecordCount, 3u);
  const char* texts[] = {"@panel.pearl", "@panel.coin", "@panel.ring"};
  for (uint32_t i = 0; i < 3; ++i) {
    const auto* record = reinterpret_cast<const SimpleKeyRecord*>(collection.GetKeyRecord(i));
    EXPECT_EQ(record->head.element, 6 + i);
    EXPECT_EQ(record->head.key, 0);
    // Here key is the level and key2 the element in it: for i = 1, picture 7 belongs to level 0,
    // element 15, the coin.
    EXPECT_EQ(record->head.key2, 14 + i);
    EXPECT_EQ(record->text, Text(texts[i]));
  }

  const mkdata::ScreenSource& toolsSource = Named("tools");
  CScreenLayeredTooltipInventory tools(&Data(), 1);
  ASSERT_TRUE(ReadDescription(toolsSource, &tools)) << test::ToUtf8(Data().lastError);
  ExpectElements(toolsSource, tools);
  EXPECT_EQ(tools.m_Locked, 1);
  EXPECT_EQ(tools.m_State, kPanelClosed);
  ASSERT_EQ(tools.m_KeyRecordCount, 1u);
  const InventoryKeyRecord& padlock = *tools.Record(0);
  EXPECT_EQ(padlock.head.element, 3);
  // The padlock is tied to no level element, so both halves are 0xFFFF; what opens it stands in
  // its accepted list, with level and element packed in one number. Element 10 of level 1 would be
  // 65546.
  EXPECT_EQ(padlock.head.key, 0xFFFF);
  EXPECT_EQ(padlock.head.key2, 0xFFFF);
  ASSERT_EQ(padlock.acceptedCount, 1);
  EXPECT_EQ(padlock.accepted[0], 10u) << "the harbour's key: level 0 << 16 | element 10";
  EXPECT_EQ(padlock.usesLeft, 1);
  EXPECT_EQ(padlock.useText, Text("@inv.use"));
  EXPECT_EQ(padlock.useSound, 8);
  EXPECT_EQ(padlock.wrongText, Text("@inv.wrong"));
  EXPECT_EQ(padlock.wrongSound, 9);
  EXPECT_EQ(padlock.lastUseText, Text("@inv.open"));
  ASSERT_EQ(tools.m_CombinationCount, 1u);
  const InventoryCombination& chest = tools.m_pCombinations[0];
  ASSERT_EQ(chest.recordCount, 1);
  // The combination names its parts by key record number; 0 is the padlock checked above.
  EXPECT_EQ(chest.records[0], 0);
  EXPECT_EQ(chest.text, Text("@inv.chest"));
  EXPECT_EQ(chest.sound, 10);
  // UnlockParams, ShowObjects, HideObjects, LockObjects, UnlockObjects of the harbour's elements.
  const std::vector<uint32_t> lists[] = {{}, {3, 14, 15, 16}, {2}, {}, {14, 15, 16}};
  // The index picks the list in the order given above. Elements 14 to 16, both shown and unlocked,
  // are the same ones the collection's key records wait for.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Targets(chest.actions->List(i)), lists[i]) << i;
  // Released last, because simpleStage, padlock and chest refer to data reached through the
  // panels.
  collection.Release();
  tools.Release();
}

}  // namespace
