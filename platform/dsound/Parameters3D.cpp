/*
 * Supplies the starting 3D records and decides which records a caller may set. The defaults pass
 * the matching check, so a record read back, changed within range and set again is accepted. The
 * checks change nothing and answer one yes or no for the whole record.
 */
#include "platform/dsound/Parameters3D.h"

#include <cmath>

namespace platform::dsound {
namespace {

bool IsFinite(const D3DVECTOR& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Both ends count as inside; NaN fails both comparisons, so it needs no separate test.
bool IsInside(float value, float low, float high) { return value >= low && value <= high; }

}  // namespace

DS3DBUFFER DefaultBufferParameters() {
  // Zeroing sets position and velocity, and also the cone's outside volume, where 0 means no
  // attenuation.
  DS3DBUFFER parameters{};
  parameters.dwSize = sizeof(DS3DBUFFER);
  parameters.dwInsideConeAngle = DS3D_MAXCONEANGLE;
  parameters.dwOutsideConeAngle = DS3D_MAXCONEANGLE;
  parameters.vConeOrientation = {0.0f, 0.0f, 1.0f};
  parameters.flMinDistance = 1.0f;
  parameters.flMaxDistance = DS3D_DEFAULTMAXDISTANCE;
  parameters.dwMode = DS3DMODE_NORMAL;
  return parameters;
}

DS3DLISTENER DefaultListenerParameters() {
  DS3DLISTENER parameters{};
  parameters.dwSize = sizeof(DS3DLISTENER);
  // Front and top must not be parallel, or DirectionBalance finds no right-hand side; these two
  // give +x.
  parameters.vOrientFront = {0.0f, 0.0f, 1.0f};
  parameters.vOrientTop = {0.0f, 1.0f, 0.0f};
  parameters.flDistanceFactor = 1.0f;
  parameters.flRolloffFactor = 1.0f;
  parameters.flDopplerFactor = 1.0f;
  return parameters;
}

// The distances must be above 0, while the angles are unsigned and need just an upper limit. The
// mode test relies on the three modes being numbered 0 to 2.
bool AreValidParameters(const DS3DBUFFER& p) {
  return p.dwSize == sizeof(DS3DBUFFER) && IsFinite(p.vPosition) && IsFinite(p.vVelocity) &&
         IsFinite(p.vConeOrientation) && p.dwInsideConeAngle <= DS3D_MAXCONEANGLE &&
         p.dwOutsideConeAngle <= DS3D_MAXCONEANGLE && p.lConeOutsideVolume >= DSBVOLUME_MIN &&
         p.lConeOutsideVolume <= DSBVOLUME_MAX && std::isfinite(p.flMinDistance) &&
         std::isfinite(p.flMaxDistance) && p.flMinDistance > 0.0f && p.flMaxDistance > 0.0f &&
         p.dwMode <= DS3DMODE_DISABLE;
}

// Orientation vectors need only be finite: zero or parallel ones pass, and 3D buffers in normal
// mode are then heard in the centre.
bool AreValidParameters(const DS3DLISTENER& p) {
  return p.dwSize == sizeof(DS3DLISTENER) && IsFinite(p.vPosition) && IsFinite(p.vVelocity) &&
         IsFinite(p.vOrientFront) && IsFinite(p.vOrientTop) && std::isfinite(p.flDistanceFactor) &&
         p.flDistanceFactor > 0.0f &&
         IsInside(p.flRolloffFactor, DS3D_MINROLLOFFFACTOR, DS3D_MAXROLLOFFFACTOR) &&
         IsInside(p.flDopplerFactor, DS3D_MINDOPPLERFACTOR, DS3D_MAXDOPPLERFACTOR);
}

}  // namespace platform::dsound
