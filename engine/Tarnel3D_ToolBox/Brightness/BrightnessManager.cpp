/*
 * Keeps the screen's original gamma ramp and replaces it with one built from the brightness level.
 * Load must save the ramp before SetGammaLevel writes the first new one, so that Release can
 * restore it. Device access goes through two virtual methods.
 */
#include "Brightness/BrightnessManager.h"

#include "platform/window/DeviceContext.h"

namespace {

// The managed world's platform row of Windows, the only one with a device ramp.
constexpr int32_t kPlatformWithRamp = 0;

}  // namespace

CBrightnessManager::CBrightnessManager(CWorldData* world, int32_t platformIndex)
    : m_pWorld(world), m_platformIndex(platformIndex) {}

TResult CBrightnessManager::Load() {
  SaveRamp();
  return RESULT_OK;
}

TResult CBrightnessManager::Release() {
  RestoreRamp();
  return RESULT_OK;
}

TResult CBrightnessManager::SaveRamp() {
  // A ramp already saved is never read again, so a later call cannot mistake this class's own ramp
  // for the original.
  if (m_saved == 0 && m_platformIndex == kPlatformWithRamp && ReadDeviceRamp(m_savedRamp) != 0) m_saved = 1;
  return m_saved != 0 ? RESULT_OK : RESULT_FAILED;
}

TResult CBrightnessManager::RestoreRamp() {
  // The saved flag stays set, so the ramp can be restored repeatedly.
  if (m_saved == 0 || m_platformIndex != kPlatformWithRamp) return RESULT_FAILED;
  return WriteDeviceRamp(m_savedRamp) != 0 ? RESULT_OK : RESULT_FAILED;
}

TResult CBrightnessManager::SetGammaLevel(uint16_t level) {
  // The level is stored even where no ramp can be applied. kBrightnessKeep is tested first, since
  // the cap would turn it into 255.
  if (level != kBrightnessKeep) m_level = level > kBrightnessMax ? kBrightnessMax : level;
  if (m_platformIndex != kPlatformWithRamp) return RESULT_FAILED;
  uint16_t ramp[kGammaRampUnits];
  BuildRamp(ramp);
  return WriteDeviceRamp(ramp) != 0 ? RESULT_OK : RESULT_FAILED;
}

void CBrightnessManager::BuildRamp(uint16_t* ramp) const {
  const uint32_t step = static_cast<uint32_t>(m_level) + 128;
  for (size_t i = 0; i < kGammaRampEntries; ++i) {
    const uint32_t value = static_cast<uint32_t>(i) * step;
    // Level 127 gives a step of 255 and a last entry of 65025. Level 255 gives 383, which passes
    // 0xFFFF from entry 172 on; without the cap those entries would wrap round to dark values.
    const uint16_t entry = value > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(value);
    ramp[i] = entry;
    ramp[kGammaRampEntries + i] = entry;
    ramp[2 * kGammaRampEntries + i] = entry;
  }
}

int CBrightnessManager::ReadDeviceRamp(uint16_t* ramp) {
  // A null window means the whole screen; its device context is released again after each use.
  platform::HDC screen = platform::GetDC(nullptr);
  const int answer = platform::GetDeviceGammaRamp(screen, ramp);
  platform::ReleaseDC(nullptr, screen);
  return answer;
}

int CBrightnessManager::WriteDeviceRamp(const uint16_t* ramp) {
  platform::HDC screen = platform::GetDC(nullptr);
  const int answer = platform::SetDeviceGammaRamp(screen, ramp);
  platform::ReleaseDC(nullptr, screen);
  return answer;
}
