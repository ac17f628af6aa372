#pragma once
// Small vector helpers shared by the math object's source files; not part of its interface.
#include "Tarnel3D/3DTypes.h"

inline C3DVector3 Vec3Subtract(const C3DVector3& a, const C3DVector3& b) {
  return C3DVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// x*x + y*y + z*z, summed in that order.
inline float Vec3LengthSquared(const C3DVector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
