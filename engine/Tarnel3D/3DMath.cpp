// Vectors, matrix arithmetic, the in-place transforms, look-at and the extraction of angles.
#include "Tarnel3D/3DMath.h"

#include <cmath>

#include "3DVectorOps.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// Row `row` of a x b into the same row of out, each element stored as soon as it is formed.
void MultiplyRow(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b, int row) {
  const float* ar = a->m + row * 4;
  for (int column = 0; column < 4; ++column) {
    out->m[row * 4 + column] = ar[0] * b->m[column] + ar[1] * b->m[4 + column] + ar[2] * b->m[8 + column] +
                               ar[3] * b->m[12 + column];
  }
}

C3DMatrix IdentityMatrix() {
  C3DMatrix identity = {};
  identity.m[0] = identity.m[5] = identity.m[10] = identity.m[15] = 1.0f;
  return identity;
}

// Points are row vectors multiplied from the left, so a positive angle turns Y towards Z: at 90
// degrees (0, 1, 0) becomes (0, 0, 1). Angles are in radians.
C3DMatrix RotationX(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  C3DMatrix r = IdentityMatrix();
  r.m[5] = c;
  r.m[6] = s;
  r.m[9] = -s;
  r.m[10] = c;
  return r;
}

// A positive angle turns Z towards X: at 90 degrees (0, 0, 1) becomes (1, 0, 0). The sine signs
// are therefore mirrored against the other two rotations.
C3DMatrix RotationY(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  C3DMatrix r = IdentityMatrix();
  r.m[0] = c;
  r.m[2] = -s;
  r.m[8] = s;
  r.m[10] = c;
  return r;
}

// A positive angle turns X towards Y: at 90 degrees (1, 0, 0) becomes (0, 1, 0).
C3DMatrix RotationZ(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  C3DMatrix r = IdentityMatrix();
  r.m[0] = c;
  r.m[1] = s;
  r.m[4] = -s;
  r.m[5] = c;
  return r;
}

}  // namespace

C3DVector2* C3DMath::Vec2Normalize(C3DVector2* out, const C3DVector2* v) {
  const float length = Vec2Length(v);
  // A zero vector has no direction and is passed on unchanged instead of being divided by 0.
  // Otherwise (3, 4) with length 5 gives (0.6, 0.8).
  if (length == 0.0f) {
    *out = *v;
  } else {
    *out = {v->x / length, v->y / length};
  }
  return out;
}

float C3DMath::Vec2Length(const C3DVector2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }

// All three components are formed before out is written, so out may be a or b. The order of
// operands sets the sign: X cross Y is Z, Y cross X is -Z.
C3DVector3* C3DMath::Vec3Cross(C3DVector3* out, const C3DVector3* a, const C3DVector3* b) {
  *out = C3DVector3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  return out;
}

float C3DMath::Vec3Dot(const C3DVector3* a, const C3DVector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

C3DVector3* C3DMath::Vec3Normalize(C3DVector3* out, const C3DVector3* v) {
  const float length = Vec3Length(v);
  // A zero vector comes back as zero; MatrixRemoveScale relies on this to recognise a collapsed
  // axis.
  if (length == 0.0f) {
    *out = *v;
  } else {
    *out = C3DVector3(v->x / length, v->y / length, v->z / length);
  }
  return out;
}

float C3DMath::Vec3Length(const C3DVector3* v) { return std::sqrt(Vec3LengthSquared(*v)); }

// Takes the point as (x, y, z, 1), so row 3 adds the translation. The fourth column is not read
// and nothing is divided by w.
C3DVector3* C3DMath::TransformPointXYZ(C3DVector3* out, float x, float y, float z, const C3DMatrix* m) {
  const float* e = m->m;
  *out = C3DVector3(x * e[0] + y * e[4] + z * e[8] + e[12], x * e[1] + y * e[5] + z * e[9] + e[13],
                    x * e[2] + y * e[6] + z * e[10] + e[14]);
  return out;
}

C3DVector3* C3DMath::TransformPoint(C3DVector3* out, const C3DVector3* v, const C3DMatrix* m) {
  return TransformPointXYZ(out, v->x, v->y, v->z, m);
}

// Forms only the z that TransformPointXYZ would give, for callers that need the depth alone.
float C3DMath::TransformDepthXYZ(float x, float y, float z, const C3DMatrix* m) {
  return x * m->m[2] + y * m->m[6] + z * m->m[10] + m->m[14];
}

float C3DMath::TransformDepth(const C3DVector3* v, const C3DMatrix* m) { return TransformDepthXYZ(v->x, v->y, v->z, m); }

C3DVector3* C3DMath::Vec3Cross2(C3DVector3* out, const C3DVector3* a, const C3DVector3* b) {
  return Vec3Cross(out, a, b);
}

// The maximum comes before the minimum in the parameters, but the lower bound is applied first. If
// the bounds cross, the upper one wins: 4 with minimum 5 and maximum 3 goes to 5, then to 3.
void C3DMath::Vec3ClampInPlace(C3DVector3* v, const C3DVector3* max, const C3DVector3* min) {
  float* values[3] = {&v->x, &v->y, &v->z};
  const float lows[3] = {min->x, min->y, min->z};
  const float highs[3] = {max->x, max->y, max->z};
  for (int i = 0; i < 3; ++i) {
    if (*values[i] < lows[i]) *values[i] = lows[i];
    if (*values[i] > highs[i]) *values[i] = highs[i];
  }
}

C3DVector3* C3DMath::Vec3Clamp(C3DVector3* out, const C3DVector3* v, const C3DVector3* max, const C3DVector3* min) {
  // Clamped in a copy: out may be max or min.
  C3DVector3 clamped = *v;
  Vec3ClampInPlace(&clamped, max, min);
  *out = clamped;
  return out;
}

// Here w weighs the translation row: 1 moves a point, 0 leaves a direction unmoved. The fourth
// result is returned as it is, without a division.
C3DVector4* C3DMath::Vec4TransformXYZW(C3DVector4* out, float x, float y, float z, float w, const C3DMatrix* m) {
  const float* e = m->m;
  *out = {x * e[0] + y * e[4] + z * e[8] + w * e[12], x * e[1] + y * e[5] + z * e[9] + w * e[13],
          x * e[2] + y * e[6] + z * e[10] + w * e[14], x * e[3] + y * e[7] + z * e[11] + w * e[15]};
  return out;
}

C3DVector4* C3DMath::Vec4Transform(C3DVector4* out, const C3DVector4* v, const C3DMatrix* m) {
  return Vec4TransformXYZW(out, v->x, v->y, v->z, v->w, m);
}

C3DMatrix* C3DMath::ResetMatrix(C3DMatrix* m) { return MatrixIdentity(m); }

float C3DMath::MatrixDeterminant(const C3DMatrix* m) {
  const float* e = m->m;
  // 2 x 2 minors of rows 0-1 (s) and of rows 2-3 (c), named by their two columns.
  const float s01 = e[0] * e[5] - e[1] * e[4];
  const float s02 = e[0] * e[6] - e[2] * e[4];
  const float s03 = e[0] * e[7] - e[3] * e[4];
  const float s12 = e[1] * e[6] - e[2] * e[5];
  const float s13 = e[1] * e[7] - e[3] * e[5];
  const float s23 = e[2] * e[7] - e[3] * e[6];
  const float c01 = e[8] * e[13] - e[9] * e[12];
  const float c02 = e[8] * e[14] - e[10] * e[12];
  const float c03 = e[8] * e[15] - e[11] * e[12];
  const float c12 = e[9] * e[14] - e[10] * e[13];
  const float c13 = e[9] * e[15] - e[11] * e[13];
  const float c23 = e[10] * e[15] - e[11] * e[14];
  // Each top minor meets the bottom minor of the two other columns, with alternating signs. For a
  // scale by 2, 3 and 4, s01 = 6 and c23 = 4 give 24 and the other products vanish.
  return s01 * c23 - s02 * c13 + s03 * c12 + s12 * c03 - s13 * c02 + s23 * c01;
}

C3DVector3* C3DMath::GetTranslation(C3DVector3* out, const C3DMatrix* m) {
  *out = C3DVector3(m->m[12], m->m[13], m->m[14]);
  return out;
}

// Writes only the first three elements of row 3; m[15] keeps its value.
void C3DMath::SetTranslation(C3DMatrix* m, const C3DVector3* v) {
  m->m[12] = v->x;
  m->m[13] = v->y;
  m->m[14] = v->z;
}

void C3DMath::SetTranslationXYZ(C3DMatrix* m, float x, float y, float z) {
  const C3DVector3 v(x, y, z);
  SetTranslation(m, &v);
}

C3DMatrix* C3DMath::MatrixIdentity(C3DMatrix* m) {
  *m = IdentityMatrix();
  return m;
}

int C3DMath::MatrixIsIdentity(const C3DMatrix* m) {
  for (int i = 0; i < 16; ++i) {
    // The diagonal sits at 0, 5, 10 and 15, the multiples of 5. The comparison is exact, so a
    // matrix rotated forth and back may fail it through rounding.
    const float expected = i % 5 == 0 ? 1.0f : 0.0f;
    if (m->m[i] != expected) return 0;
  }
  return 1;
}

// Exact comparison without a tolerance; a matrix holding a NaN does not even equal itself.
int C3DMath::MatrixEqual(const C3DMatrix* a, const C3DMatrix* b) {
  for (int i = 0; i < 16; ++i) {
    if (a->m[i] != b->m[i]) return 0;
  }
  return 1;
}

C3DMatrix* C3DMath::MatrixTranspose(C3DMatrix* out, const C3DMatrix* m) {
  // The copy lets out be m: without it, the upper triangle would be overwritten before the lower
  // one reads it.
  const C3DMatrix source = *m;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) out->m[row * 4 + column] = source.m[column * 4 + row];
  }
  return out;
}

void C3DMath::MatrixMultiply(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b) {
  // The row products write out as they go, so an operand that is also the target is read from a
  // copy; when all three are one matrix both operands come from that copy.
  C3DMatrix copy;
  if (out == a) {
    copy = *a;
    // Must be tested while a still names the target; after the next line b could no longer be
    // recognised as the same matrix.
    if (b == a) b = &copy;
    a = &copy;
  } else if (out == b) {
    copy = *b;
    b = &copy;
  }
  MultiplyRow0(out, a, b);
  MultiplyRow1(out, a, b);
  MultiplyRow2(out, a, b);
  MultiplyRow3(out, a, b);
}

// Inverts an affine matrix, one whose fourth column is 0, 0, 0, 1: the 3 x 3 part by cofactors
// over the determinant, the translation separately. There is no status result; a determinant of 0
// shows as an infinite reciprocal.
C3DMatrix* C3DMath::MatrixInverse(C3DMatrix* out, float* reciprocal, const C3DMatrix* m) {
  const float r = 1.0f / MatrixDeterminant(m);
  const float* e = m->m;
  // Built aside, because every element of m is still needed while the result grows; MatrixInvert
  // passes the same matrix as source and target.
  C3DMatrix inverse;
  float* o = inverse.m;
  o[0] = r * (e[5] * e[10] - e[6] * e[9]);
  o[1] = r * (e[2] * e[9] - e[1] * e[10]);
  o[2] = r * (e[1] * e[6] - e[2] * e[5]);
  o[4] = r * (e[6] * e[8] - e[4] * e[10]);
  o[5] = r * (e[0] * e[10] - e[2] * e[8]);
  o[6] = r * (e[2] * e[4] - e[0] * e[6]);
  o[8] = r * (e[4] * e[9] - e[5] * e[8]);
  o[9] = r * (e[1] * e[8] - e[0] * e[9]);
  o[10] = r * (e[0] * e[5] - e[1] * e[4]);
  o[3] = e[3];
  o[7] = e[7];
  o[11] = e[11];
  o[15] = e[15];
  // The new translation is the old one taken through the inverted 3 x 3 part and negated, so these
  // lines must follow the cofactors. For a scale of 2 and a translation of (4, 0, 0), o[0] is 0.5
  // and o[12] is -2.
  o[12] = -(e[12] * o[0] + e[13] * o[4] + e[14] * o[8]);
  o[13] = -(e[12] * o[1] + e[13] * o[5] + e[14] * o[9]);
  o[14] = -(e[12] * o[2] + e[13] * o[6] + e[14] * o[10]);
  *out = inverse;
  *reciprocal = r;
  return out;
}

C3DMatrix* C3DMath::MatrixInvert(C3DMatrix* m) {
  float reciprocal;
  return MatrixInverse(m, &reciprocal, m);
}

// Brings the three axis rows to length 1 and leaves the translation and the fourth column alone.
// Axes that were skewed stay skewed, as each row is normalised by itself.
void C3DMath::MatrixRemoveScale(C3DMatrix* m) {
  C3DVector3 z, y, x;
  Vec3Normalize(&z, GetAxisZ(&z, m));
  Vec3Normalize(&y, GetAxisY(&y, m));
  Vec3Normalize(&x, GetAxisX(&x, m));
  const auto isZero = [](const C3DVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; };
  // One collapsed axis replaces all three by the unit axes, so the rotation of the other two is
  // given up as well.
  if (isZero(z) || isZero(y) || isZero(x)) {
    z = C3DVector3(0.0f, 0.0f, 1.0f);
    y = C3DVector3(0.0f, 1.0f, 0.0f);
    x = C3DVector3(1.0f, 0.0f, 0.0f);
  }
  SetAxisZ(m, &z);
  SetAxisY(m, &y);
  SetAxisX(m, &x);
}

// Measures the axis rows, which are what ScaleXYZ multiplies. Lengths carry no sign, so a mirrored
// axis scaled by -2 reports 2.
C3DVector3* C3DMath::GetScale(C3DVector3* out, const C3DMatrix* m) {
  C3DVector3 x, y, z;
  GetAxisX(&x, m);
  GetAxisY(&y, m);
  GetAxisZ(&z, m);
  *out = C3DVector3(Vec3Length(&x), Vec3Length(&y), Vec3Length(&z));
  return out;
}

C3DMatrix* C3DMath::Scale(C3DMatrix* m, float s) { return ScaleXYZ(m, s, s, s); }

C3DMatrix* C3DMath::ScaleVector(C3DMatrix* m, const C3DVector3* v) { return ScaleXYZ(m, v->x, v->y, v->z); }

C3DMatrix* C3DMath::ScaleXYZ(C3DMatrix* m, float x, float y, float z) {
  // S x m with S diagonal: each axis row takes its own factor, the translation row none.
  const float factors[3] = {x, y, z};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) m->m[row * 4 + column] *= factors[row];
  }
  return m;
}

C3DMatrix* C3DMath::TranslateX(C3DMatrix* m, float x) { return TranslateXYZ(m, x, 0.0f, 0.0f); }

C3DMatrix* C3DMath::TranslateY(C3DMatrix* m, float y) { return TranslateXYZ(m, 0.0f, y, 0.0f); }

C3DMatrix* C3DMath::TranslateZ(C3DMatrix* m, float z) { return TranslateXYZ(m, 0.0f, 0.0f, z); }

C3DMatrix* C3DMath::Translate(C3DMatrix* m, const C3DVector3* v) { return TranslateXYZ(m, v->x, v->y, v->z); }

C3DMatrix* C3DMath::TranslateXYZ(C3DMatrix* m, float x, float y, float z) {
  // T x m changes only row 3: (x, y, z, 1) x m.
  float* e = m->m;
  // The move runs along m's own axes and takes on their scale: if m scales by 2, an x of 3 adds 6
  // to m[12]. Rows 0 to 2 are only read, so no copy is needed.
  for (int column = 0; column < 4; ++column) {
    e[12 + column] = x * e[column] + y * e[4 + column] + z * e[8 + column] + e[12 + column];
  }
  return m;
}

// Each step multiplies from the left, giving Z x Y x X x m. A point therefore meets the z rotation
// first and the x rotation last; another call order gives a different orientation.
C3DMatrix* C3DMath::RotateEuler(C3DMatrix* m, const C3DVector3* angles) {
  RotateX(m, angles->x);
  RotateY(m, angles->y);
  return RotateZ(m, angles->z);
}

// Rows 0 and 3 of the rotation are those of the identity, so only rows 1 and 2 of m change and the
// translation stays. Both are mixed from the old pair, which is why they are read from a copy.
C3DMatrix* C3DMath::RotateX(C3DMatrix* m, float angle) {
  const C3DMatrix rotation = RotationX(angle);
  const C3DMatrix source = *m;
  MultiplyRow1(m, &rotation, &source);
  MultiplyRow2(m, &rotation, &source);
  return m;
}

// Mixes rows 0 and 2 only; the Y axis row and the translation keep their values.
C3DMatrix* C3DMath::RotateY(C3DMatrix* m, float angle) {
  const C3DMatrix rotation = RotationY(angle);
  const C3DMatrix source = *m;
  MultiplyRow0(m, &rotation, &source);
  MultiplyRow2(m, &rotation, &source);
  return m;
}

// Mixes rows 0 and 1 only; the Z axis row and the translation keep their values.
C3DMatrix* C3DMath::RotateZ(C3DMatrix* m, float angle) {
  const C3DMatrix rotation = RotationZ(angle);
  const C3DMatrix source = *m;
  MultiplyRow0(m, &rotation, &source);
  MultiplyRow1(m, &rotation, &source);
  return m;
}

// Applies the rotations in the same order as RotateEuler, but through full matrix products.
C3DMatrix* C3DMath::RotateXYZ(C3DMatrix* m, const C3DVector3* angles) {
  RotateXFull(m, angles->x);
  RotateYFull(m, angles->y);
  return RotateZFull(m, angles->z);
}

C3DMatrix* C3DMath::RotateXFull(C3DMatrix* m, float angle) {
  const C3DMatrix rotation = RotationX(angle);
  // The target is also the right operand here; MatrixMultiply detects that and reads it from a
  // copy.
  MatrixMultiply(m, &rotation, m);
  return m;
}

C3DMatrix* C3DMath::RotateYFull(C3DMatrix* m, float angle) {
  const C3DMatrix rotation = RotationY(angle);
  MatrixMultiply(m, &rotation, m);
  return m;
}

C3DMatrix* C3DMath::RotateZFull(C3DMatrix* m, float angle) {
  const C3DMatrix rotation = RotationZ(angle);
  MatrixMultiply(m, &rotation, m);
  return m;
}

// Points the Z axis at the target and rebuilds the other two around world up, keeping the
// translation but dropping any earlier scale. The target must lie off the vertical line through
// the position: on it both cross products are zero and leave no usable X and Y axes.
C3DMatrix* C3DMath::LookAt(C3DMatrix* m, const C3DVector3* target) {
  C3DVector3 position;
  GetTranslation(&position, m);
  const C3DVector3 up(0.0f, 1.0f, 0.0f);
  C3DVector3 forward = Vec3Subtract(*target, position);
  C3DVector3 right, upward;
  // The order of operands fixes the handedness. From the origin to (0, 0, 5), right is (5, 0, 0)
  // and upward (0, 25, 0), which normalise to the unit axes.
  Vec3Cross(&right, &up, &forward);
  Vec3Cross(&upward, &forward, &right);
  Vec3Normalize(&forward, &forward);
  Vec3Normalize(&right, &right);
  Vec3Normalize(&upward, &upward);
  SetAxisX(m, &right);
  SetAxisY(m, &upward);
  SetAxisZ(m, &forward);
  return m;
}

// Same arguments and same result as LookAt.
C3DMatrix* C3DMath::LookAtSwapped(C3DMatrix* m, const C3DVector3* target) { return LookAt(m, target); }

C3DMatrix* C3DMath::MultiplyKeepTranslation(C3DMatrix* m, const C3DMatrix* b) {
  C3DVector3 translation;
  GetTranslation(&translation, m);
  MatrixMultiply(m, m, b);
  // The product has moved the translation through b, so the saved one is put back; b contributes
  // only its effect on the axis rows.
  SetTranslation(m, &translation);
  return m;
}

C3DVector3* C3DMath::GetAxisZ(C3DVector3* out, const C3DMatrix* m) {
  *out = C3DVector3(m->m[8], m->m[9], m->m[10]);
  return out;
}

C3DVector3* C3DMath::GetAxisY(C3DVector3* out, const C3DMatrix* m) {
  *out = C3DVector3(m->m[4], m->m[5], m->m[6]);
  return out;
}

C3DVector3* C3DMath::GetAxisX(C3DVector3* out, const C3DMatrix* m) {
  *out = C3DVector3(m->m[0], m->m[1], m->m[2]);
  return out;
}

// Leaves m[11] alone: the axis setters write three elements of a row, never its fourth column.
void C3DMath::SetAxisZ(C3DMatrix* m, const C3DVector3* v) {
  m->m[8] = v->x;
  m->m[9] = v->y;
  m->m[10] = v->z;
}

void C3DMath::SetAxisY(C3DMatrix* m, const C3DVector3* v) {
  m->m[4] = v->x;
  m->m[5] = v->y;
  m->m[6] = v->z;
}

void C3DMath::SetAxisX(C3DMatrix* m, const C3DVector3* v) {
  m->m[0] = v->x;
  m->m[1] = v->y;
  m->m[2] = v->z;
}

C3DVector3* C3DMath::GetRotation(C3DVector3* out, const C3DMatrix* m) {
  float x, y, z;
  DecomposeRotation(m, &x, &y, &z);
  *out = C3DVector3(x, y, z);
  return out;
}

// Heading of the Z axis about Y, 0 along +Z and positive towards +X.
float C3DMath::GetRotationAngle(const C3DMatrix* m) {
  const float zx = m->m[8];
  const float zz = m->m[10];
  const float angle = std::atan(zx / zz);
  // The quotient loses the signs, so a Z axis pointing backwards needs half a turn added or taken
  // off. For zx = 1 and zz = -1 the arctangent is -45 degrees and the result 135.
  if (zz < 0.0f) return zx > 0.0f ? angle + kPi : angle - kPi;
  return angle;
}

void C3DMath::DecomposeRotation(const C3DMatrix* m, float* x, float* y, float* z) {
  // Only the axis rows are read, so the translation plays no part.
  const float heading = GetRotationAngle(m);
  *y = heading;
  C3DMatrix undoHeading;
  // A turn by the negative heading brings the axes to where they would be with heading 0, so the
  // remaining two angles can be read off them. This needs y first.
  RotateY(MatrixIdentity(&undoHeading), -heading);
  C3DVector3 axisY;
  // An axis may go through the point transform because undoHeading has no translation.
  TransformPointXYZ(&axisY, m->m[4], m->m[5], m->m[6], &undoHeading);
  *x = std::atan(axisY.z / axisY.y);
  C3DVector3 axisX;
  TransformPointXYZ(&axisX, m->m[0], m->m[1], m->m[2], &undoHeading);
  float t = std::atan(axisX.x / axisX.y);
  // The half turn puts z between -pi and 0 when axisX.y is negative. For axisX = (0, -1, 0), t
  // becomes pi and z is -pi/2.
  if (axisX.y < 0.0f) t += kPi;
  *z = kHalfPi - t;
}

// The target of these row products must be neither operand if its row is still to be read: m[0] is
// stored before column 1 is formed. MatrixMultiply and the in-place rotations make copies for this
// reason.
void C3DMath::MultiplyRow0(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b) { MultiplyRow(out, a, b, 0); }

void C3DMath::MultiplyRow1(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b) { MultiplyRow(out, a, b, 1); }

void C3DMath::MultiplyRow2(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b) { MultiplyRow(out, a, b, 2); }

void C3DMath::MultiplyRow3(C3DMatrix* out, const C3DMatrix* a, const C3DMatrix* b) { MultiplyRow(out, a, b, 3); }
