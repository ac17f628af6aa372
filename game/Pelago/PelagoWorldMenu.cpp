// The world's menu scenes: their descriptions read at the start and their release.
#include "Pelago/DataFileName.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Loads and frees the two menu scenes through one shared routine that differs only in the member
// slot, the index (0 or 1) and the log text. Each load frees the old scene, creates a new one,
// then fills it from its raw file.
constexpr uint8_t kNoLog = 0;
constexpr uint16_t kIntroMenu = 0;
constexpr uint16_t kOutroMenu = 1;

}  // namespace

TResult CPelagoWorld::LoadIntroMenuStep() {
  return LoadMenuScene(&m_pIntroMenu, kIntroMenu, u"# CPelagoWorld::Load failed! CScreenLayeredMenu intro error\n");
}

TResult CPelagoWorld::LoadOutroMenuStep() {
  return LoadMenuScene(&m_pOutroMenu, kOutroMenu, u"# CPelagoWorld::Load failed! CScreenLayeredMenu outro error\n");
}

TResult CPelagoWorld::LoadMenuScene(CScreenLayeredMenu** scene, uint16_t index, const char16_t* createFailure) {
  CWorldData* world = m_pWorldData;
  // Releasing first lets a scene be loaded again without leaking the earlier one; an empty slot
  // passes straight through.
  ReleaseMenuScene(scene);
  *scene = new CScreenLayeredMenu(world, index);
  // On this and later failures the scene stays in its slot, so ReleaseMenuScene can still free it.
  if (*scene == nullptr || Failed((*scene)->Create())) {
    LogPrint(world->logPath, kNoLog, createFailure);
    return RESULT_FAILED;
  }
  if (Failed(MakeDataFileName(world, GetRawSourceKind(), pelago::names::kMenuFile, index))) return RESULT_FAILED;
  // The game data's copy of the name is made only after the screens are read.
  char appName[kAppNameUnits + 1] = {};
  GetAppName8(appName);
  CUtilsStream* stream = OpenRawFile(world->workName, kRawFileVersion, appName, 0);
  if (stream == nullptr) {
    LogPrint(world->logPath, kNoLog, u"# CPelagoWorld::Load failed! \"%s\" is missing !!!\n", world->workName);
    return RESULT_FAILED;
  }
  const TResult read = (*scene)->ReadReleaseData(stream);
  // The stream is closed and deleted before the result is tested, so a failed read frees it too.
  stream->Close();
  delete stream;
  return Failed(read) ? RESULT_FAILED : RESULT_OK;
}

void CPelagoWorld::ReleaseMenuScene(CScreenLayeredMenu** scene) {
  if (*scene == nullptr) return;
  // The current menu may point at this scene and would dangle after the delete.
  if (m_pCurrentMenu == *scene) m_pCurrentMenu = nullptr;
  (*scene)->Release();
  delete *scene;
  *scene = nullptr;
}
