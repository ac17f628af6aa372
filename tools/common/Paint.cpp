/*
 * Reduces each kind of fill to a position t between two colours, which At clamps to 0..1 and
 * mixes. A solid fill keeps t at 0.
 */
#include "common/Paint.h"

#include <algorithm>
#include <cmath>

namespace toolcommon {

Paint::Paint(Kind kind, float a, float b, float c, float d, const Colour& from, const Colour& to)
    : m_kind(kind), m_geometry{a, b, c, d}, m_from(from), m_to(to) {}

Paint Paint::Solid(const Colour& colour) { return Paint(Kind::kSolid, 0, 0, 0, 0, colour, colour); }

Paint Paint::Linear(float x0, float y0, float x1, float y1, const Colour& from, const Colour& to) {
  return Paint(Kind::kLinear, x0, y0, x1, y1, from, to);
}

Paint Paint::Radial(float cx, float cy, float radius, const Colour& from, const Colour& to) {
  return Paint(Kind::kRadial, cx, cy, radius, 0, from, to);
}

Colour Paint::At(float x, float y) const {
  float t = 0.0f;
  const float* g = m_geometry;
  if (m_kind == Kind::kLinear) {
    const float dx = g[2] - g[0], dy = g[3] - g[1];
    const float length = dx * dx + dy * dy;
    // Projects the point onto the line: from (0, 0) to (10, 0), x = 4 gives 40 / 100 = 0.4. A line
    // of no length takes the first colour.
    t = length > 0.0f ? ((x - g[0]) * dx + (y - g[1]) * dy) / length : 0.0f;
  } else if (m_kind == Kind::kRadial) {
    // A radius of zero or less counts as wholly outside and takes the second colour.
    t = g[2] > 0.0f ? std::hypot(x - g[0], y - g[1]) / g[2] : 1.0f;
  }
  return m_from.Mix(m_to, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace toolcommon
