#pragma once
// The display brightness the player chooses, written as a linear gamma ramp to the screen, and
// the ramp that was in force at start put back when the program loses the focus or ends. It acts
// only on the Windows platform row; elsewhere every ramp operation fails.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

constexpr size_t kGammaRampEntries = 256;
constexpr size_t kGammaRampUnits = 3 * kGammaRampEntries;  // red, green, blue
constexpr uint16_t kBrightnessDefault = 127;
constexpr uint16_t kBrightnessMax = 255;
// SetGammaLevel's argument that re-applies the stored level.
constexpr uint16_t kBrightnessKeep = 0xFFFF;

class CBrightnessManager : public CRootObject {
 public:
  CBrightnessManager(CWorldData* world, int32_t platformIndex);
  ~CBrightnessManager() override = default;

  // Saves the ramp in force; always RESULT_OK.
  virtual TResult Load();
  // Puts the saved ramp back; always RESULT_OK.
  virtual TResult Release();

  // RESULT_OK when a ramp is saved (now or before).
  TResult SaveRamp();
  // The saved ramp back to the screen: RESULT_OK, or RESULT_FAILED when nothing was saved, the
  // platform is not Windows or the screen refused it.
  TResult RestoreRamp();
  // Stores level (capped at 255; kBrightnessKeep keeps the stored one) and applies the ramp
  // i x (level + 128): RESULT_OK, or RESULT_FAILED when it cannot be applied.
  TResult SetGammaLevel(uint16_t level);
  // The ramp of the stored level.
  void BuildRamp(uint16_t* ramp) const;

  CWorldData* m_pWorld;
  uint16_t m_level = kBrightnessDefault;
  uint8_t m_saved = 0;
  uint16_t m_savedRamp[kGammaRampUnits] = {};

 protected:
  // The screen's device ramp; each answers non-zero on success, as the device calls do.
  virtual int ReadDeviceRamp(uint16_t* ramp);
  virtual int WriteDeviceRamp(const uint16_t* ramp);

 private:
  int32_t m_platformIndex;
};
