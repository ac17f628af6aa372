// The geometric tests behind picking and hit tests: segment distance, winding, ray against
// triangle and 2D circle against triangle.
#include <cmath>

#include "3DVectorOps.h"
#include "Tarnel3D/3DMath.h"

float C3DMath::PointSegmentDistance(const C3DVector3* p, const C3DVector3* a, const C3DVector3* b) {
  const float toA = Vec3LengthSquared(Vec3Subtract(*p, *a));
  const float segment = Vec3LengthSquared(Vec3Subtract(*a, *b));
  const float toB = Vec3LengthSquared(Vec3Subtract(*p, *b));
  const float length = std::sqrt(segment);
  // Distance from a to the foot of the perpendicular; not a number when a = b.
  const float foot = (toA + segment - toB) / (2.0f * length);
  if (!(foot >= 0.0f)) return std::sqrt(toA);
  if (foot > length) return std::sqrt(toB);
  // For a point on the segment rounding can leave the difference just below 0.
  const float perpendicular = toA - foot * foot;
  return perpendicular > 0.0f ? std::sqrt(perpendicular) : 0.0f;
}

TResult C3DMath::IsTriangleFacing(const C3DVector3* a, const C3DVector3* b, const C3DVector3* c,
                                  const C3DVector3* /*unused*/, int mode) {
  if (mode == 0) return RESULT_OK;
  const C3DVector3 ab = Vec3Subtract(*a, *b);
  const C3DVector3 ac = Vec3Subtract(*a, *c);
  C3DVector3 normal;
  Vec3Cross(&normal, &ab, &ac);
  if (mode == 2) return normal.z > 0.0f ? RESULT_FAILED : RESULT_OK;
  return normal.z > 0.0f ? RESULT_OK : RESULT_FAILED;
}

float C3DMath::RayTriangleIntersect(const C3DVector3* origin, const C3DVector3* direction, const C3DVector3* p0,
                                    const C3DVector3* p1, const C3DVector3* p2, float* u, float* v) {
  C3DVector3 d;
  Vec3Normalize(&d, direction);
  const C3DVector3 e1 = Vec3Subtract(*p1, *p0);
  const C3DVector3 e2 = Vec3Subtract(*p2, *p0);
  C3DVector3 p;
  Vec3Cross(&p, &d, &e2);
  float det = Vec3Dot(&e1, &p);
  // Both faces count: a negative determinant flips the offset and itself.
  C3DVector3 t;
  if (det > 0.0f) {
    t = Vec3Subtract(*origin, *p0);
  } else {
    t = Vec3Subtract(*p0, *origin);
    det = -det;
  }
  if (det < 0.0001f) return 0.0f;
  const float uScaled = Vec3Dot(&t, &p);
  if (uScaled < 0.0f || uScaled > det) return 0.0f;
  C3DVector3 q;
  Vec3Cross(&q, &t, &e1);
  const float vScaled = Vec3Dot(&d, &q);
  if (vScaled < 0.0f || uScaled + vScaled > det) return 0.0f;
  const float inverse = 1.0f / det;
  const float distance = Vec3Dot(&e2, &q) * inverse;
  if (u != nullptr) *u = uScaled * inverse;
  if (v != nullptr) *v = vScaled * inverse;
  return distance;
}

uint8_t C3DMath::CircleTriangleTest(float cx, float cy, float r, float x0, float y0, float x1, float y1, float x2,
                                    float y2) {
  const float cornerX[3] = {x0, x1, x2};
  const float cornerY[3] = {y0, y1, y2};
  const float radiusSquared = r * r;
  float dx[3], dy[3], excess[3];
  for (int i = 0; i < 3; ++i) {
    dx[i] = cx - cornerX[i];
    dy[i] = cy - cornerY[i];
    excess[i] = dx[i] * dx[i] + dy[i] * dy[i] - radiusSquared;
    if (excess[i] <= 0.0f) return 1;
  }
  // Edge i runs from corner i to corner i + 1.
  float ex[3], ey[3];
  for (int i = 0; i < 3; ++i) {
    ex[i] = cornerX[(i + 1) % 3] - cornerX[i];
    ey[i] = cornerY[(i + 1) % 3] - cornerY[i];
  }
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (!(ey[i] * dx[i] - ex[i] * dy[i] >= 0.0f)) inside = false;
  }
  if (inside) return 1;
  for (int i = 0; i < 3; ++i) {
    const float k = ex[i] * dx[i] + ey[i] * dy[i];
    const float edgeSquared = ex[i] * ex[i] + ey[i] * ey[i];
    if (k > 0.0f && k < edgeSquared && k * k >= edgeSquared * excess[i]) return 1;
  }
  return 0;
}
