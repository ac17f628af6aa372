#pragma once
// The engine's plain vector and matrix records: 32-bit floats and nothing else.
//
// Matrices are row-major with row vectors: element index = row * 4 + column, a point is
// transformed as (x, y, z, 1) x M, elements 12-14 hold the translation, rows 0-2 are the object's
// X, Y and Z axes (scaled), and A x B applies A first.

struct C3DVector2 {
  float x;
  float y;
};

struct C3DVector3 {
  C3DVector3() = default;
  constexpr C3DVector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

  float x;
  float y;
  float z;
};

struct C3DVector4 {
  float x;
  float y;
  float z;
  float w;
};

struct C3DMatrix {
  float m[16];
};
