// The procedural shapes. Angles accumulate in single precision: k steps of a are a float sum to
// which the float value of a is added k times.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Tarnel3D/3DObjectPrivate.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

// Builds meshes for simple shapes from caller-supplied parameter structs. MakePrimitive picks a
// builder by shape number; the builder works out its vertex and index counts, and BeginShape
// checks them, creates the mesh and locks it. The builder then writes vertices and indices, after
// which EndShape describes the single group and unlocks, while the box sets up its six groups
// itself. Unlock may compute normals over the written ones while a pending flag is set, so
// builders that want their own normals kept have those flags cleared in BeginShape.
constexpr uint32_t kNormalsPending = kObjectNormalsPending | kObjectSmoothNormalsPending;
constexpr double kPi = std::numbers::pi;
constexpr float kHalfPi = 1.57079637f;  // 0x3FC90FDB
constexpr uint32_t kSphereSegmentsMin = 3;
// At 255 segments a sphere has 255 * 255 + 2 * 255 - 1 = 65534 vertices, so its highest index,
// 65533, still fits in 16 bits.
constexpr uint32_t kSphereSegmentsMax = 255;
// Lower bound for the disc and the tube; the frustum and the bowl use their segment counts as
// given.
constexpr uint32_t kSegmentsMin = 3;

// Rounds once, after the division in double, so that a running sum adds the same float at each
// step.
float Step(double angle) { return static_cast<float>(angle); }

// Converts both counts before dividing, since integer division would turn every fraction below one
// into 0: Ratio(1, 4) is 0.25.
float Ratio(uint32_t numerator, uint32_t denominator) {
  return static_cast<float>(numerator) / static_cast<float>(denominator);
}

// The normal of the disc, the plane and the bowl; unknown axes lie like axis 0.
C3DVector3 AxisNormal(int32_t axis) {
  if (axis == 1) return C3DVector3(1.0f, 0.0f, 0.0f);
  if (axis == 2) return C3DVector3(0.0f, 1.0f, 0.0f);
  return C3DVector3(0.0f, 0.0f, -1.0f);
}

// A shape's counts come from the caller: they must fit the mesh's 32-bit counts.
bool Fits(uint64_t vertices, uint64_t indices) { return vertices <= UINT32_MAX && indices <= UINT32_MAX; }

// Writes triangles one after another from index position 0.
class TriangleWriter {
 public:
  explicit TriangleWriter(C3DObject* mesh) : m_pMesh(mesh) {}
  void Add(uint32_t a, uint32_t b, uint32_t c) {
    m_pMesh->SetIndex(m_position++, a);
    m_pMesh->SetIndex(m_position++, b);
    m_pMesh->SetIndex(m_position++, c);
  }

 private:
  C3DObject* m_pMesh;
  // Moves on by three per Add, so a builder has to add exactly a third of the index count it gave
  // to BeginShape to fill the buffer.
  uint32_t m_position = 0;
};

// One row of the box table: the sign of each half size and the normal for modes 0 and 1 and for
// mode 2, and which UV value (false A, true B) goes to u and v in modes 0, 1 and 2.
struct BoxCorner {
  int8_t position[3];
  int8_t normal[3];
  // Mode 2 turns the normals towards the box's centre: row 0 lies on the +x side and its normal is
  // -x.
  int8_t insidePosition[3];
  int8_t insideNormal[3];
  bool uv[3][2];
};

constexpr bool A = false;
constexpr bool B = true;
// Each run of four rows is one face, in triangle strip order, so rows can't be moved singly. The
// outer faces come as +z, -z, +x, -x, -y, +y and the inside ones as +x, -x, +z, -z, -y, +y.
constexpr BoxCorner kBoxCorners[24] = {
    {{-1, 1, 1}, {0, 0, 1}, {1, 1, -1}, {-1, 0, 0}, {{B, A}, {A, B}, {B, A}}},
    {{-1, -1, 1}, {0, 0, 1}, {1, -1, -1}, {-1, 0, 0}, {{B, B}, {A, A}, {B, B}}},
    {{1, 1, 1}, {0, 0, 1}, {1, 1, 1}, {-1, 0, 0}, {{A, A}, {B, B}, {A, A}}},
    {{1, -1, 1}, {0, 0, 1}, {1, -1, 1}, {-1, 0, 0}, {{A, B}, {B, A}, {A, B}}},
    {{1, 1, -1}, {0, 0, -1}, {-1, 1, 1}, {1, 0, 0}, {{B, A}, {B, A}, {B, A}}},
    {{1, -1, -1}, {0, 0, -1}, {-1, -1, 1}, {1, 0, 0}, {{B, B}, {B, B}, {B, B}}},
    {{-1, 1, -1}, {0, 0, -1}, {-1, 1, -1}, {1, 0, 0}, {{A, A}, {A, A}, {A, A}}},
    {{-1, -1, -1}, {0, 0, -1}, {-1, -1, -1}, {1, 0, 0}, {{A, B}, {A, B}, {A, B}}},
    {{1, 1, 1}, {1, 0, 0}, {1, 1, 1}, {0, 0, -1}, {{B, A}, {A, A}, {B, A}}},
    {{1, -1, 1}, {1, 0, 0}, {1, -1, 1}, {0, 0, -1}, {{B, B}, {B, A}, {B, B}}},
    {{1, 1, -1}, {1, 0, 0}, {-1, 1, 1}, {0, 0, -1}, {{A, A}, {A, B}, {A, A}}},
    {{1, -1, -1}, {1, 0, 0}, {-1, -1, 1}, {0, 0, -1}, {{A, B}, {B, B}, {A, B}}},
    {{-1, 1, 1}, {-1, 0, 0}, {1, 1, -1}, {0, 0, 1}, {{A, A}, {B, A}, {A, A}}},
    {{-1, 1, -1}, {-1, 0, 0}, {-1, 1, -1}, {0, 0, 1}, {{B, A}, {B, B}, {B, A}}},
    {{-1, -1, 1}, {-1, 0, 0}, {1, -1, -1}, {0, 0, 1}, {{A, B}, {A, A}, {A, B}}},
    {{-1, -1, -1}, {-1, 0, 0}, {-1, -1, -1}, {0, 0, 1}, {{B, B}, {A, B}, {B, B}}},
    {{-1, -1, 1}, {0, -1, 0}, {1, -1, -1}, {0, 1, 0}, {{A, B}, {A, A}, {A, A}}},
    {{-1, -1, -1}, {0, -1, 0}, {-1, -1, -1}, {0, 1, 0}, {{A, A}, {B, A}, {B, A}}},
    {{1, -1, 1}, {0, -1, 0}, {1, -1, 1}, {0, 1, 0}, {{B, B}, {A, B}, {A, B}}},
    {{1, -1, -1}, {0, -1, 0}, {-1, -1, 1}, {0, 1, 0}, {{B, A}, {B, B}, {B, B}}},
    {{-1, 1, 1}, {0, 1, 0}, {1, 1, -1}, {0, -1, 0}, {{A, A}, {A, B}, {A, A}}},
    {{1, 1, 1}, {0, 1, 0}, {1, 1, 1}, {0, -1, 0}, {{B, A}, {A, A}, {B, A}}},
    {{-1, 1, -1}, {0, 1, 0}, {-1, 1, -1}, {0, -1, 0}, {{A, B}, {B, B}, {A, B}}},
    {{1, 1, -1}, {0, 1, 0}, {-1, 1, 1}, {0, -1, 0}, {{B, B}, {B, A}, {B, B}}},
};

}  // namespace

// The type alone decides what the untyped pointer is cast to, so the caller must pass the struct
// that belongs to it. The struct must be writable too: several builders store corrected segment or
// ring counts back into it. A null pointer or an unknown type fails before the mesh is touched.
TResult C3DObjectPrivate::MakePrimitive(uint32_t type, void* parameters) {
  if (parameters == nullptr) return RESULT_FAILED;
  switch (type) {
    case kShapeSphere:
      return MakeSphere(static_cast<SphereParameters*>(parameters));
    case kShapeHalfSphere:
      return MakeHalfSphere(static_cast<SphereParameters*>(parameters));
    case kShapeDisc:
      return MakeDisc(static_cast<DiscParameters*>(parameters));
    case kShapePlane:
      return MakePlane(static_cast<PlaneParameters*>(parameters));
    case kShapeBox:
      return MakeBox(static_cast<BoxParameters*>(parameters));
    case kShapeAxes:
      return MakeAxes(static_cast<AxesParameters*>(parameters));
    case kShapeFrustum:
      return MakeFrustum(static_cast<FrustumParameters*>(parameters));
    case kShapeTerrain:
      return MakeTerrain(static_cast<TerrainParameters*>(parameters));
    case kShapeTube:
      return MakeTube(static_cast<TubeParameters*>(parameters));
    case kShapeBowl:
      return MakeBowl(static_cast<BowlParameters*>(parameters));
    default:
      return RESULT_FAILED;
  }
}

// On RESULT_OK the mesh is locked and the builder must end with Unlock(1), directly or through
// EndShape; on failure Lock has not been called. With clearPending false the pending flags are
// left alone here, so Unlock can still compute normals for the shape.
TResult C3DObjectPrivate::BeginShape(uint32_t groups, uint64_t vertices, uint64_t indices, bool clearPending) {
  if (!Fits(vertices, indices)) return RESULT_FAILED;
  if (clearPending) m_kindFlags &= ~kNormalsPending;
  // The narrowing casts lose nothing, because Fits has already turned away larger counts.
  if (Failed(Create(groups, static_cast<uint32_t>(vertices), static_cast<uint32_t>(indices)))) return RESULT_FAILED;
  Lock();
  return RESULT_OK;
}

// Describes the whole mesh as group 0 from vertex 0 and index 0, then unlocks with a commit so the
// render states are built. The primitive count depends on the kind: a third of the indices for a
// triangle list, half for a line list, and two fewer than the indices for a strip or fan.
TResult C3DObjectPrivate::EndShape(uint32_t vertices, uint32_t indices, uint32_t primitives, int32_t kind,
                                   int32_t cullMode) {
  SetGroup(0, 0, vertices, 0, indices, primitives, kind, cullMode, 0);
  Unlock(1);
  return RESULT_OK;
}

TResult C3DObjectPrivate::MakeSphere(SphereParameters* parameters) { return MakeSphereShape(parameters, false); }

TResult C3DObjectPrivate::MakeHalfSphere(SphereParameters* parameters) { return MakeSphereShape(parameters, true); }

// Lays out s top pole vertices, s - 1 rings of s + 1, then s bottom pole vertices. A ring repeats
// its first position at the end so that u can run from 0 to 1, and the poles are repeated to give
// the cap triangles their own u. With s = 3 the top is 0 to 2, the rings are 3 to 6 and 7 to 10,
// and the bottom is 11 to 13.
TResult C3DObjectPrivate::MakeSphereShape(SphereParameters* parameters, bool half) {
  const uint32_t s = std::clamp(parameters->segments, kSphereSegmentsMin, kSphereSegmentsMax);
  parameters->segments = s;
  const uint32_t vertices = s * s + 2 * s - 1;
  // Two caps of s triangles and s - 2 bands of 2 * s make 2 * s * (s - 1) triangles: 12 for s = 3,
  // hence 36 indices.
  const uint32_t indices = 6 * s * (s - 1);
  if (Failed(BeginShape(1, vertices, indices, true))) return RESULT_FAILED;
  const float radius = parameters->radius;
  const uint32_t diffuse = parameters->diffuse;
  const uint32_t specular = parameters->specular;

  for (uint32_t i = 0; i < s; ++i) SetVertex(i, 0.0f, radius, 0.0f, diffuse, Ratio(i, s), 0.0f, 0.0f, 1.0f, 0.0f, specular);
  const float latitudeStep = Step(kPi / s);
  const float longitudeStep = half ? Step(2.0 * kPi / s) * 0.5f : Step(2.0 * kPi / s);
  // Latitudes run from pi / 2 to 3 pi / 2, where the cosine is negative. For the half shape, which
  // sweeps only pi of longitude, the -1 cancels that sign and puts the surface on the positive z
  // side.
  const float side = half ? -1.0f : 1.0f;
  float latitude = kHalfPi;
  for (uint32_t j = 1; j < s; ++j) {
    // Stepped before use, so ring 1 already lies below the top pole; the poles are written apart
    // with exact positions.
    latitude += latitudeStep;
    float longitude = 0.0f;
    for (uint32_t k = 0; k <= s; ++k) {
      const float ring = std::cos(latitude);
      // A unit vector, which serves as the normal and, times the radius, as the position.
      const C3DVector3 e(side * std::cos(longitude) * ring, std::sin(latitude), side * std::sin(longitude) * ring);
      SetVertex(j * (s + 1) - 1 + k, radius * e.x, radius * e.y, radius * e.z, diffuse, Ratio(k, s), Ratio(j, s),
                e.x, e.y, e.z, specular);
      longitude += longitudeStep;
    }
  }
  const uint32_t bottom = s * s + s - 1;
  for (uint32_t k = 0; k < s; ++k) {
    SetVertex(bottom + k, 0.0f, -radius, 0.0f, diffuse, Ratio(k, s), 1.0f, 0.0f, -1.0f, 0.0f, specular);
  }

  TriangleWriter triangles(this);
  for (uint32_t k = 0; k < s; ++k) triangles.Add(k, s + k + 1, s + k);
  // The -1 is there because the top pole has s vertices, not s + 1, so ring 1 starts at s.
  auto ring = [s](uint32_t l, uint32_t m) { return l * (s + 1) - 1 + m; };
  for (uint32_t l = 1; l + 1 < s; ++l) {
    for (uint32_t m = 0; m < s; ++m) {
      triangles.Add(ring(l, m), ring(l + 1, m + 1), ring(l + 1, m));
      triangles.Add(ring(l, m), ring(l, m + 1), ring(l + 1, m + 1));
    }
  }
  // The last ring starts at s * s - 2 and the bottom pole at s * (s + 1) - 1; for s = 3 the first
  // triangle is 7, 8, 11.
  for (uint32_t l = 0; l < s; ++l) triangles.Add(s * s + l - 2, s * s + l - 1, s * (s + 1) + l - 1);
  return EndShape(vertices, indices, indices / 3, kPrimitiveTriangleList, BuilderCullMode(m_renderFlags, kCullNone));
}

TResult C3DObjectPrivate::MakeDisc(DiscParameters* parameters) {
  const uint32_t s = std::max(parameters->segments, kSegmentsMin);
  parameters->segments = s;
  // Widened first, so that a segment count near UINT32_MAX fails in BeginShape instead of wrapping
  // round to a tiny mesh.
  const uint64_t count = uint64_t{s} + 2;
  if (Failed(BeginShape(1, count, count, true))) return RESULT_FAILED;
  SetIndicesSequential();
  const C3DVector3 n = AxisNormal(parameters->axis);
  const uint32_t diffuse = parameters->diffuse;
  const uint32_t specular = parameters->specular;
  const float halfHeight = parameters->height / 2.0f;
  SetVertex(0, 0.0f, parameters->height * 0.5f, 0.0f, diffuse, 0.5f, 0.5f, n.x, n.y, n.z, specular);
  const float step = Step(2.0 * kPi / s);
  const float r = parameters->diameter * 0.5f;
  const bool mapped = parameters->uvMode == 0 || parameters->uvMode == 1;
  float angle = 0.0f;
  // Writes s + 1 rim vertices for s segments: the last one comes back to the first position, up to
  // rounding, and closes the fan.
  for (uint32_t i = 1; i <= s + 1; ++i) {
    angle += step;
    const float sine = r * std::sin(angle);
    const float cosine = r * std::cos(angle);
    C3DVector3 p(sine, cosine, -halfHeight);
    if (parameters->axis == 1) p = C3DVector3(-halfHeight, cosine, sine);
    if (parameters->axis == 2) p = C3DVector3(sine, -halfHeight, cosine);
    // Taking off pi / 2 turns the pair into sin(angle) and -cos(angle), so at scale 1 the angle 0
    // maps to (0.5, 0) and the rim just reaches the texture's edges.
    const float u = mapped ? 0.5f + 0.5f * parameters->uScale * std::cos(angle - kHalfPi) : 0.0f;
    const float v = mapped ? 0.5f + 0.5f * parameters->vScale * std::sin(angle - kHalfPi) : 0.0f;
    SetVertex(i, p.x, p.y, p.z, diffuse, u, v, n.x, n.y, n.z, specular);
  }
  return EndShape(s + 2, s + 2, s, kPrimitiveTriangleFan, BuilderCullMode(m_renderFlags, kCullNone));
}

TResult C3DObjectPrivate::MakePlane(PlaneParameters* parameters) {
  const uint32_t a = parameters->columns;
  const uint32_t b = parameters->rows;
  const uint64_t vertices = (uint64_t{a} + 1) * (uint64_t{b} + 1);
  const uint64_t indices = 6 * uint64_t{a} * b;
  if (Failed(BeginShape(1, vertices, indices, true))) return RESULT_FAILED;
  const C3DVector3 n = AxisNormal(parameters->axis);
  const float cellWidth = parameters->width / static_cast<float>(a);
  const float cellHeight = parameters->height / static_cast<float>(b);
  // Rebuilt from the rounded cell size, so the centring matches the steps used for the vertices.
  const float halfWidth = static_cast<float>(a) * cellWidth * 0.5f;
  const float halfHeight = static_cast<float>(b) * cellHeight * 0.5f;
  const uint32_t stride = a + 1;
  for (uint32_t i = 0; i <= b; ++i) {
    for (uint32_t j = 0; j <= a; ++j) {
      const float x = static_cast<float>(j) * cellWidth - halfWidth;
      const float y = halfHeight - static_cast<float>(i) * cellHeight;
      C3DVector3 p(x, y, 0.0f);
      // Axis 1 lays the grid in the yz plane with its columns along z; axis 2 lays it in the xz
      // plane with its rows along z.
      if (parameters->axis == 1) p = C3DVector3(0.0f, y, x);
      if (parameters->axis == 2) p = C3DVector3(x, 0.0f, y);
      // The row is divided by the column count, not the row count.
      SetVertex(j + i * stride, p.x, p.y, p.z, parameters->diffuse, Ratio(j, a) * parameters->uScale,
                Ratio(i, a) * parameters->vScale, n.x, n.y, n.z, parameters->specular);
    }
  }
  TriangleWriter triangles(this);
  // Vertices run row by row from the top edge. With 2 columns and 1 row the stride is 3, and the
  // first cell gives the triangles 3, 0, 1 and 3, 1, 4.
  auto corner = [stride](uint32_t row, uint32_t column) { return column + row * stride; };
  for (uint32_t j = 0; j < a; ++j) {
    for (uint32_t k = 0; k < b; ++k) {
      triangles.Add(corner(k + 1, j), corner(k, j), corner(k, j + 1));
      triangles.Add(corner(k + 1, j), corner(k, j + 1), corner(k + 1, j + 1));
    }
  }
  return EndShape(static_cast<uint32_t>(vertices), static_cast<uint32_t>(indices), 2 * a * b, kPrimitiveTriangleList,
                  BuilderCullMode(m_renderFlags, kCullNone));
}

TResult C3DObjectPrivate::MakeBox(BoxParameters* parameters) {
  constexpr uint32_t kFaces = 6;
  constexpr uint32_t kCorners = 4 * kFaces;
  if (Failed(BeginShape(kFaces, kCorners, kCorners, true))) return RESULT_FAILED;
  // Indices restart at 0 for each face, because each group below is given its own first vertex, 4
  // * face.
  for (uint32_t i = 0; i < kCorners; ++i) SetIndex(i, i % 4);
  const int32_t mode = parameters->mode;
  // Also guards the lookup in corner.uv, which has three entries. Another mode writes no vertices,
  // yet the indices and groups are still set.
  if (mode >= 0 && mode <= 2) {
    const float half[3] = {parameters->halfX, parameters->halfY, parameters->halfZ};
    const float values[2] = {parameters->uvA, parameters->uvB};
    for (uint32_t i = 0; i < kCorners; ++i) {
      const BoxCorner& corner = kBoxCorners[i];
      const int8_t* position = mode == 2 ? corner.insidePosition : corner.position;
      const int8_t* normal = mode == 2 ? corner.insideNormal : corner.normal;
      const bool* uv = corner.uv[mode];
      // With half sizes 1, 2, 3, row 0 becomes (-1, 2, 3) in mode 0 and (1, 2, -3) in mode 2, with
      // u = uvB and v = uvA in both.
      SetVertex(i, position[0] * half[0], position[1] * half[1], position[2] * half[2], parameters->diffuse,
                values[uv[0]], values[uv[1]], normal[0], normal[1], normal[2], parameters->specular);
    }
  }
  const int32_t cull = BuilderCullMode(m_renderFlags, kCullNone);
  for (uint32_t face = 0; face < kFaces; ++face) {
    SetGroup(face, 4 * face, 4, 4 * face, 4, 2, kPrimitiveTriangleStrip, cull, static_cast<int32_t>(face));
  }
  Unlock(1);
  return RESULT_OK;
}

TResult C3DObjectPrivate::MakeAxes(AxesParameters* parameters) {
  if (Failed(BeginShape(1, 6, 6, false))) return RESULT_FAILED;
  SetIndicesSequential();
  const float l = parameters->length;
  const uint32_t colors[3] = {parameters->colorX, parameters->colorY, parameters->colorZ};
  // Each axis is its own line from the origin with one colour at both ends, so the origin is
  // stored three times.
  for (uint32_t axis = 0; axis < 3; ++axis) {
    const float end[3] = {axis == 0 ? l : 0.0f, axis == 1 ? l : 0.0f, axis == 2 ? l : 0.0f};
    SetVertex(2 * axis, 0.0f, 0.0f, 0.0f, colors[axis], 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    SetVertex(2 * axis + 1, end[0], end[1], end[2], colors[axis], 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  }
  return EndShape(6, 6, 3, kPrimitiveLineList, -1);
}

// Makes an open fan: the apex lies at z = -apexOffset and the rim at length - apexOffset, so they
// are always length apart along z. The meaning of spread depends on the segment count: an angle in
// radians for exactly 4, otherwise the ratio of rim diameter to length. With spread 1 and length
// 10 the rim radius is 5, while the four-sided form starts from tan(1) * 10, about 15.6.
TResult C3DObjectPrivate::MakeFrustum(FrustumParameters* parameters) {
  const uint32_t s = parameters->segments;
  const uint64_t count = uint64_t{s} + 2;
  if (Failed(BeginShape(1, count, count, false))) return RESULT_FAILED;
  SetIndicesSequential();
  const float d = parameters->apexOffset;
  const float length = parameters->length;
  const float baseZ = length - d;
  const uint32_t base = parameters->baseColor;
  SetVertex(0, 0.0f, 0.0f, -d, parameters->apexColor, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  if (s == 4) {
    // A viewing pyramid with the world's aspect, its corners at 3pi/4 + k pi/2.
    constexpr double kCornerAngles[5] = {2.356194496154785, 3.9269909858703613, 5.4977874755859375,
                                         7.0685834884643555, 8.63938045501709};
    // This branch reads the world's virtual size, so the mesh needs its world before a four-sided
    // frustum is built.
    const float h = std::tan(parameters->spread) * length;
    const float k = static_cast<float>(m_pWorld->virtualWidth) / static_cast<float>(m_pWorld->virtualHeight) * h;
    // The fifth corner is the first one a full turn later and closes the fan.
    for (uint32_t i = 1; i <= 5; ++i) {
      const double angle = kCornerAngles[i - 1];
      SetVertex(i, h * static_cast<float>(std::cos(angle)), k * static_cast<float>(std::sin(angle)), baseZ, base, 0.0f,
                0.0f, 0.0f, 0.0f, 0.0f, 0);
    }
  } else {
    const float r = parameters->spread * length * 0.5f;
    const float step = Step(2.0 * kPi / s);
    float angle = 0.0f;
    for (uint32_t i = 1; i <= s + 1; ++i) {
      angle += step;
      SetVertex(i, r * std::cos(angle + kHalfPi), r * std::sin(angle + kHalfPi), baseZ, base, 0.0f, 0.0f, 0.0f, 0.0f,
                0.0f, 0);
    }
  }
  return EndShape(s + 2, s + 2, s, kPrimitiveTriangleFan, -1);
}

TResult C3DObjectPrivate::MakeTube(TubeParameters* parameters) {
  parameters->marker = 1;
  const uint32_t s = std::max(parameters->segments, kSegmentsMin);
  parameters->segments = s;
  const uint64_t count = 2 * uint64_t{s};
  if (Failed(BeginShape(1, count, count, false))) return RESULT_FAILED;
  SetIndicesSequential();
  const float top = parameters->topDiameter;
  const float bottom = parameters->bottomDiameter;
  const float halfHeight = parameters->height / 2.0f;
  for (uint32_t i = 0; i < s; ++i) {
    // Segments counts columns, not sides: dividing by s - 1 puts the last column back on the
    // first, so s = 5 gives 0, 90, 180, 270 and 360 degrees and four sides. The angle is worked
    // out afresh for each column, not summed.
    const float a = static_cast<float>(i * 2.0 * kPi / (s - 1));
    const float sine = std::sin(a);
    const float cosine = std::cos(a);
    C3DVector3 upper(top * sine / 2.0f, halfHeight, top * cosine / 2.0f);
    C3DVector3 lower(bottom * sine / 2.0f, -halfHeight, bottom * cosine / 2.0f);
    if (parameters->axis == 2) {
      upper = C3DVector3(top * cosine / 2.0f, top * sine / 2.0f, halfHeight);
      lower = C3DVector3(bottom * cosine / 2.0f, bottom * sine / 2.0f, -halfHeight);
    }
    float upperU = 0.0f, lowerU = 0.0f, lowerV = 0.0f;
    // Mode 0 runs u from uScale down to 0 around the tube and v from 0 at the top to vValue at the
    // bottom. Mode 1 only sets u to 1 along the top; other modes leave all at 0.
    if (parameters->uvMode == 0) {
      upperU = parameters->uScale * (1.0f - Ratio(i, s - 1));
      lowerU = upperU;
      lowerV = parameters->vValue;
    } else if (parameters->uvMode == 1) {
      upperU = 1.0f;
    }
    // Upper and lower vertices alternate, as the strip needs. The fixed +y normal stays unless
    // Unlock computes normals.
    SetVertex(2 * i, upper.x, upper.y, upper.z, parameters->diffuse, upperU, 0.0f, 0.0f, 1.0f, 0.0f,
              parameters->specular);
    SetVertex(2 * i + 1, lower.x, lower.y, lower.z, parameters->diffuse, lowerU, lowerV, 0.0f, 1.0f, 0.0f,
              parameters->specular);
  }
  return EndShape(2 * s, 2 * s, 2 * s - 2, kPrimitiveTriangleStrip, BuilderCullMode(m_renderFlags, kCullNone));
}

TResult C3DObjectPrivate::MakeBowl(BowlParameters* parameters) {
  const uint32_t n = parameters->segments;
  const uint32_t h = std::max(parameters->rings, 1u);
  parameters->rings = h;
  const uint64_t vertices = (uint64_t{h} + 1) * n + 1;
  // The inner fan has n triangles and each further ring adds 2 * n, which makes n * (2 * h - 1).
  const uint64_t indices = 3 * uint64_t{n} * (2 * uint64_t{h} - 1);
  if (Failed(BeginShape(1, vertices, indices, false))) return RESULT_FAILED;
  const int32_t axis = parameters->axis;
  const C3DVector3 normal = AxisNormal(axis);
  const float radius = parameters->radius;
  const uint32_t diffuse = parameters->diffuse;
  const uint32_t specular = parameters->specular;
  auto put = [&](uint32_t vertex, const C3DVector3& p, float u, float v) {
    SetVertex(vertex, p.x, p.y, p.z, diffuse, u, v, normal.x, normal.y, normal.z, specular);
  };
  auto ringVertex = [&](uint32_t vertex, float r, float angle, float z, bool flat) {
    // The halving makes the radius parameter act as a diameter: a ring with r = 4 lies 2 from the
    // centre.
    const float sine = r * std::sin(angle) / 2.0f;
    const float cosine = r * std::cos(angle) / 2.0f;
    C3DVector3 p(sine, cosine, z);
    if (axis == 1) p = flat ? C3DVector3(0.0f, cosine, sine) : C3DVector3(0.0f, cosine, z);
    if (axis == 2) p = flat ? C3DVector3(sine, 0.0f, cosine) : C3DVector3(sine, 0.0f, z);
    const float reach = r / radius;
    put(vertex, p, 0.5f + 0.5f * reach * std::cos(angle - kHalfPi), 0.5f + 0.5f * reach * std::sin(angle - kHalfPi));
  };

  put(0, C3DVector3(0.0f, 0.0f, 0.0f), 0.5f, 0.5f);
  const float step = Step(2.0 * kPi / n);
  float r = radius / static_cast<float>(h);
  float angle = 0.0f;
  for (uint32_t k = 1; k <= n; ++k) {
    angle += step;
    ringVertex(k, r, angle, 0.0f, true);
  }
  // With n at 0 the counts no longer depend on h, so BeginShape doesn't limit it; the test on n
  // keeps a huge h from driving this loop.
  for (uint32_t j = 2; j <= h && n > 0; ++j) {
    // Each ring covers the share factor of the distance still left to the full radius. With radius
    // 12, 3 rings and factor 0.5, r goes 4, 8, 10 and z goes 0, height / 2, height * 3 / 4.
    r = r + (radius - r) * parameters->factor;
    const float z = parameters->height - parameters->height * std::pow(parameters->factor, static_cast<float>(j - 1));
    angle = 0.0f;
    for (uint32_t k = 0; k < n; ++k) {
      angle += step;
      ringVertex((j - 1) * n + k + 1, r, angle, z, false);
    }
  }
  // The last ring's worth of vertices is counted but lies on no ring.
  for (uint32_t vertex = h * n + 1; vertex < vertices; ++vertex) put(vertex, C3DVector3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f);

  if (n > 0) {
    TriangleWriter triangles(this);
    for (uint32_t k = 1; k < n; ++k) triangles.Add(0, k, k + 1);
    triangles.Add(0, n, 1);
    // Ring 1 starts at vertex 1, after the centre; with n = 4, ring 2 starts at 5.
    auto at = [n](uint32_t ring, uint32_t k) { return (ring - 1) * n + k + 1; };
    for (uint32_t j = 2; j <= h; ++j) {
      for (uint32_t k = 0; k < n; ++k) {
        // Rings have no repeated seam vertex, so the last column wraps to the first by index.
        const uint32_t next = (k + 1) % n;
        triangles.Add(at(j - 1, k), at(j, k), at(j, next));
        triangles.Add(at(j - 1, next), at(j - 1, k), at(j, next));
      }
    }
  }
  return EndShape(static_cast<uint32_t>(vertices), static_cast<uint32_t>(indices), n * (2 * h - 1),
                  kPrimitiveTriangleList, BuilderCullMode(m_renderFlags, kCullNone));
}
