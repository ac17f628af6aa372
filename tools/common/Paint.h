#pragma once
// What a shape is filled with: one colour, or a gradient between two colours along a line
// (linear) or out from a centre (radial).
#include "common/Canvas.h"

namespace toolcommon {

class Paint {
 public:
  static Paint Solid(const Colour& colour);
  // from at (x0, y0), to at (x1, y1); beyond the ends the end colours hold.
  static Paint Linear(float x0, float y0, float x1, float y1, const Colour& from, const Colour& to);
  // from at the centre, to at radius and beyond.
  static Paint Radial(float cx, float cy, float radius, const Colour& from, const Colour& to);

  Colour At(float x, float y) const;

 private:
  enum class Kind { kSolid, kLinear, kRadial };
  Paint(Kind kind, float a, float b, float c, float d, const Colour& from, const Colour& to);

  Kind m_kind;
  float m_geometry[4];  // the line's ends, or the centre and radius
  Colour m_from, m_to;
};

}  // namespace toolcommon
