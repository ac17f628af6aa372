#pragma once
// A level of the test's own (the level base with records of the base part only) in the game world
// over the recording renderer and audio module, given a description made in code; the world owns
// its levels and panels as the construction leaves them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "RecordingGameFixture.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsStream.h"

namespace test {

class ModelBytes;

class TestLevel : public CScreenLayeredLevelBase {
 public:
  TestLevel(CWorldData* world, uint16_t index, uint32_t typeCode) : CScreenLayeredLevelBase(world, index) {
    m_TypeCode = typeCode;
  }
  TResult AllocateStages(uint32_t count) override { return AllocateLevelStages(count, sizeof(LevelStage)); }
  bool StarsDisabled() override { return starsDisabled; }
  int32_t PickElement(float, float) override { return pickedElement; }
  int32_t GetFirstHelpPage() override { return firstPage; }
  int32_t GetLastHelpPage() override { return lastPage; }
  bool IsHelpPageSkipped(int32_t page) override {
    return page >= 0 && page < 64 && (skippedPages & (uint64_t{1} << page)) != 0;
  }
  TResult ShowHelpPage() override {
    shownPages.push_back(GetGameData(m_pWorld)->HelpPage);
    return RESULT_OK;
  }

  // A level class's part of a stage: one byte, when asked for.
  TResult ReadStageTail(CUtilsStream* stream, uint32_t stage) override {
    uint8_t byte = 0;
    if (!readsTails) return RESULT_OK;
    if (!stream->Read(&byte, 1, 1)) return RESULT_FAILED;
    tails.push_back({stage, byte});
    return RESULT_OK;
  }

  bool readsTails = false;
  std::vector<std::pair<uint32_t, uint8_t>> tails;
  bool starsDisabled = false;
  int32_t pickedElement = 0;
  int32_t firstPage = 0, lastPage = 0;
  uint64_t skippedPages = 0;
  std::vector<int32_t> shownPages;
};

class TestPanel : public CScreenLayeredTooltipBase {
 public:
  using CScreenLayeredTooltipBase::CScreenLayeredTooltipBase;
  TResult AllocateStages(uint32_t) override { return RESULT_FAILED; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
};

struct FileMessage {
  int32_t text = -1;
  uint8_t repeat = 0;
  int32_t spare = 0;
  uint8_t shown = 0;
};

struct FileAmbient {
  float minDelay = 0, maxDelay = 0;
  uint16_t sound = 0xFFFF;
  uint8_t loop = 0;
};

// The base part of a stage; list targets as their stored values.
struct FileStage {
  uint8_t ignoresWrongClicks = 0;
  uint32_t zoomMode = 0;
  uint8_t takesMouse = 0, invertsDrag = 0, hidesToolbarSide = 0, hidesObjectList = 0;
  uint32_t spare16 = 0;
  float stageScalar = 1.0f;
  uint8_t startsAtTop = 0;
  uint16_t introSound = 0xFFFF;
  FileMessage intro;
  std::string picture, music;  // written into their 260-byte fields
  FileMessage entry;
  std::array<std::vector<uint32_t>, kEntryListCount> entryLists;
  FileMessage timeOver;
  uint16_t timeOverSound = 0xFFFF;
  FileMessage leave;
  std::array<std::vector<uint32_t>, kExitListCount> exitLists;
  std::array<FileAmbient, kAmbientChannels> ambient;
  std::vector<uint16_t> linkSounds;  // one per link
  uint8_t finishedFlag = 0;
};

struct FileLevelElement {
  uint32_t key = 0;
  uint32_t flags = kElementVisible | kElementActive;
  float x = 0, y = 0;
  float parallax[2] = {};
  float radius = 0;  // the hint radius
  uint32_t itemId = 0;
};

struct FileLevel {
  float reference[2] = {1024, 768};
  std::vector<FileLevelElement> elements;
  int32_t currentStage = 0;
  std::vector<std::pair<uint32_t, uint32_t>> links;  // element, level
  std::vector<FileStage> stages{FileStage{}};
  // Per stage, one {flag, values} entry per element; a stage without them has none.
  std::vector<std::vector<std::pair<uint8_t, std::vector<uint32_t>>>> stageEntries;
};

// A model (or collision mesh) whose every group is a 40 x 40 square around its element's anchor,
// texture coordinates (0, 0) at its top left and (1, 1) at its bottom right.
std::string SquaresModel(size_t count);

// One byte, and a stage message as the files store it.
ModelBytes& U8(ModelBytes& bytes, uint8_t value);
void Message(ModelBytes& bytes, const FileMessage& message);

// The layered part's bytes, then the level's; levelPartAt gets where the level's part begins.
std::string LevelDescription(const FileLevel& level, size_t* levelPartAt = nullptr);

class LevelFixture : public RecordingGameFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A level of the type made into the world's levels at index (the array grows to hold it).
  TestLevel* AddLevel(uint32_t index, uint32_t typeCode = kScreenTypeHiddenObject);
  TestPanel* AddPanel(uint32_t index);
  TResult Read(CScreenLayeredLevelBase* level, const std::string& bytes);
  // A level made and given the description: at index 0 unless said.
  TestLevel* Level(const FileLevel& file, uint32_t index = 0);
  // The game store's text; set before a level is made.
  void SetGameParameters(const std::string& text);

  CGameData& Game() { return *world.GameData(); }

 private:
  std::string m_GameText;
  std::unique_ptr<CUtilsParameters> m_GameStore;
};

}  // namespace test
