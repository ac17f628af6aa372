// The six levels and the two panels of the built sample read back with the game's readers: each
// level's layered and base parts through a test level (a hidden-object scene's type, reading
// nothing after its stages), each panel with its own class; fields as the sources give them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Pelago/Hint.h"
#include "Pelago/ParamActionList.h"
#include "Pelago/ProfileFile.h"
#include "Pelago/ScreenFactory.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "Pelago/ScreenLayeredTooltipSimple.h"
#include "Pelago/Toolbar.h"
#include "SampleArchiveFixture.h"
#include "SlidingLayouts.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "common/RawDataFile.h"
#include "mkdata/LevelTypes.h"
#include "mkdata/Resolver.h"

namespace {

using sample_test::FileOf;
using sample_test::NamesOf;

constexpr uint32_t kHiddenObjectScene = 0x4001;

class SampleLevelsTest : public sample_test::SampleArchiveTest {
 protected:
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
    const bool read = screen->ReadReleaseData(stream) == RESULT_OK;
    stream->Close();
    delete stream;
    return read;
  }
  int32_t Text(const std::string& word) {
    mkdata::Diagnostics ignored;
    return word.empty() ? -1 : resolver_.StringIndex(word.substr(1), {}, &ignored);
  }
  uint16_t Sound(const std::string& word) {
    mkdata::Diagnostics ignored;
    return word.empty() ? 0xFFFF : static_cast<uint16_t>(resolver_.SoundIndex(word.substr(1), {}, &ignored));
  }
  const mkdata::ScreenSource& Named(const std::string& name) {
    for (const mkdata::ScreenSource& screen : sources_.screens) {
      if (screen.name == name) return screen;
    }
    ADD_FAILURE() << "no screen " << name;
    return sources_.screens.front();
  }

  // Every element's fields as the source gives them.
  void ExpectElements(const mkdata::ScreenSource& source, const CScreenLayeredBase& read) {
    ASSERT_EQ(read.m_ElementCount, source.elements.size());
    for (uint32_t i = 0; i < read.m_ElementCount; ++i) {
      const mkdata::ScreenElementSource& element = source.elements[i];
      const ScreenElement& got = read.m_pElements[i];
      SCOPED_TRACE(element.name);
      const float w = static_cast<float>(element.width) / 2, h = static_cast<float>(element.height) / 2;
      EXPECT_EQ(got.key, element.key);
      EXPECT_EQ(got.flags, element.flags);
      EXPECT_EQ(got.itemId, element.item.empty() ? 0u : static_cast<uint32_t>(Text(element.item)));
      EXPECT_EQ(got.position.x, element.x);
      EXPECT_EQ(got.position.y, element.y);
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

std::vector<uint32_t> Targets(const CParamActionList* list) {
  std::vector<uint32_t> targets;
  for (uint32_t i = 0; list != nullptr && i < list->Count(); ++i) targets.push_back(list->Target(i));
  return targets;
}

void ExpectMessage(const StageMessage& message, int32_t text, uint8_t repeat) {
  EXPECT_EQ(message.text, text);
  EXPECT_EQ(message.repeat, repeat);
  EXPECT_EQ(message.shown, 0);
}

// Every level's base part: its stages' fields, entries and lists, its links; the stages add up
// to the parameter total the profile must carry (one stage each, two in the library).
TEST_F(SampleLevelsTest, EachLevelsBasePartReadsBackAsItsSource) {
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
        std::vector<uint32_t> values;
        uint8_t flag = 0;
        for (const mkdata::StageEntrySource& entry : source.stages[s]) {
          if (entry.element == e) values = entry.values, flag = entry.flag;
        }
        EXPECT_EQ(std::vector<uint32_t>(got.entries[e].values, got.entries[e].values + got.entries[e].count), values);
        EXPECT_EQ(got.entries[e].entryFlag, flag);
      }
    }
  }
  EXPECT_EQ(game_->ParamTotal, stages);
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
  EXPECT_EQ(stage.linkSounds[0], 14);
  EXPECT_EQ(stage.introSound, 11);
  EXPECT_EQ(stage.ambient[0].sound, 12);
  EXPECT_EQ(stage.ambient[1].sound, 13);
  EXPECT_EQ(Targets(stage.entryLists[kEntryUnlockTooltips]), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(Targets(stage.exitLists[kExitLockTooltips]), (std::vector<uint32_t>{0, 1}));
  for (size_t list : {kEntryShow, kEntryHide, kEntryLock, kEntryUnlock, kEntryLockTooltips}) {
    EXPECT_EQ(Targets(stage.entryLists[list]), std::vector<uint32_t>()) << list;
  }
  EXPECT_EQ(std::vector<uint32_t>(stage.entries[12].values, stage.entries[12].values + stage.entries[12].count),
            std::vector<uint32_t>{13});
  EXPECT_EQ(stage.entries[13].entryFlag, 1);
  EXPECT_EQ(harbour.m_pElements[10].panel, 2) << "the key goes to the tools panel (index 1)";
  EXPECT_EQ(harbour.m_pElements[17].key, kElementKeyLink);

  test::TestLevel library(&Data(), 2, kHiddenObjectScene);
  ASSERT_TRUE(ReadDescription(Named("library"), &library));
  EXPECT_EQ(library.m_LinkCount, 0u);
  EXPECT_EQ(Targets(library.LevelStageAt(0)->entryLists[kEntryLockTooltips]), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(library.LevelStageAt(0)->timeOverSound, 5);
  EXPECT_EQ(library.LevelStageAt(1)->takesMouse, 1);
}

// The gems' match-3 part through the level's own reader: its board, kinds, moves and sounds, the
// library as its level link, and its gem picture in the archive.
TEST_F(SampleLevelsTest, TheGemsBoardReadsBackThroughTheMatch3Level) {
  CScreenLayeredLevelMatch3 gems(&Data(), 1);
  ASSERT_TRUE(ReadDescription(Named("gems"), &gems)) << test::ToUtf8(Data().lastError);
  EXPECT_EQ(gems.m_FrameElement, 0);
  EXPECT_EQ(gems.m_BoardElement, 1);
  EXPECT_EQ(gems.m_CounterPos.x, 450.0f);
  EXPECT_EQ(gems.m_CounterPos.y, 64.0f);
  const float bounds[4] = {194, 128, 706, 640};
  for (int side = 0; side < 4; ++side) EXPECT_EQ(gems.m_pElements[1].bounds[side], bounds[side]);
  ASSERT_EQ(gems.m_StageCount, 1u);
  const auto& stage = *static_cast<const Match3StageRecord*>(gems.LevelStageAt(0));
  EXPECT_EQ(stage.pictureColumns, 4);
  EXPECT_EQ(stage.pictureRows, 2);
  EXPECT_EQ(stage.boardColumns, 8);
  EXPECT_EQ(stage.boardRows, 8);
  EXPECT_EQ(stage.kindCount, 6);
  EXPECT_EQ(stage.firstKind, 0);
  EXPECT_EQ(stage.moveFlags, 5);
  EXPECT_EQ(stage.selectedColor, 0xFFFFF080u);
  EXPECT_STREQ(stage.gemPicture, "m3_gems.png");
  EXPECT_EQ(stage.boardFirst, 1);
  EXPECT_EQ(stage.hintPicture, 1);
  EXPECT_EQ(stage.idleDelay, 240.0f);
  EXPECT_EQ(stage.stageLink, -1);
  EXPECT_EQ(stage.levelLink, 2);
  EXPECT_EQ(stage.pointsPerGem, 10);
  EXPECT_EQ(stage.target, 400);
  EXPECT_EQ(stage.helpNumber, 3);
  EXPECT_EQ(stage.flightTime, 0.6f);
  EXPECT_EQ(stage.clickSound, Sound("$mg_click"));
  EXPECT_EQ(stage.solvedSound, Sound("$mg_solved"));
  EXPECT_EQ(stage.lineSound, Sound("$mg_line"));
  EXPECT_EQ(stage.hintAward, 1);
  EXPECT_FALSE(EntryBytes(u"m3_gems.png").empty());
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
  EXPECT_EQ(collection.GetStage(0)->entries, nullptr);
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
  EXPECT_EQ(chest.records[0], 0);
  EXPECT_EQ(chest.text, Text("@inv.chest"));
  EXPECT_EQ(chest.sound, 10);
  // UnlockParams, ShowObjects, HideObjects, LockObjects, UnlockObjects of the harbour's elements.
  const std::vector<uint32_t> lists[] = {{}, {3, 14, 15, 16}, {2}, {}, {14, 15, 16}};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Targets(chest.actions->List(i)), lists[i]) << i;
  collection.Release();
  tools.Release();
}

// The mosaic read by the tile puzzle: its board over the board element, its 3 x 3 stage with the
// gap in the last cell, slides and turns, its picture, sounds and the link past the last level.
TEST_F(SampleLevelsTest, TheMosaicReadsBackAsTheTilePuzzlesSourceWritesIt) {
  const mkdata::ScreenSource& source = Named("mosaic");
  CScreenLayeredLevelJigsaw mosaic(&Data(), static_cast<uint16_t>(source.index));
  ASSERT_TRUE(ReadDescription(source, &mosaic)) << test::ToUtf8(Data().lastError);
  EXPECT_EQ(mosaic.m_BackgroundElement, source.ElementIndex("bg"));
  EXPECT_EQ(mosaic.m_BoardElement, source.ElementIndex("board"));
  const float* board = mosaic.m_pElements[mosaic.m_BoardElement].bounds;
  EXPECT_EQ((std::vector<float>(board, board + 4)), (std::vector<float>{258, 192, 642, 576}));
  ASSERT_EQ(mosaic.m_StageCount, 1u);
  const JigsawStage& stage = *mosaic.CurrentJigsawStage();
  EXPECT_EQ(stage.columns, 3);
  EXPECT_EQ(stage.rows, 3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(stage.cellMaskA[i] | stage.cellMaskB[i], 0) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stage.columnMask[i] | stage.rowMask[i], 0) << i;
  EXPECT_EQ(stage.gapId, 8);
  EXPECT_EQ(stage.flags, 0x27);
  EXPECT_EQ(stage.highlightColor, 0xFFFFE080u);
  EXPECT_EQ(stage.shuffleMoves, 24);
  EXPECT_STREQ(stage.frontPicture, "mosaic_front.png");
  EXPECT_STREQ(stage.backPicture, "");
  EXPECT_EQ(stage.showBoardElement, 1);
  EXPECT_EQ(stage.nextStage, -1);
  EXPECT_EQ(stage.nextLevel, static_cast<int32_t>(resolver_.Levels().size()));
  EXPECT_EQ(stage.moveSound, Sound("$mg_click"));
  EXPECT_EQ(stage.solvedSound, Sound("$mg_solved"));
  EXPECT_EQ(stage.hintsOnWin, 1);
  EXPECT_EQ(stage.leave.text, Text("@mosaic.leave"));
}

// The slide level read by its own class: the sample stage, its solution one drag from solved.
TEST_F(SampleLevelsTest, TheSlideLevelsStageReadsBackAsItsSource) {
  const mkdata::ScreenSource& source = Named("slide");
  CScreenLayeredLevelSliding level(&Data(), static_cast<uint16_t>(source.index));
  ASSERT_TRUE(ReadDescription(source, &level)) << test::ToUtf8(Data().lastError);
  EXPECT_EQ(level.m_FrameElement, source.ElementIndex("bg"));
  EXPECT_EQ(level.m_BoardElement, source.ElementIndex("board"));
  ASSERT_EQ(level.m_StageCount, 1u);
  const auto& stage = *static_cast<const SlidingStage*>(level.LevelStageAt(0));
  EXPECT_EQ(stage.pictureColumns, 4);
  EXPECT_EQ(stage.pictureRows, 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(stage.pictureMask[i], i < 7 ? 1 : 0) << i;
  const pelago_test::Kinds kinds;
  ASSERT_EQ(stage.kindCount, 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(stage.kinds[k].offsetCount, kinds.kinds[k].offsetCount);
    EXPECT_EQ(stage.kinds[k].moveFlags, kinds.kinds[k].moveFlags);
    for (int o = 0; o < stage.kinds[k].offsetCount; ++o) {
      EXPECT_EQ(stage.kinds[k].offsets[o].dx, kinds.kinds[k].offsets[o].dx);
      EXPECT_EQ(stage.kinds[k].offsets[o].dy, kinds.kinds[k].offsets[o].dy);
    }
  }
  ASSERT_EQ(stage.boardColumns, 4);
  ASSERT_EQ(stage.boardRows, 4);
  const struct {
    const SlidingCell* got;
    pelago_test::Layout want;
    int32_t exit;
  } layouts[] = {{stage.startLayout, pelago_test::SampleStart(), stage.startExit},
                 {stage.solutionLayout, pelago_test::SampleSolution(), stage.solutionExit}};
  for (const auto& layout : layouts) {
    EXPECT_EQ(layout.exit, kExitRight);
    for (size_t i = 0; i < 16; ++i) {
      SCOPED_TRACE(i);
      const SlidingCell& got = layout.got[i];
      const SlidingCell& want = layout.want.cells[i];
      EXPECT_EQ(got.originColumn, want.originColumn);
      EXPECT_EQ(got.originRow, want.originRow);
      EXPECT_EQ(got.picture, want.picture);
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_EQ(got.blockId, want.blockId);
      EXPECT_EQ(got.flags, want.flags);
    }
  }
  EXPECT_STREQ(stage.pieceFile, "slide_pieces.png");
  EXPECT_EQ(stage.levelLink, resolver_.LevelIndex("gallery"));
  EXPECT_EQ(stage.stageLink, -1);
  EXPECT_EQ(stage.clickSound, Sound("$mg_click"));
  EXPECT_EQ(stage.solvedSound, Sound("$mg_solved"));
  EXPECT_EQ(stage.hintAward, 1);
  level.Release();
}

// The game's screen of every kind, a level of its own type.
std::unique_ptr<CScreenLayeredBase> MakeScreen(const mkdata::ScreenSource& source, CWorldData* world) {
  const auto index = static_cast<uint16_t>(source.index);
  switch (source.kind) {
    case mkdata::ScreenKind::kMenu: return std::make_unique<CScreenLayeredMenu>(world, index);
    case mkdata::ScreenKind::kLabels: return std::make_unique<CScreenLayeredLabels>(world, index);
    case mkdata::ScreenKind::kTimer: return std::make_unique<CScreenLayeredTimer>(world, index);
    case mkdata::ScreenKind::kLevel:
      return std::unique_ptr<CScreenLayeredBase>(CreateLevel(world, mkdata::FindLevelType(source.level.type)->code, index));
    case mkdata::ScreenKind::kPanel:
      if (source.panel.type == mkdata::PanelType::kSimple) {
        return std::make_unique<CScreenLayeredTooltipSimple>(world, index);
      }
      return std::make_unique<CScreenLayeredTooltipInventory>(world, index);
  }
  return nullptr;
}

// With every level and panel in the construct file, the starting profile counts what the game's
// readers count over all the screens (the stages are the parameters: seven), and its blocks load
// into the hint, the toolbar, the timer, each panel and each level, in that order, to its end.
TEST_F(SampleLevelsTest, AStartingProfileOfEveryLevelAndPanelLoadsIntoTheirReaders) {
  sources_.game.construct.levels = {"harbour", "gems", "library", "slide", "gallery", "mosaic"};
  sources_.game.construct.panels = {"collection", "tools"};
  mkdata::Diagnostics diagnostics;
  ASSERT_TRUE(resolver_.Resolve(sources_, &diagnostics)) << diagnostics.Report();
  mkdata::DataOutput output;
  mkdata::EmitStartingProfile(sources_, resolver_, "Sample", &output, &diagnostics);
  ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Report();
  std::string header, error;
  ASSERT_TRUE(toolcommon::RawDataFile("Sample", "", &header, &error));
  const std::string profile = output.entries.at("_raw.full.Win32/_profile.full.raw").bytes.substr(header.size());

  game_->ElementTotal = game_->ParamTotal = 0;
  std::vector<std::unique_ptr<CScreenLayeredBase>> screens;
  CScreenLayeredBase* timer = nullptr;
  CScreenLayeredBase* panels[2] = {};
  CScreenLayeredBase* levels[6] = {};
  for (const mkdata::ScreenSource& source : sources_.screens) {
    screens.push_back(MakeScreen(source, &Data()));
    ASSERT_TRUE(ReadDescription(source, screens.back().get())) << source.origin.file;
    if (source.kind == mkdata::ScreenKind::kTimer) timer = screens.back().get();
    if (source.kind == mkdata::ScreenKind::kPanel) panels[source.index] = screens.back().get();
    if (source.kind == mkdata::ScreenKind::kLevel) levels[source.index] = screens.back().get();
  }
  EXPECT_EQ(game_->ParamTotal, 7);

  CUtilsStream_Memory stream(kStreamRead, profile.data(), profile.size());
  ASSERT_EQ(stream.Open(), RESULT_OK);
  ASSERT_EQ(ReadProfileStart(&stream, {6, 2, game_->ElementTotal, game_->ParamTotal}), ProfileStartCheck::kMatches);
  LevelTime times[6] = {};
  ProfileRecord record{};
  record.levelTimes = times;
  ASSERT_TRUE(ReadProfileRecord(&stream, 6, &record));
  ProfileHead head{};
  ASSERT_TRUE(ReadProfileHead(&stream, 6, &head));
  EXPECT_EQ(head.currentLevel, -1);
  CHint hint(&Data());
  CToolbar toolbar(&Data());
  ASSERT_EQ(hint.LoadState(&stream, kProfileVersion), RESULT_OK);
  ASSERT_EQ(toolbar.LoadState(&stream), RESULT_OK);
  ASSERT_EQ(timer->LoadState(&stream, kProfileVersion), RESULT_OK);
  for (CScreenLayeredBase* panel : panels) ASSERT_EQ(panel->LoadState(&stream, kProfileVersion), RESULT_OK);
  for (CScreenLayeredBase* level : levels) ASSERT_EQ(level->LoadState(&stream, kProfileVersion), RESULT_OK);
  uint8_t more = 0;
  EXPECT_FALSE(stream.Read(&more, 1, 1)) << "nothing follows the levels' blocks";
  stream.Close();

  auto* harbour = static_cast<CScreenLayeredLevelBase*>(levels[0]);
  EXPECT_EQ(harbour->m_State, kLevelStatePlaying);
  EXPECT_EQ(harbour->LevelStageAt(0)->intro.text, Text("@harbour.intro"));
  EXPECT_EQ(harbour->LevelStageAt(0)->objective.text, -1);
  auto* tools = static_cast<CScreenLayeredTooltipInventory*>(panels[1]);
  EXPECT_EQ(tools->m_SelectedKey, kNoItem);
  EXPECT_EQ(tools->Record(0)->usesLeft, 1);
  EXPECT_EQ(tools->m_pCombinations[0].pending, 1);
  EXPECT_EQ(static_cast<CScreenLayeredTooltipBase*>(panels[0])->m_Locked, 1);
  for (auto& screen : screens) screen->Release();
}

// The gallery's own part after its stages: slots, anchor, the stage's play and its two kinds.
TEST_F(SampleLevelsTest, TheGallerysOwnPartReadsBackAsItsSource) {
  const mkdata::ScreenSource& source = Named("gallery");
  CScreenLayeredLevelShoot level(&Data(), static_cast<uint16_t>(source.index));
  ASSERT_TRUE(ReadDescription(source, &level)) << test::ToUtf8(Data().lastError);
  ASSERT_EQ(level.m_SlotCount, 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(level.m_pSlots[i].element, static_cast<int32_t>(i + 3));
    EXPECT_EQ(level.m_pSlots[i].enabled, 1);
  }
  EXPECT_EQ(level.m_ScoreAnchor.x, 450.0f);
  EXPECT_EQ(level.m_ScoreAnchor.y, 60.0f);
  // Duck 4 and bomb 2 stand 40 apart, inside their radius of 48.
  const C3DVector3 duck = level.m_pElements[6].position, bomb = level.m_pElements[8].position;
  EXPECT_EQ(std::hypot(duck.x - bomb.x, duck.y - bomb.y), 40.0f);
  EXPECT_EQ(level.m_pElements[8].hintRadius, 48.0f);
  const ShootStage& stage = *level.ShootStageAt(0);
  EXPECT_EQ(stage.grid, 0);
  EXPECT_EQ((std::vector<int>{stage.minSpawnDelay, stage.maxSpawnDelay, stage.spawnBound, stage.minLifetime,
                              stage.maxLifetime}),
            (std::vector<int>{1, 2, 3, 2, 4}));
  EXPECT_EQ((std::vector<int32_t>{stage.nextStage, stage.nextLevel, stage.target, stage.solvePoints,
                                  stage.losingScore, stage.loseText, stage.loseTextOff, stage.hintsOnWin}),
            (std::vector<int32_t>{-1, 5, 100, 40, -30, Text("@gallery.lose"), 0, 1}));
  EXPECT_EQ(stage.solvePopupSeconds, 1.0f);
  EXPECT_EQ((std::vector<uint16_t>{stage.buttonSound, stage.missSound, stage.winSound}),
            (std::vector<uint16_t>{Sound("$mg_click"), Sound("$shoot_miss"), Sound("$mg_solved")}));
  ASSERT_EQ(stage.kindCount, 2);
  const struct {
    int32_t escape, hit;
    uint8_t burst;
    const char* sound;
    const char* help;
    uint8_t helpSlot;
  } kinds[] = {{-5, 10, 0, "$shoot_hit", "@help.duck", 0}, {0, -20, 3, "$shoot_bad", "@help.bomb", 4}};
  for (uint8_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(int{k});
    const ShootKind& got = stage.kinds[k];
    EXPECT_EQ(got.escapePoints, kinds[k].escape);
    EXPECT_EQ(got.hitPoints, kinds[k].hit);
    EXPECT_EQ(got.burstKind, kinds[k].burst);
    EXPECT_EQ(got.hitSound, Sound(kinds[k].sound));
    EXPECT_EQ(got.appearSeconds, 0.3f);
    EXPECT_EQ(got.vanishSeconds, 0.4f);
    EXPECT_EQ(got.helpText, Text(kinds[k].help));
    EXPECT_EQ(got.helpSlot, kinds[k].helpSlot);
  }
  EXPECT_EQ(std::vector<uint8_t>(stage.slotKinds, stage.slotKinds + 6), (std::vector<uint8_t>{0, 0, 0, 0, 1, 1}));
  level.Release();
}

}  // namespace
