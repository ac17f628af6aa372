/*
 * Finds a slider's notch containers by ids computed from the panel's id and colours them white or
 * grey by comparing the value with each notch's threshold.
 */
#include "Menus/MenuSlider.h"

#include "Menus/MenuItem.h"
#include "Menus/MenusManager.h"
#include "Tarnel3D/3DContainer.h"

uint32_t SliderNotchId(uint32_t containerId, int32_t notch) {
  // Panel 7 has notches 8000 to 8010; the added 1 keeps panel 0's notches off the ids 0 to 10.
  return (containerId + 1u) * 1000u + static_cast<uint32_t>(notch);
}

bool SliderNotchLit(int32_t notch, float value) {
  if (value < 0.0f) return false;
  if (notch == 0) return true;
  const float threshold = static_cast<float>(notch - 1) * 0.1f;
  return threshold < value;
}

void ColourSliderNotches(C3DContainer* panel, float value) {
  if (panel == nullptr) return;
  const uint32_t id = panel->GetId() & kContainerIdMask;
  for (int32_t notch = 1; notch < kMenuSliderNotches; ++notch) {
    C3DContainer* container = panel->FindById(SliderNotchId(id, notch));
    if (container != nullptr) container->SetColor(SliderNotchLit(notch, value) ? kMenuWhite : kMenuGrey, 0, kMenuWhite);
  }
}
