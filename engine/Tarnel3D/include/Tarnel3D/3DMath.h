#pragma once
// The engine's one vector and matrix object. It has no state; the world makes a single instance
// and everything reaches it through the world record.
//
// Conventions (see 3DTypes.h): row vectors, A x B applies A first, and the in-place transforms
// pre-multiply (M becomes T x M, so T acts in the object's local frame before what M held).
// Angles are radians. The camera looks down +Z and depth near..far maps to -1..+1.
//
// Unless an operation says otherwise an output may be the same object as an input: every result is
// formed before it is stored. The operations keep the order of their virtual table; other code
// names them by that order.
#include <cstdint>

#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class C3DMath : public CRootObject {
 public:
  C3DMath() = default;
  ~C3DMath() override = default;

  // When the length is 0 the vector is copied unchanged.
  virtual C3DVector2* Vec2Normalize(C3DVector2* out, const C3DVector2* v);
  virtual float Vec2Length(const C3DVector2* v);
  virtual C3DVector3* Vec3Cross(C3DVector3* out, const C3DVector3* a, const C3DVector3* b);
  virtual float Vec3Dot(const C3DVector3* a, const C3DVector3* b);
  // When the length is 0 the vector is copied unchanged.
  virtual C3DVector3* Vec3Normalize(C3DVector3* out, const C3DVector3* v);
  virtual float Vec3Length(const C3DVector3* v);
  // Affine transform of (x, y, z, 1), without a division by w.
  virtual C3DVector3* TransformPointXYZ(C3DVector3* out, float x, float y, float z, const C3DMatrix* m);
  virtual C3DVector3* TransformPoint(C3DVector3* out, const C3DVector3* v, const C3DMatrix* m);
  // Only z of the affine transform.
  virtual float TransformDepthXYZ(float x, float y, float z, const C3DMatrix* m);
  virtual float TransformDepth(const C3DVector3* v, const C3DMatrix* m);
  virtual C3DVector3* Vec3Cross2(C3DVector3* out, const C3DVector3* a, const C3DVector3* b);

  // Point to screen pixels: x from the left, y from the top, z 0 at the near plane and 1 at the
  // far plane. The point goes through world (null: identity), then first, then second (view, then
  // projection). (0, 0, -1) when the clip w is 0.
  virtual C3DVector3* Project(C3DVector3* out, uint32_t width, uint32_t height, const C3DMatrix* first,
                              const C3DMatrix* second, const C3DVector3* point, const C3DMatrix* world);
  // Screen point to the output space of matrix, which the caller passes already inverted (the
  // inverse of view x projection gives world space). y = 0 is the bottom edge here: callers
  // feeding back a projected point flip its y first. (0, 0, 0) when the resulting w is 0.
  virtual C3DVector3* Unproject(C3DVector3* out, int32_t width, int32_t height, const C3DMatrix* matrix,
                                const C3DVector3* screen);

  // Per component: raised to min when below it, then lowered to max when above it.
  virtual void Vec3ClampInPlace(C3DVector3* v, const C3DVector3* max, const C3DVector3* min);
  virtual C3DVector3* Vec3Clamp(C3DVector3* out, const C3DVector3* v, const C3DVector3* max,
                                const C3DVector3* min);

  // 1 when the sphere may be inside the view volume of view x projection, 0 when it is not.
  virtual uint8_t IsSphereVisible(const C3DMatrix* view, const C3DMatrix* projection, const C3DVector3* centre,
                                  float radius);
  virtual float PointSegmentDistance(const C3DVector3* p, const C3DVector3* a, const C3DVector3* b);

  // Full 4D transform (x, y, z, w) x M.
  virtual C3DVector4* Vec4TransformXYZW(C3DVector4* out, float x, float y, float z, float w, const C3DMatrix* m);
  virtual C3DVector4* Vec4Transform(C3DVector4* out, const C3DVector4* v, const C3DMatrix* m);

  virtual C3DMatrix* ResetMatrix(C3DMatrix* m);
  // The full 4 x 4 determinant.
  virtual float MatrixDeterminant(const C3DMatrix* m);
  virtual C3DVector3* GetTranslation(C3DVector3* out, const C3DMatrix* m);
  virtual void SetTranslation(C3DMatrix* m, const C3DVector3* v);
  virtual void SetTranslationXYZ(C3DMatrix* m, float x, float y, float z);
  virtual C3DMatrix* MatrixIdentity(C3DMatrix* m);
  // Exact: diagonal exactly 1, everything else equal to 0 (-0 included); no tolerance.
  virtual int MatrixIsIdentity(const C3DMatrix* m);
  // Exact float equality of all 16 elements.
  virtual int MatrixEqual(const C3DMatrix* a, const C3DMatrix* b);
  virtual C3DMatrix* MatrixTranspose(C3DMatrix* out, const C3DMatrix* m);
  // out = a x b; out may be a, b or both.
  virtual void MatrixMultiply(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b);
  // Inverse of an affine matrix (column 3 = 0, 0, 0, 1); 1 / determinant goes to reciprocal,
  // which must not be null. A singular matrix is not detected. out may be m.
  virtual C3DMatrix* MatrixInverse(C3DMatrix* out, float* reciprocal, const C3DMatrix* m);
  virtual C3DMatrix* MatrixInvert(C3DMatrix* m);
  // Normalises the three axis rows; when any of them is zero all three become the identity rows.
  // The translation stays.
  virtual void MatrixRemoveScale(C3DMatrix* m);
  // The lengths of the three axis rows.
  virtual C3DVector3* GetScale(C3DVector3* out, const C3DMatrix* m);
  virtual C3DMatrix* Scale(C3DMatrix* m, float s);
  virtual C3DMatrix* ScaleVector(C3DMatrix* m, const C3DVector3* v);
  virtual C3DMatrix* ScaleXYZ(C3DMatrix* m, float x, float y, float z);
  virtual C3DMatrix* TranslateX(C3DMatrix* m, float x);
  virtual C3DMatrix* TranslateY(C3DMatrix* m, float y);
  virtual C3DMatrix* TranslateZ(C3DMatrix* m, float z);
  virtual C3DMatrix* Translate(C3DMatrix* m, const C3DVector3* v);
  virtual C3DMatrix* TranslateXYZ(C3DMatrix* m, float x, float y, float z);
  // m = Rz x Ry x Rx x m: a point turns about Z, then Y, then X, then goes through the old m.
  virtual C3DMatrix* RotateEuler(C3DMatrix* m, const C3DVector3* angles);
  // The single-axis rotations compute only the rows that change; the Full variants use the full
  // product. Both give the same matrix.
  virtual C3DMatrix* RotateX(C3DMatrix* m, float angle);
  virtual C3DMatrix* RotateY(C3DMatrix* m, float angle);
  virtual C3DMatrix* RotateZ(C3DMatrix* m, float angle);
  // RotateXFull, RotateYFull, RotateZFull in that order; equals RotateEuler.
  virtual C3DMatrix* RotateXYZ(C3DMatrix* m, const C3DVector3* angles);
  virtual C3DMatrix* RotateXFull(C3DMatrix* m, float angle);
  virtual C3DMatrix* RotateYFull(C3DMatrix* m, float angle);
  virtual C3DMatrix* RotateZFull(C3DMatrix* m, float angle);
  // Turns the axes of m towards target from m's translation with up = +Y. A target straight
  // above or below leaves the X and Y axes zero.
  virtual C3DMatrix* LookAt(C3DMatrix* m, const C3DVector3* target);
  virtual C3DMatrix* LookAtSwapped(C3DMatrix* m, const C3DVector3* target);
  // m = m x b, keeping m's translation from before the product.
  virtual C3DMatrix* MultiplyKeepTranslation(C3DMatrix* m, const C3DMatrix* b);

  // Perspective projections from a vertical field of view and aspect = width / height; depth
  // near..far maps to -1..+1. PerspectiveRH looks down -Z, Perspective down +Z.
  virtual C3DMatrix* PerspectiveRH(C3DMatrix* out, float fieldOfView, float aspect, float nearDistance,
                                   float farDistance);
  virtual C3DMatrix* Perspective(C3DMatrix* out, float fieldOfView, float aspect, float nearDistance,
                                 float farDistance);
  // Two fixed screen matrices; always RESULT_OK.
  virtual TResult ScreenMatrices(C3DMatrix* out1, C3DMatrix* out2, uint32_t width, uint32_t height);
  // Orthographic projection that does not centre x and y (the caller translates first); the depth
  // term sits in element 11, so a point's w is 1 + m11 * z.
  virtual C3DMatrix* Ortho(C3DMatrix* out, float left, float right, float bottom, float top, float nearDistance,
                           float farDistance);

  virtual C3DVector3* GetAxisZ(C3DVector3* out, const C3DMatrix* m);
  virtual C3DVector3* GetAxisY(C3DVector3* out, const C3DMatrix* m);
  virtual C3DVector3* GetAxisX(C3DVector3* out, const C3DMatrix* m);
  // The Set operations write the three elements of the row and leave column 3 alone.
  virtual void SetAxisZ(C3DMatrix* m, const C3DVector3* v);
  virtual void SetAxisY(C3DMatrix* m, const C3DVector3* v);
  virtual void SetAxisX(C3DMatrix* m, const C3DVector3* v);

  // The angles of DecomposeRotation as (about X, about Y, about Z).
  virtual C3DVector3* GetRotation(C3DVector3* out, const C3DMatrix* m);
  // Heading of the Z axis about Y, in -pi..pi.
  virtual float GetRotationAngle(const C3DMatrix* m);
  // Heading about Y first, then the angles about X and Z of what is left once it is undone.
  virtual void DecomposeRotation(const C3DMatrix* m, float* x, float* y, float* z);

  // Winding of the triangle projected on the XY plane. Mode 0: always RESULT_OK. Mode 2: RESULT_OK
  // when (a - b) x (a - c) has z <= 0. Any other mode: RESULT_OK when that z is > 0. The fourth
  // argument is not read.
  virtual TResult IsTriangleFacing(const C3DVector3* a, const C3DVector3* b, const C3DVector3* c,
                                   const C3DVector3* unused, int mode);
  // Signed distance along the normalised direction to the triangle, hit from either side; 0 for
  // no hit (a triangle behind the origin gives a negative distance). On a hit the barycentric
  // coordinates relative to p1 and p2 go to u and v when they are not null.
  virtual float RayTriangleIntersect(const C3DVector3* origin, const C3DVector3* direction, const C3DVector3* p0,
                                     const C3DVector3* p1, const C3DVector3* p2, float* u, float* v);
  // 1 when the 2D circle and triangle overlap. The centre-inside test covers only one winding:
  // corners running clockwise when y grows upwards.
  virtual uint8_t CircleTriangleTest(float cx, float cy, float r, float x0, float y0, float x1, float y1, float x2,
                                     float y2);

  // One row of a x b into the same row of out. Each element is stored as soon as it is formed,
  // so out must be a matrix other than a and b.
  virtual void MultiplyRow0(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b);
  virtual void MultiplyRow1(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b);
  virtual void MultiplyRow2(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b);
  virtual void MultiplyRow3(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b);
};
