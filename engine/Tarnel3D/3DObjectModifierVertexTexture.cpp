/*
 * Finds the smallest rectangle that holds the texture coordinates of one key or of all keys. Both
 * queries set up the outputs and a seen flag, then let WidenByKey stretch the rectangle.
 */
#include "Tarnel3D/3DObjectModifierVertexTexture.h"

#include <cfloat>

void C3DObjectModifierVertexTexture::WidenByKey(uint32_t key, C3DVector2* minimum, C3DVector2* maximum,
                                                bool* seen) const {
  const Key* keys = GetKeys();
  if (keys == nullptr || key >= m_keyCount || keys[key].triangles == nullptr) return;
  for (uint32_t t = 0; t < keys[key].triangleCount; ++t) {
    const float* corners = keys[key].triangles[t].corners;
    for (int k = 0; k < 3; ++k) {
      const float u = corners[2 * k];
      const float v = corners[2 * k + 1];
      // The first corner sets both ends. FLT_MIN is a tiny positive number, so comparing against
      // it would lose a maximum that is zero or negative.
      if (!*seen) {
        *minimum = C3DVector2{u, v};
        *maximum = C3DVector2{u, v};
        *seen = true;
        continue;
      }
      if (u < minimum->x) minimum->x = u;
      if (v < minimum->y) minimum->y = v;
      if (u > maximum->x) maximum->x = u;
      if (v > maximum->y) maximum->y = v;
    }
  }
}

void C3DObjectModifierVertexTexture::GetUVBounds(C3DVector2* minimum, C3DVector2* maximum) {
  *minimum = C3DVector2{FLT_MAX, FLT_MAX};
  *maximum = C3DVector2{FLT_MIN, FLT_MIN};
  // If no corner is found, the outputs keep FLT_MAX and FLT_MIN, a minimum above the maximum.
  bool seen = false;
  for (uint32_t key = 0; key < m_keyCount; ++key) WidenByKey(key, minimum, maximum, &seen);
}

void C3DObjectModifierVertexTexture::GetKeyUVBounds(uint32_t key, C3DVector2* minimum, C3DVector2* maximum) {
  *minimum = C3DVector2{FLT_MAX, FLT_MAX};
  *maximum = C3DVector2{FLT_MIN, FLT_MIN};
  bool seen = false;
  WidenByKey(key, minimum, maximum, &seen);
}
