// Projection matrices, the mapping of points to screen pixels and back, and the view-volume test.
#include <bit>
#include <cmath>

#include "Tarnel3D/3DMath.h"

namespace {

enum BoxClass { BOX_OUTSIDE = 0, BOX_STRADDLES = 1, BOX_INSIDE = 2 };

// The six planes (a, b, c, d) of the view volume, normals pointing out: a point is outside a plane
// when a*x + b*y + c*z + d > 0.
struct ViewPlanes {
  float plane[6][4];
};

// The planes are not scaled to unit normals, so only the sign of this value counts; its size is no
// distance.
float PlaneValue(const float* plane, float x, float y, float z) {
  return plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
}

// One plane with the whole box beyond it settles the answer, while BOX_INSIDE needs every plane to
// agree. With plane (1, 0, 0, -1), a box from x = 2 to 3 has a near value of 1 and is outside; one
// from x = 0 to 2 gives -1 and 1 and straddles.
BoxClass ClassifyBox(const ViewPlanes& planes, const C3DVector3& low, const C3DVector3& high) {
  bool straddles = false;
  for (const float* plane : planes.plane) {
    // The near corner gives the plane's smallest value over the box, the far corner its largest.
    const float nearX = plane[0] >= 0.0f ? low.x : high.x;
    const float nearY = plane[1] >= 0.0f ? low.y : high.y;
    const float nearZ = plane[2] >= 0.0f ? low.z : high.z;
    const float farX = plane[0] >= 0.0f ? high.x : low.x;
    const float farY = plane[1] >= 0.0f ? high.y : low.y;
    const float farZ = plane[2] >= 0.0f ? high.z : low.z;
    if (PlaneValue(plane, nearX, nearY, nearZ) > 0.0f) return BOX_OUTSIDE;
    if (PlaneValue(plane, farX, farY, farZ) >= 0.0f) straddles = true;
  }
  return straddles ? BOX_STRADDLES : BOX_INSIDE;
}

// fieldOfView is the full vertical angle in radians, aspect is width over height. After the divide
// by w, depth runs from -1 at n to 1 at f: for n = 1, f = 3 and +z ahead, m[10] is 2 and m[14] is
// -3, so z = 1 gives -1 / 1 and z = 3 gives 3 / 3. n must not be 0 and must differ from f, or a
// divisor becomes 0.
C3DMatrix* BuildPerspective(C3DMatrix* out, float fieldOfView, float aspect, float n, float f, bool lookDownPlusZ) {
  const float top = n * std::tan(fieldOfView / 2.0f);
  const float bottom = -top;
  const float right = top * aspect;
  const float left = -right;
  *out = {};
  out->m[0] = 2.0f * n / (right - left);
  out->m[5] = 2.0f * n / (top - bottom);
  out->m[8] = (right + left) / (right - left);
  out->m[9] = (top + bottom) / (top - bottom);
  out->m[10] = lookDownPlusZ ? (f + n) / (f - n) : -(f + n) / (f - n);
  out->m[11] = lookDownPlusZ ? 1.0f : -1.0f;
  out->m[14] = -2.0f * n * f / (f - n);
  return out;
}

}  // namespace

// Applies world, then first, then second; a null world skips that step. After the divide by w, x
// and y from -1 to 1 become pixels with y counted from the top, and depth becomes 0 to 1: at 640
// by 480 the clip point (0, 0, 0, 1) lands on (320, 240, 0.5). A w of 0 cannot be divided by and
// is reported as depth -1. Points out of view are not clamped.
C3DVector3* C3DMath::Project(C3DVector3* out, uint32_t width, uint32_t height, const C3DMatrix* first,
                             const C3DMatrix* second, const C3DVector3* point, const C3DMatrix* world) {
  C3DVector3 q = *point;
  if (world != nullptr) TransformPoint(&q, point, world);
  C3DVector4 c;
  Vec4TransformXYZW(&c, q.x, q.y, q.z, 1.0f, first);
  Vec4Transform(&c, &c, second);
  if (c.w == 0.0f) {
    *out = C3DVector3(0.0f, 0.0f, -1.0f);
    return out;
  }
  // The halving is done on integers, so a width of 641 gives 320.
  const float halfWidth = static_cast<float>(width / 2);
  const float halfHeight = static_cast<float>(height / 2);
  *out = C3DVector3((c.x / c.w + 1.0f) * halfWidth, static_cast<float>(height) - (c.y / c.w + 1.0f) * halfHeight,
                    (c.z / c.w + 1.0f) * 0.5f);
  return out;
}

// matrix has to lead from clip space back to the wanted space. Screen y is not flipped here: 0
// maps to -1 and height to 1. Neither width nor height may be 0.
C3DVector3* C3DMath::Unproject(C3DVector3* out, int32_t width, int32_t height, const C3DMatrix* matrix,
                               const C3DVector3* screen) {
  const C3DVector4 normalised = {2.0f * screen->x / static_cast<float>(width) - 1.0f,
                                 2.0f * screen->y / static_cast<float>(height) - 1.0f, 2.0f * screen->z - 1.0f, 1.0f};
  C3DVector4 c;
  Vec4Transform(&c, &normalised, matrix);
  if (c.w == 0.0f) {
    *out = C3DVector3(0.0f, 0.0f, 0.0f);
  } else {
    *out = C3DVector3(c.x / c.w, c.y / c.w, c.z / c.w);
  }
  return out;
}

uint8_t C3DMath::IsSphereVisible(const C3DMatrix* view, const C3DMatrix* projection, const C3DVector3* centre,
                                 float radius) {
  C3DMatrix clip;
  MatrixMultiply(&clip, view, projection);
  MatrixTranspose(&clip, &clip);
  // Rows of the transpose are the columns of view x projection: clip x, y, z and w of a point.
  const float* r0 = clip.m;
  const float* r1 = clip.m + 4;
  const float* r2 = clip.m + 8;
  const float* r3 = clip.m + 12;
  ViewPlanes planes;
  // A point is in view while -w <= x <= w, and likewise for y and z; each bound gives one plane.
  // With identity matrices plane 0 is (1, 0, 0, -1), which rejects x > 1.
  for (int i = 0; i < 4; ++i) {
    planes.plane[0][i] = r0[i] - r3[i];
    planes.plane[1][i] = -(r0[i] + r3[i]);
    planes.plane[2][i] = r1[i] - r3[i];
    planes.plane[3][i] = -(r1[i] + r3[i]);
    planes.plane[4][i] = r2[i] - r3[i];
    planes.plane[5][i] = -(r2[i] + r3[i]);
  }
  // The sphere stands as its three diameters along x, y and z, each a flat box.
  const C3DVector3 offsets[3] = {C3DVector3(radius, 0.0f, 0.0f), C3DVector3(0.0f, radius, 0.0f),
                                 C3DVector3(0.0f, 0.0f, radius)};
  for (const C3DVector3& offset : offsets) {
    const C3DVector3 low(centre->x - offset.x, centre->y - offset.y, centre->z - offset.z);
    const C3DVector3 high(centre->x + offset.x, centre->y + offset.y, centre->z + offset.z);
    if (ClassifyBox(planes, low, high) != BOX_OUTSIDE) return 1;
  }
  return 0;
}

C3DMatrix* C3DMath::PerspectiveRH(C3DMatrix* out, float fieldOfView, float aspect, float nearDistance,
                                  float farDistance) {
  return BuildPerspective(out, fieldOfView, aspect, nearDistance, farDistance, false);
}

C3DMatrix* C3DMath::Perspective(C3DMatrix* out, float fieldOfView, float aspect, float nearDistance,
                                float farDistance) {
  return BuildPerspective(out, fieldOfView, aspect, nearDistance, farDistance, true);
}

TResult C3DMath::ScreenMatrices(C3DMatrix* out1, C3DMatrix* out2, uint32_t width, uint32_t height) {
  MatrixIdentity(out1);
  out1->m[0] = std::bit_cast<float>(0x3efcd6e9u);
  out1->m[5] = std::bit_cast<float>(0x3edacdadu);
  out1->m[10] = 0.5f;
  out1->m[12] = std::bit_cast<float>(0xbc21d12fu);
  out1->m[13] = std::bit_cast<float>(0x3f725325u);
  out1->m[14] = 0.5f;
  // The second matrix takes the unit square to pixels with y turned over: at 640 by 480, (0, 0)
  // goes to (0, 480) and (1, 1) to (640, 0).
  MatrixIdentity(out2);
  out2->m[0] = static_cast<float>(width);
  out2->m[5] = -static_cast<float>(height);
  out2->m[13] = static_cast<float>(height);
  return RESULT_OK;
}

C3DMatrix* C3DMath::Ortho(C3DMatrix* out, float left, float right, float bottom, float top, float nearDistance,
                          float farDistance) {
  *out = {};
  out->m[0] = 2.0f / (right - left);
  out->m[5] = 2.0f / (top - bottom);
  out->m[10] = 1.0f / (farDistance - nearDistance);
  out->m[11] = -nearDistance / (farDistance - nearDistance);
  out->m[15] = 1.0f;
  return out;
}
