// The game world's paths, options file and save folder.
#include "Pelago/DataFileNames.h"
#include "Pelago/PelagoWorld.h"
#include "TarnelUtils/UtilsFormat.h"

namespace {

// Textures, models and raw data from the archive, parameters from the archive's entries.
constexpr int32_t kGameSourceSelector = 0x42422;
constexpr uint8_t kLastProfileSlot = kProfileSlots - 1;

}  // namespace

TResult CPelagoWorld::SetPaths(const char16_t* appName, const char16_t* dataFolder, uint8_t flagA, uint8_t flagB) {
  const char16_t* folder = dataFolder != nullptr ? dataFolder : pelago::names::kDataFolder;
  // Names too long for the managed world's fields leave no usable paths.
  if (Failed(CManagedWorld::SetPaths(kGameSourceSelector, u"Pelago", appName, folder, 0))) return RESULT_FAILED;
  StringPrintf(m_pGameData->RawPrefix, kGamePathUnits, pelago::names::kRawPrefix, pelago::names::kEdition,
               pelago::names::kPlatformName);
  SetWorldFlagA(flagA);
  SetWorldFlagB(flagB);
  return RESULT_OK;
}

TResult CPelagoWorld::LoadOptions(const char16_t* appName, const char16_t* dataFolder, uint8_t flagA, uint8_t flagB) {
  SetPaths(appName, dataFolder, flagA, flagB);
  // No options file is read yet: the start keeps its defaults, as for a missing file.
  if (m_pGameData->CurrentProfile > kLastProfileSlot) m_pGameData->CurrentProfile = kLastProfileSlot;
  return RESULT_FAILED;
}

TResult CPelagoWorld::SaveOptions() { return RESULT_OK; }
