/*
 * Settles the main window's size and mode in steps on one WindowSettings record.
 * ReadWindowSettings fills it from the engine's parameters, ApplyPlatformDefaults overrides size
 * and full screen with the game's values for a platform, and FitToScreenHeight shrinks a window
 * too tall for the screen. The record must be filled before the other two run, as they read its
 * values.
 */
#include "Pelago/WindowSettings.h"

#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsTables.h"

namespace {

constexpr char16_t kWorldSection[] = u"WORLD";
constexpr char16_t kCameraSection[] = u"CAMERA";
constexpr size_t kKeyUnits = 64;
constexpr float kScreenShare = 0.8f;

}  // namespace

WindowSettings ReadWindowSettings(CUtilsParametersBase* engineStore) {
  const ResolutionInfo& resolution = kResolutions[kDefaultResolutionRow];
  WindowSettings settings;
  settings.width = static_cast<uint16_t>(
      engineStore->GetShort(kWorldSection, u"WIDTH", static_cast<int16_t>(resolution.width)));
  settings.height = static_cast<uint16_t>(
      engineStore->GetShort(kWorldSection, u"HEIGHT", static_cast<int16_t>(resolution.height)));
  settings.colorDepth = engineStore->GetByte(kWorldSection, u"COLOR_DEPTH",
                                             static_cast<uint8_t>(kColourDepths[kDefaultColourDepthRow].bitsPerPixel));
  settings.fullScreen = engineStore->GetBool(kWorldSection, u"FULLSCREEN", true) ? 1 : 0;
  settings.verticalSync = engineStore->GetBool(kWorldSection, u"V_SYNC_ENABLE", true) ? 1 : 0;
  settings.resizable = engineStore->GetBool(kWorldSection, u"RESIZABLE", false) ? 1 : 0;
  return settings;
}

void ApplyPlatformDefaults(CUtilsParametersBase* gameStore, const char16_t* platformCode, WindowSettings* settings) {
  char16_t key[kKeyUnits];
  StringPrintf(key, kKeyUnits, u"DEFAULT_%s_WIDTH", platformCode);
  // The present width is the fallback, so a platform without its own key keeps what was read
  // before.
  settings->width = static_cast<uint16_t>(gameStore->GetInt(kCameraSection, key, settings->width));
  StringPrintf(key, kKeyUnits, u"DEFAULT_%s_HEIGHT", platformCode);
  settings->height = static_cast<uint16_t>(gameStore->GetInt(kCameraSection, key, settings->height));
  StringPrintf(key, kKeyUnits, u"DEFAULT_%s_FULLSCREEN", platformCode);
  settings->fullScreen = gameStore->GetBool(kCameraSection, key, settings->fullScreen != 0) ? 1 : 0;
}

void FitToScreenHeight(uint16_t screenHeight, WindowSettings* settings) {
  if (settings->height <= screenHeight) return;
  // The ratio is taken before the height changes. A 1920 x 1200 window on a 1080 screen has ratio
  // 1.6, so it becomes 864 high and 1382 wide, the fraction dropped. The height cannot be 0 here,
  // being above an unsigned value.
  const float ratio = static_cast<float>(settings->width) / static_cast<float>(settings->height);
  settings->height = static_cast<uint16_t>(static_cast<float>(screenHeight) * kScreenShare);
  settings->width = static_cast<uint16_t>(static_cast<float>(settings->height) * ratio);
}
