/*
 * Runs the part of a game's world that sits on top of CWorld: names and paths, loading at a design
 * size, the per-frame speed factor, the owned managers, and the external archive and parameter
 * store. The managers follow one pattern, in which a loader deletes the old object, stores the new
 * one in its slot and then starts it. Update and Render use the cursor overlay only if its slot is
 * filled. Release takes everything down before the engine world, because the managers and the
 * archive check depend on the world data.
 */
#include "ManagedWorld/ManagedWorld.h"

#include "Brightness/BrightnessManager.h"
#include "Cursor/CursorCorner.h"
#include "Music/MusicManager.h"
#include "Screenshot/Screenshot.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsParameters_File.h"
#include "TarnelUtils/UtilsParameters_Packer.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/file/FileOpen.h"

TResult DefaultHostEvent(int32_t code, uintptr_t argument) {
  (void)code, (void)argument;
  return RESULT_FAILED;
}

CManagedWorld::CManagedWorld() = default;

TResult CManagedWorld::SetPaths(int32_t selector, const char16_t* title, const char16_t* appName,
                                const char16_t* dataFolder, int32_t dataPathLength) {
  if (title == nullptr || appName == nullptr || dataFolder == nullptr) return RESULT_FAILED;
  // All lengths are checked before the first copy, so a refused call changes nothing. The limits
  // include the terminator: a title may have at most 31 units.
  if (StringLength(title) >= kAppNameUnits || StringLength(appName) >= kAppNameUnits ||
      StringLength(dataFolder) >= kWorldTextUnits) {
    return RESULT_FAILED;
  }
  m_sourceSelector = selector;
  StringCopy(m_appTitle, kAppNameUnits, title);
  StringCopy(m_appName, kAppNameUnits, appName);
  StringToNarrow(appName, m_appName8, kAppNameUnits);
  StringCopy(m_pWorldData->dataPath, kWorldTextUnits, dataFolder);
  m_pWorldData->dataPathLength = dataPathLength;
  return RESULT_OK;
}

TResult CManagedWorld::Load(platform::HWND window, uint16_t width, uint16_t height, uint8_t colorDepth,
                            uint8_t fullScreen, uint8_t resizable, uint8_t verticalSync, int32_t orientation,
                            const char16_t* dataFolder, uint16_t virtualWidth, uint16_t virtualHeight) {
  CWorldData* world = m_pWorldData;
  // A zero virtual size cannot divide: it counts as none given.
  if (virtualWidth != kWorldSizeFromVirtual && virtualHeight != kWorldSizeFromVirtual && virtualWidth != 0 &&
      virtualHeight != 0) {
    // A 1280 x 720 window with a virtual size of 640 x 480 gives factors 2.0 and 1.5, and the
    // world is then loaded as 640 x 480. Without a usable virtual size the factors are not touched
    // here.
    world->factorX = static_cast<float>(width) / static_cast<float>(virtualWidth);
    world->factorY = static_cast<float>(height) / static_cast<float>(virtualHeight);
    world->factorZ = 1.0f;
    width = virtualWidth;
    height = virtualHeight;
  }
  if (Failed(CWorld::Load(window, width, height, colorDepth, fullScreen, resizable, verticalSync, orientation,
                          dataFolder, kWorldSizeFromVirtual, kWorldSizeFromVirtual))) {
    return RESULT_FAILED;
  }
  // Without a parameter store the factor is 1.0, which leaves the frame time as it is.
  m_speedFactor =
      world->gameParameters != nullptr ? world->gameParameters->GetFloat(u"CAMERA", u"SPEED_FACTOR", 1.0f) : 1.0f;
  return RESULT_OK;
}

TResult CManagedWorld::Update() {
  // The product is stored back, so timeFactor needs a fresh value before every call: with a factor
  // of 0.5, a value left alone would go from 1.0 to 0.5 to 0.25.
  m_pWorldData->timeFactor *= m_speedFactor;
  const TResult result = CWorld::Update();
  // Cleared before the result is checked, so a failed update does not leave input blocked.
  m_inputBlocked = 0;
  if (Failed(result)) return result;
  if (m_pCursorCorner != nullptr) m_pCursorCorner->Update();
  return RESULT_OK;
}

void CManagedWorld::Render() {
  if (m_pCursorCorner != nullptr) m_pCursorCorner->Render();
}

namespace {

// Clearing the slot makes a second call harmless, which lets the loaders and Release call this
// without checking. The slot still points to the manager while its own Release runs, and that
// result is ignored.
template <typename Manager>
void DeleteManager(Manager** manager) {
  if (*manager == nullptr) return;
  (*manager)->Release();
  delete *manager;
  *manager = nullptr;
}

// A new manager, its starting operation run on it: the loaders' shared answer.
template <typename Manager, typename Start>
TResult StartManagerWith(CWorldData* world, Manager* manager, Manager** slot, Start start) {
  *slot = manager;
  if (manager == nullptr) {
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  // A manager whose start fails stays in its slot until the next load or Release deletes it, so a
  // filled slot does not prove a successful start. Whatever error the start gave is reduced to
  // RESULT_FAILED.
  return Failed(start(manager)) ? RESULT_FAILED : RESULT_OK;
}

// For managers started by a plain Load(); those whose start takes arguments pass their own lambda
// to StartManagerWith.
template <typename Manager>
TResult StartManager(CWorldData* world, Manager* manager, Manager** slot) {
  return StartManagerWith(world, manager, slot, [](Manager* started) { return started->Load(); });
}

}  // namespace

TResult CManagedWorld::Release() {
  DeleteMainFont();
  DeleteManager(&m_pScreenshot);
  DeleteManager(&m_pBrightnessManager);
  DeleteManager(&m_pStringsManager);
  DeleteManager(&m_pSoundsManager);
  DeleteManager(&m_pMusicManager);
  DeleteManager(&m_pCursorCorner);
  // Has to run before CWorld::Release, since it compares its file with the main archive's in the
  // world data.
  CloseExternalPacker();
  DeleteExternalParameters();
  return Failed(CWorld::Release()) ? RESULT_FAILED : RESULT_OK;
}

TResult CManagedWorld::LoadScreenshot() {
  // The old manager goes first, so two never exist side by side, and a failed reload does not
  // bring the old one back.
  DeleteManager(&m_pScreenshot);
  const int32_t selector = m_sourceSelector;
  return StartManagerWith(m_pWorldData, new CScreenshot(m_pWorldData), &m_pScreenshot,
                          [selector](CScreenshot* started) { return started->Create(selector); });
}

TResult CManagedWorld::LoadBrightnessManager() {
  DeleteManager(&m_pBrightnessManager);
  // The platform index is handed over at construction, so it must be set before this call; until
  // then it is kPlatformNone.
  return StartManager(m_pWorldData, new CBrightnessManager(m_pWorldData, m_platformIndex), &m_pBrightnessManager);
}

TResult CManagedWorld::LoadStringsManager() {
  DeleteManager(&m_pStringsManager);
  return StartManager(m_pWorldData, new CStringsManager(m_pWorldData, this), &m_pStringsManager);
}

TResult CManagedWorld::LoadSoundsManager() {
  // RESULT_OK therefore does not promise a manager, and callers have to test the pointer. The
  // check precedes the delete, so without audio an earlier manager would be left in place.
  if (AudioOf(m_pWorldData) == nullptr) return RESULT_OK;
  DeleteManager(&m_pSoundsManager);
  return StartManager(m_pWorldData, new CSoundsManager(m_pWorldData, this), &m_pSoundsManager);
}

TResult CManagedWorld::LoadMusicManager() {
  if (AudioOf(m_pWorldData) == nullptr) return RESULT_OK;
  DeleteManager(&m_pMusicManager);
  return StartManager(m_pWorldData, new CMusicManager(m_pWorldData), &m_pMusicManager);
}

TResult CManagedWorld::LoadCursorCorner(int32_t flags) {
  DeleteManager(&m_pCursorCorner);
  return StartManagerWith(m_pWorldData, new CCursorCorner(m_pWorldData), &m_pCursorCorner,
                          [flags](CCursorCorner* started) { return started->Create(flags); });
}

TResult CManagedWorld::LoadInputHandleA() { return RESULT_FAILED; }

TResult CManagedWorld::LoadInputHandleB() { return RESULT_FAILED; }

TResult CManagedWorld::OnSystemEvent(int32_t code, uintptr_t argument) {
  (void)code, (void)argument;
  return RESULT_OK;
}

TResult CManagedWorld::OnHostNotify(int32_t value) {
  (void)value;
  return RESULT_OK;
}

// Unless overridden, this and OnHostQuery answer failure, while OnSystemEvent and OnHostNotify
// answer success.
TResult CManagedWorld::OnScreenSizeChanged(uint16_t width, uint16_t height) {
  (void)width, (void)height;
  return RESULT_FAILED;
}

TResult CManagedWorld::OnHostQuery(int32_t value) {
  (void)value;
  return RESULT_FAILED;
}

// No capacity is passed, so the caller must provide kAppNameUnits bytes to be sure of room. The
// copy includes the terminator: a name of 4 characters writes 5 bytes and returns 4.
size_t CManagedWorld::GetAppName8(char* buffer) {
  if (buffer == nullptr) return 0;
  const size_t length = StringLengthA(m_appName8);
  for (size_t i = 0; i <= length; ++i) buffer[i] = m_appName8[i];
  return length;
}

// The previous archive is closed even when the new path is null or too long, so a null path serves
// to close it. The answer is RESULT_OK in every case; whether an archive is open shows in the
// record's file.
TResult CManagedWorld::SetExternalPacker(const char16_t* path, int32_t startOffset, FILE* file) {
  CloseExternalPacker();
  if (path == nullptr || StringLength(path) >= kPackerNameUnits) return RESULT_OK;
  m_externalPacker.startOffset = startOffset;
  StringCopy(m_externalPacker.archivePath, kPackerNameUnits, path);
  // A file handed in is kept in the record and goes through CloseExternalPacker later, so the
  // caller should not close it as well.
  m_externalPacker.file = file != nullptr ? file : platform::OpenFile(path, "rb");
  return RESULT_OK;
}

void CManagedWorld::CloseExternalPacker() {
  // The main archive's file stays open for the main record; only this record's index goes.
  if (m_externalPacker.file == m_pWorldData->mainArchive.file) m_externalPacker.file = nullptr;
  PackerCloseArchive(&m_externalPacker);
  // A fresh record also drops the old path and offset, and its null file is what
  // LoadExternalParam_FromPacker takes as no external archive.
  m_externalPacker = PackerEntry{};
}

void CManagedWorld::DeleteExternalParameters() {
  delete m_pExternalParameters;
  m_pExternalParameters = nullptr;
}

// With another source kind the call fails before the current store is touched. Past that check the
// old store is deleted before the lookup, so a missing name leaves no store at all.
TResult CManagedWorld::LoadExternalParam_FromPacker(const char16_t* name) {
  CWorldData* world = m_pWorldData;
  if (GetRawSourceKind() != kSourcePacker) return RESULT_FAILED;
  DeleteExternalParameters();
  // With an external archive open the main one is not tried.
  PackerEntry* record = m_externalPacker.file != nullptr ? &m_externalPacker : &world->mainArchive;
  if (world->archiveLookup != nullptr && Succeeded(world->archiveLookup(name, record))) {
    m_pExternalParameters = new CUtilsParameters_Packer(name, world->archiveLookup, record, kBuildScrambleKey);
  }
  // The store was cleared above, so null here covers both a world without a lookup function and a
  // name that was not found.
  if (m_pExternalParameters == nullptr) {
    LogPrint(world->logPath, 0, u"# CManagedWorld::LoadExternalParam_FromPacker failed! \"%s\" is missing !!!\n",
             name);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Here the lookup comes before the delete, so a name that is not found leaves the previous store
// in use, unlike the archive variant.
TResult CManagedWorld::LoadExternalParam_FromStatic(const char16_t* name) {
  CWorldData* world = m_pWorldData;
  if (GetRawSourceKind() != kSourceAddress) return RESULT_FAILED;
  EmbeddedData found{};
  // The parameter class takes a signed 32-bit size, so a larger block is refused before the cast
  // could turn it negative.
  if (world->embeddedLookup == nullptr || Failed(world->embeddedLookup(name, &found)) ||
      found.size > static_cast<uint32_t>(INT32_MAX)) {
    LogPrint(world->logPath, 0,
             u"# CManagedWorld::LoadExternalParam_FromStatic failed! Can't retrieve external param \"%s\"\n", name);
    return RESULT_FAILED;
  }
  DeleteExternalParameters();
  // The embedded data is passed without the build scramble key that the archive and file variants
  // hand on.
  m_pExternalParameters = new CUtilsParameters(found.data, static_cast<int32_t>(found.size));
  if (m_pExternalParameters == nullptr) {
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  return RESULT_OK;
}

// Works with any source kind, unlike the other two. RESULT_OK means that the store object exists;
// it is not asked here whether the file could be read.
TResult CManagedWorld::LoadExternalParam_FromFile(const char16_t* path) {
  DeleteExternalParameters();
  m_pExternalParameters = new CUtilsParameters_File(path, kBuildScrambleKey);
  if (m_pExternalParameters == nullptr) {
    m_pWorldData->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  return RESULT_OK;
}
