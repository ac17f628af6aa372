#pragma once
// The shapes a picture is drawn from, each a region of the canvas's plane (pixel (x, y) covers
// x..x+1, y..y+1), and their filling with 4x4 samples per pixel for smooth edges.
#include <vector>

#include "common/Canvas.h"
#include "common/Paint.h"

namespace toolcommon {

struct Point {
  float x = 0, y = 0;
};

class Shape {
 public:
  virtual ~Shape() = default;
  virtual bool Contains(float x, float y) const = 0;
  // A box holding the whole shape: left, top, right, bottom.
  virtual void Bounds(float box[4]) const = 0;
};

// A rectangle whose corners are rounded with radius (0: sharp).
class RoundedRect : public Shape {
 public:
  RoundedRect(float left, float top, float width, float height, float radius);
  bool Contains(float x, float y) const override;
  void Bounds(float box[4]) const override;

 private:
  float m_box[4];
  float m_radius;
};

class Ellipse : public Shape {
 public:
  Ellipse(float cx, float cy, float rx, float ry) : m_cx(cx), m_cy(cy), m_rx(rx), m_ry(ry) {}
  bool Contains(float x, float y) const override;
  void Bounds(float box[4]) const override;

 private:
  float m_cx, m_cy, m_rx, m_ry;
};

// A closed polygon, filled by the even-odd rule.
class Polygon : public Shape {
 public:
  explicit Polygon(std::vector<Point> points) : m_points(std::move(points)) {}
  // A star of points tips between radii outer and inner, its first tip straight up.
  static Polygon Star(float cx, float cy, float outer, float inner, int tips);
  bool Contains(float x, float y) const override;
  void Bounds(float box[4]) const override;

 private:
  std::vector<Point> m_points;
};

// An open line through points, width wide, with round ends and joins.
class Stroke : public Shape {
 public:
  Stroke(std::vector<Point> points, float width) : m_points(std::move(points)), m_halfWidth(width / 2) {}
  bool Contains(float x, float y) const override;
  void Bounds(float box[4]) const override;

 private:
  std::vector<Point> m_points;
  float m_halfWidth;
};

// Blends paint over every pixel the shape touches, by the share of the pixel's 16 samples inside.
void FillShape(Canvas* canvas, const Shape& shape, const Paint& paint);

}  // namespace toolcommon
