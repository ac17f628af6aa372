/*
 * Decides which points lie inside each kind of shape and paints shapes onto a canvas. FillShape
 * asks a shape for its bounding box, clips that to the canvas, and then tests sample points of
 * each pixel left in it. The share of samples inside becomes the coverage handed to the canvas's
 * blend. A shape's Bounds must therefore enclose all that its Contains accepts, or the edges are
 * cut off.
 */
#include "common/Shapes.h"

#include <algorithm>
#include <cmath>

namespace toolcommon {
namespace {

constexpr int kSamplesPerSide = 4;
constexpr float kPi = 3.14159265358979f;

// The box starts inside out, so the first point sets all four sides; grow widens it for lines that
// have thickness.
void PointBounds(const std::vector<Point>& points, float grow, float box[4]) {
  box[0] = box[1] = 1e30f;
  box[2] = box[3] = -1e30f;
  for (const Point& p : points) {
    box[0] = std::min(box[0], p.x - grow);
    box[1] = std::min(box[1], p.y - grow);
    box[2] = std::max(box[2], p.x + grow);
    box[3] = std::max(box[3], p.y + grow);
  }
}

float SegmentDistance(const Point& a, const Point& b, float x, float y) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = dx * dx + dy * dy;
  // t is the place of the nearest point along the segment, 0 at a and 1 at b, clamped so that
  // points beyond an end measure to that end. A segment of no length takes t = 0, which avoids
  // dividing by zero.
  const float t = length > 0.0f ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0f, 1.0f) : 0.0f;
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

}  // namespace

// The radius is limited to half the shorter side: a 10 x 4 box asked for radius 5 gets 2. This
// keeps the inner rectangle in Contains from turning inside out.
RoundedRect::RoundedRect(float left, float top, float width, float height, float radius)
    : m_box{left, top, left + width, top + height}, m_radius(std::min({radius, width / 2, height / 2})) {}

bool RoundedRect::Contains(float x, float y) const {
  if (x < m_box[0] || x > m_box[2] || y < m_box[1] || y > m_box[3]) return false;
  // The nearest point of the inner rectangle the corners are rounded around.
  const float nx = std::clamp(x, m_box[0] + m_radius, m_box[2] - m_radius);
  const float ny = std::clamp(y, m_box[1] + m_radius, m_box[3] - m_radius);
  return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= m_radius * m_radius;
}

void RoundedRect::Bounds(float box[4]) const { std::copy(m_box, m_box + 4, box); }

bool Ellipse::Contains(float x, float y) const {
  // Flat ellipses hold nothing, and the divisions below never see a zero radius.
  if (m_rx <= 0.0f || m_ry <= 0.0f) return false;
  const float dx = (x - m_cx) / m_rx, dy = (y - m_cy) / m_ry;
  return dx * dx + dy * dy <= 1.0f;
}

void Ellipse::Bounds(float box[4]) const {
  box[0] = m_cx - m_rx;
  box[1] = m_cy - m_ry;
  box[2] = m_cx + m_rx;
  box[3] = m_cy + m_ry;
}

Polygon Polygon::Star(float cx, float cy, float outer, float inner, int tips) {
  std::vector<Point> points;
  for (int i = 0; i < 2 * tips; ++i) {
    // Tips and notches alternate at equal angles, starting at -90 degrees, which is up because y
    // grows downwards. With 5 tips there are 10 points 36 degrees apart, the second at -54
    // degrees.
    const float angle = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(tips);
    const float radius = i % 2 == 0 ? outer : inner;
    points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
  return Polygon(std::move(points));
}

bool Polygon::Contains(float x, float y) const {
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing edge is tested as well.
  for (size_t i = 0, j = m_points.size() - 1; i < m_points.size(); j = i++) {
    const Point& a = m_points[i];
    const Point& b = m_points[j];
    // Counts the edges crossed by a ray going right from the point. The two comparisons must
    // differ, so horizontal edges are skipped before the division by their height.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

void Polygon::Bounds(float box[4]) const { PointBounds(m_points, 0.0f, box); }

bool Stroke::Contains(float x, float y) const {
  for (size_t i = 0; i < m_points.size(); ++i) {
    // The last point is paired with itself, so a stroke of a single point still draws a round dot.
    const Point& next = m_points[std::min(i + 1, m_points.size() - 1)];
    if (SegmentDistance(m_points[i], next, x, y) <= m_halfWidth) return true;
  }
  return false;
}

void Stroke::Bounds(float box[4]) const { PointBounds(m_points, m_halfWidth, box); }

void FillShape(Canvas* canvas, const Shape& shape, const Paint& paint) {
  float box[4];
  shape.Bounds(box);
  const int left = std::max(0, static_cast<int>(std::floor(box[0])));
  const int top = std::max(0, static_cast<int>(std::floor(box[1])));
  // right and bottom are exclusive, hence the 1 added after rounding up.
  const int right = std::min(canvas->Width(), static_cast<int>(std::ceil(box[2])) + 1);
  const int bottom = std::min(canvas->Height(), static_cast<int>(std::ceil(box[3])) + 1);
  constexpr float kStep = 1.0f / kSamplesPerSide;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamplesPerSide; ++sy) {
        for (int sx = 0; sx < kSamplesPerSide; ++sx) {
          // Samples sit at the centres of a 4 x 4 grid, at offsets 0.125, 0.375, 0.625 and 0.875;
          // 8 of 16 inside gives coverage 0.5.
          inside += shape.Contains(x + (sx + 0.5f) * kStep, y + (sy + 0.5f) * kStep) ? 1 : 0;
        }
      }
      if (inside == 0) continue;
      canvas->Blend(x, y, paint.At(x + 0.5f, y + 0.5f),
                    static_cast<float>(inside) / (kSamplesPerSide * kSamplesPerSide));
    }
  }
}

}  // namespace toolcommon
