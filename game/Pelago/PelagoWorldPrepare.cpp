// The game's content from its construction file: every level and tooltip panel by its type code,
// the labels and timer screens, each with its description, and the tutorial table.
#include "Pelago/DataFileName.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenFactory.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

constexpr uint8_t kNoLog = 0;
constexpr char16_t kMissingLine[] = u"# CPelagoWorld::OnPrepareGame failed! \"%s\" is missing !!!\n";
// Element references name levels and panels in 7 bits: a list longer than that is damage.
constexpr uint64_t kMostScreensOfAKind = 0x80;

bool ReadInt32(CUtilsStream* stream, int32_t* value) {
  uint8_t bytes[4];
  if (!stream->Read(bytes, 1, sizeof bytes)) return false;
  *value = static_cast<int32_t>(ReadLE32(bytes));
  return true;
}

bool ReadInt32s(CUtilsStream* stream, int32_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!ReadInt32(stream, &values[i])) return false;
  }
  return true;
}

// The construction file's fields after its header.
class ConstructFile {
 public:
  ConstructFile() = default;
  ~ConstructFile() {
    MemoryFree(levelTypes, __FILE__, __LINE__);
    MemoryFree(panelTypes, __FILE__, __LINE__);
  }
  ConstructFile(const ConstructFile&) = delete;
  ConstructFile& operator=(const ConstructFile&) = delete;

  // Every field in order; false at the first short read or a count the file cannot hold.
  bool Read(CUtilsStream* stream) {
    return ReadInt32(stream, &dataBuild) && ReadTypes(stream, &levelCount, &levelTypes, &firstLevel) &&
           ReadTypes(stream, &panelCount, &panelTypes, nullptr) && stream->Read(features, 1, sizeof features) &&
           ReadInt32s(stream, gridBonus, 2) && ReadInt32s(stream, gridGames, 2);
  }

  int32_t dataBuild = 0;
  int32_t levelCount = 0;
  int32_t firstLevel = 0;
  int32_t* levelTypes = nullptr;
  int32_t panelCount = 0;
  int32_t* panelTypes = nullptr;
  uint8_t features[2] = {};
  int32_t gridBonus[2] = {};
  int32_t gridGames[2] = {};

 private:
  // A count, the first level after the level count, then the count's type codes.
  static bool ReadTypes(CUtilsStream* stream, int32_t* count, int32_t** types, int32_t* firstLevel) {
    if (!ReadInt32(stream, count) || (firstLevel != nullptr && !ReadInt32(stream, firstLevel))) return false;
    if (*count < 0 || !CheckRecordCount(stream, static_cast<uint64_t>(*count), 4, kMostScreensOfAKind)) return false;
    if (*count == 0) return true;
    *types = static_cast<int32_t*>(MemoryAlloc(static_cast<size_t>(*count) * 4, __FILE__, __LINE__));
    return *types != nullptr && ReadInt32s(stream, *types, static_cast<size_t>(*count));
  }
};

void CloseAndDelete(CUtilsStream* stream) {
  stream->Close();
  delete stream;
}

// How much of a screen OnPrepareGame loads, and whether the panels' failure lines are issued.
enum class Preparation { kDescription, kModels, kModelsLogged };

// Create, the description of the pattern with the screen's index, and by how much the models.
TResult PrepareScreen(CPelagoWorld& world, CScreenBase* screen, const char16_t* pattern, Preparation how) {
  const char16_t* log = world.GetWorldData()->logPath;
  const bool logged = how == Preparation::kModelsLogged;
  if (screen == nullptr || Failed(screen->Create())) return RESULT_FAILED;
  CUtilsStream* stream = world.OpenDataFile(pattern, screen->m_Index, kMissingLine);
  if (stream == nullptr) return RESULT_FAILED;
  const TResult read = screen->ReadReleaseData(stream);
  CloseAndDelete(stream);
  if (Failed(read)) {
    if (logged) LogPrint(log, kNoLog, u"# CPelagoWorld::OnPrepareGame failed! ReadReleaseData !!!\n");
    return RESULT_FAILED;
  }
  if (how == Preparation::kDescription) return RESULT_OK;
  if (Failed(screen->LoadReleaseModel())) {
    if (logged) LogPrint(log, kNoLog, u"# CPelagoWorld::OnPrepareGame failed! LoadReleaseModel !!!\n");
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// The screens of one family (levels or panels) by their type codes into a new array of count
// entries; what was made stays in the array on failure.
template <typename Screen>
TResult PrepareFamily(CPelagoWorld& world, int32_t count, const int32_t* types,
                      Screen* (*create)(CWorldData*, uint32_t, uint16_t), Screen*** array, uint32_t* arrayCount,
                      const char16_t* pattern, Preparation how) {
  if (count == 0) return RESULT_OK;
  *array = static_cast<Screen**>(MemoryCalloc(static_cast<size_t>(count), sizeof(Screen*), __FILE__, __LINE__));
  if (*array == nullptr) return RESULT_FAILED;
  *arrayCount = static_cast<uint32_t>(count);
  for (uint32_t i = 0; i < *arrayCount; ++i) {
    (*array)[i] = create(world.GetWorldData(), static_cast<uint32_t>(types[i]), static_cast<uint16_t>(i));
    if (Failed(PrepareScreen(world, (*array)[i], pattern, how))) return RESULT_FAILED;
  }
  return RESULT_OK;
}

}  // namespace

CUtilsStream* CPelagoWorld::OpenDataFile(const char16_t* pattern, int32_t index, const char16_t* missingLine) {
  CWorldData* world = m_pWorldData;
  if (Failed(MakeDataFileName(world, GetRawSourceKind(), pattern, index))) return nullptr;
  CUtilsStream* stream = OpenRawFile(world->workName, kRawFileVersion, m_appName8, 0);
  if (stream == nullptr) LogPrint(world->logPath, kNoLog, missingLine, static_cast<const char16_t*>(world->workName));
  return stream;
}

TResult CPelagoWorld::OnPrepareGame(int32_t) {
  CWorldData* world = m_pWorldData;
  SeedRandom(&world->random, static_cast<uint32_t>(RandomFromTime()));

  ConstructFile construct;
  CUtilsStream* stream = OpenDataFile(pelago::names::kConstructFile, 0, kMissingLine);
  if (stream == nullptr) return RESULT_FAILED;
  const bool read = construct.Read(stream);
  CloseAndDelete(stream);
  if (!read) return RESULT_FAILED;
  CGameData* game = m_pGameData;
  game->DataBuild = construct.dataBuild;
  m_FirstLevel = construct.firstLevel;
  game->ToolbarFeature7 = construct.features[0];
  game->ToolbarFeature8 = construct.features[1];
  for (int i = 0; i < 2; ++i) {
    game->GridLayoutBonus[i] = construct.gridBonus[i];
    game->GridLayoutGames[i] = construct.gridGames[i];
  }

  // The levels' models are loaded when each level starts.
  if (Failed(PrepareFamily(*this, construct.levelCount, construct.levelTypes, CreateLevel, &m_ppLevels, &m_LevelCount,
                           pelago::names::kLevelFile, Preparation::kDescription)) ||
      Failed(PrepareFamily(*this, construct.panelCount, construct.panelTypes, CreateTooltipPanel, &m_ppTooltips,
                           &m_TooltipCount, pelago::names::kTooltipFile, Preparation::kModelsLogged)) ||
      !CheckPanelIndices()) {
    return RESULT_FAILED;
  }

  m_pLabels = new CScreenLayeredLabels(world, 0);
  if (Failed(PrepareScreen(*this, m_pLabels, pelago::names::kLabelsFile, Preparation::kModels))) {
    return RESULT_FAILED;
  }
  m_pTimer = new CScreenLayeredTimer(world, 0);
  if (Failed(PrepareScreen(*this, m_pTimer, pelago::names::kTimerFile, Preparation::kModels))) {
    return RESULT_FAILED;
  }

  // Indices the descriptions give are checked once every screen they may name is read.
  if (Failed(CheckLevelTargets())) return RESULT_FAILED;

  stream = OpenDataFile(pelago::names::kMenuTutoFile, 0, kMissingLine);
  if (stream == nullptr) return RESULT_FAILED;
  int32_t table[kTutorialEntries];
  const bool tutorial = ReadInt32s(stream, table, kTutorialEntries);
  CloseAndDelete(stream);
  if (!tutorial) return RESULT_FAILED;
  for (size_t i = 0; i < kTutorialEntries; ++i) game->TutorialTable[i] = table[i];
  return RESULT_OK;
}
