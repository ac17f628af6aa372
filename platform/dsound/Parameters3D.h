#pragma once
// Defaults and checks of the 3D parameter records.
#include "platform/dsound/DSoundTypes.h"

namespace platform::dsound {

constexpr float DS3D_MINROLLOFFFACTOR = 0.0f;
constexpr float DS3D_MAXROLLOFFFACTOR = 10.0f;
constexpr float DS3D_MINDOPPLERFACTOR = 0.0f;
constexpr float DS3D_MAXDOPPLERFACTOR = 10.0f;
constexpr float DS3D_DEFAULTMAXDISTANCE = 1000000000.0f;
constexpr uint32_t DS3D_MAXCONEANGLE = 360;

// At the origin, at rest, no cone, heard from 1 unit to DS3D_DEFAULTMAXDISTANCE, DS3DMODE_NORMAL.
DS3DBUFFER DefaultBufferParameters();
// At the origin, at rest, facing +z with +y up; distance, rolloff and Doppler factors 1.
DS3DLISTENER DefaultListenerParameters();

// The right size, finite numbers, and each value inside its range.
bool AreValidParameters(const DS3DBUFFER& parameters);
bool AreValidParameters(const DS3DLISTENER& parameters);

}  // namespace platform::dsound
