// The game world's paths, options file, prefetch parameters and the scoreboard password's keeping.
#include "Brightness/BrightnessManager.h"
#include "Music/MusicManager.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/OptionsFile.h"
#include "Pelago/PasswordStore.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/SafeSaveFile.h"
#include "Pelago/SaveFolder.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DRecordIO.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Textures, models and raw data from the archive, parameters from the archive's entries.
constexpr int32_t kGameSourceSelector = 0x42422;
constexpr uint8_t kLastProfileSlot = kProfileSlots - 1;
constexpr int32_t kLastLanguage = 11;
// The characters the password dialog lets the player type.
constexpr char16_t kPasswordCharacters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
// prefetch.params after its marker: developer, scoreboard, links, unused, force-charset-font.
constexpr size_t kPrefetchBytes = 5;

float ClampVolume(float volume) {
  if (!(volume >= 0.0f)) return 0.0f;  // NaN too
  return volume > 1.0f ? 1.0f : volume;
}

// 1 to 12 units, each one the password dialog accepts.
bool IsAcceptablePassword(const char16_t* text) {
  const size_t length = StringLength(text);
  if (length == 0 || length > kAccountPasswordUnits) return false;
  for (size_t i = 0; i < length; ++i) {
    if (StringCountChar(kPasswordCharacters, text[i]) == 0) return false;
  }
  return true;
}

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

TResult CPelagoWorld::ReadPrefetchParams() {
  CGameData* game = m_pGameData;
  game->WebLinksEnabled = 1;
  char16_t path[kGamePathUnits];
  TResult result = RESULT_FAILED;
  if (StringPrintf(path, kGamePathUnits, u"%s%s", m_pWorldData->dataPath, pelago::names::kPrefetchParams) >= 0) {
    CUtilsStream_File stream(kStreamRead, path);
    if (Succeeded(stream.Open())) {
      result = RESULT_OK;
      uint8_t marker;
      uint8_t bytes[kPrefetchBytes];
      if (ReadSaveByte(&stream, &marker) && marker == kSaveMarker && stream.Read(bytes, 1, kPrefetchBytes)) {
        game->DeveloperMode = bytes[0];
        game->WebScoringEnabled = bytes[1];
        game->WebLinksEnabled = bytes[2];
        m_charsetFontSwitch = bytes[4];
      }
      stream.Close();
    }
  }
  game->DeveloperOverlay = game->DeveloperMode;
  return result;
}

TResult CPelagoWorld::LoadOptions(const char16_t* appName, const char16_t* dataFolder, uint8_t flagA, uint8_t flagB) {
  SetPaths(appName, dataFolder, flagA, flagB);
  ReadPrefetchParams();
  char16_t path[kGamePathUnits];
  TResult result = RESULT_FAILED;
  if (Succeeded(GetSaveFilePath(pelago::names::kOptionsFile, false, path, kGamePathUnits, appName))) {
    CUtilsStream_File stream(kStreamRead, path);
    uint16_t version;
    uint8_t marker;
    if (Succeeded(stream.Open()) && ReadSaveWord16(&stream, &version) && version == kOptionsVersion &&
        ReadSaveByte(&stream, &marker) && marker == kSaveMarker) {
      result = ReadOptionsFields(&stream);
    }
    stream.Close();
  }
  if (m_pGameData->CurrentProfile > kLastProfileSlot) m_pGameData->CurrentProfile = kLastProfileSlot;
  return result;
}

TResult CPelagoWorld::ReadOptionsFields(CUtilsStream* stream) {
  CGameData* game = m_pGameData;
  int32_t language;
  float musicVolume, soundVolume;
  uint8_t brightness;
  if (!ReadSaveByte(stream, &m_pWorldData->fullScreen) || !ReadRecordInt(stream, &language)) return RESULT_FAILED;
  m_Language = language < 0 ? 0 : (language > kLastLanguage ? kLastLanguage : language);
  if (!ReadSaveByte(stream, &game->CurrentProfile) || !ReadRecordFloat(stream, &musicVolume)) return RESULT_FAILED;
  m_MusicVolume = ClampVolume(musicVolume);
  if (!ReadRecordFloat(stream, &soundVolume)) return RESULT_FAILED;
  m_SoundVolume = ClampVolume(soundVolume);
  if (!ReadSaveByte(stream, &brightness)) return RESULT_FAILED;
  m_Brightness = brightness;
  for (char16_t* name : game->ProfileNames) {
    if (Failed(ReadProfileName(stream, name))) return RESULT_FAILED;
  }
  char16_t legacyPassword[kAccountPasswordUnits + 1];
  if (!ReadSaveByte(stream, &game->AccountRegistered) ||
      !ReadFixedText(stream, kAccountLoginUnits, true, game->AccountLogin) ||
      !ReadFixedText(stream, kAccountPasswordUnits, true, legacyPassword) ||
      !ReadFixedText(stream, kAccountEmailUnits, true, game->AccountEmail)) {
    return RESULT_FAILED;
  }
  LoadPassword(legacyPassword);
  return RESULT_OK;
}

void CPelagoWorld::LoadPassword(const char16_t* legacyPassword) {
  CGameData* game = m_pGameData;
  // An older save kept the password in the file, in the menus' form: it is used and goes to the
  // store at the next save, which leaves the field empty.
  if (legacyPassword[0] != 0) {
    StringCopy(game->AccountPassword, kAccountPasswordUnits + 1, legacyPassword);
    return;
  }
  // The store is asked only when its password can be used. It keeps characters, which the
  // menus' form takes once the strings are loaded (ApplyStoredPassword).
  if (game->WebScoringEnabled == 0 || game->AccountLogin[0] == 0) return;
  if (!m_pPasswordStore->Read(m_appName, m_StoredPassword, kAccountPasswordUnits + 1) ||
      !IsAcceptablePassword(m_StoredPassword)) {
    m_StoredPassword[0] = 0;
  }
}

void CPelagoWorld::ApplyStoredPassword() {
  char16_t* password = m_pGameData->AccountPassword;
  if (m_StoredPassword[0] == 0 || password[0] != 0) return;
  StringCopy(password, kAccountPasswordUnits + 1, m_StoredPassword);
  if (m_fontKind == kFontKindCharset) m_pStringsManager->TextToSymbols(password);
}

void CPelagoWorld::SavePassword() {
  char16_t password[kAccountPasswordUnits + 1];
  StringCopy(password, kAccountPasswordUnits + 1, m_pGameData->AccountPassword);
  if (m_fontKind == kFontKindCharset) m_pStringsManager->SymbolsToText(password);
  // A run that neither read nor changed the password leaves the store alone.
  if (StringCompare(password, m_StoredPassword) == 0) return;
  const bool kept = password[0] == 0 ? m_pPasswordStore->Remove(m_appName) : m_pPasswordStore->Write(m_appName, password);
  if (kept) StringCopy(m_StoredPassword, kAccountPasswordUnits + 1, password);
}

TResult CPelagoWorld::SaveOptions() {
  char16_t path[kGamePathUnits];
  const bool named = Succeeded(GetSaveFilePath(pelago::names::kOptionsFile, true, path, kGamePathUnits, m_appName));
  const bool audio = AudioOf(m_pWorldData) != nullptr;
  if (m_pStringsManager == nullptr || m_pBrightnessManager == nullptr ||
      (audio && (m_pMusicManager == nullptr || m_pSoundsManager == nullptr))) {
    return RESULT_FAILED;
  }
  SavePassword();
  if (!named) return RESULT_OK;
  CSafeSaveFile file(path);
  // A file that cannot be made is no failure of the save (the caller goes on saving the rest).
  if (Failed(file.Open())) return RESULT_OK;
  if (Failed(WriteOptionsFields(&file, audio))) return RESULT_FAILED;
  return file.Commit();
}

TResult CPelagoWorld::WriteOptionsFields(CUtilsStream* stream, bool audio) {
  const CGameData* game = m_pGameData;
  const float musicVolume = audio ? m_pMusicManager->m_volume : 1.0f;
  const float soundVolume = audio ? m_pSoundsManager->m_volume : 1.0f;
  bool written = WriteSaveWord16(stream, kOptionsVersion) && WriteSaveByte(stream, kSaveMarker) &&
                 WriteSaveByte(stream, m_pWorldData->fullScreen) &&
                 WriteRecordWord(stream, static_cast<uint32_t>(m_pStringsManager->m_language)) &&
                 WriteSaveByte(stream, game->CurrentProfile) && WriteRecordFloat(stream, musicVolume) &&
                 WriteRecordFloat(stream, soundVolume) &&
                 WriteSaveByte(stream, static_cast<uint8_t>(m_pBrightnessManager->m_level));
  for (const char16_t* name : game->ProfileNames) written = written && Succeeded(WriteProfileName(stream, name));
  // The password field stays empty: the store keeps the password.
  written = written && WriteSaveByte(stream, game->AccountRegistered) &&
            WriteFixedText(stream, kAccountLoginUnits, true, game->AccountLogin) &&
            WriteFixedText(stream, kAccountPasswordUnits, true, u"") &&
            WriteFixedText(stream, kAccountEmailUnits, true, game->AccountEmail);
  return written ? RESULT_OK : RESULT_FAILED;
}
