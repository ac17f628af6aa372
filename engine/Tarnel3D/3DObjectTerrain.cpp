// The random terrain: heights drawn from the world's generator, smoothed twice over a wrapping
// grid, built as a raw model and loaded; its border normals are then matched across the edges.
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObjectPrivate.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

constexpr float kRandomScale = 2.3283064e-10f;  // 2^-32
// A scaled draw below this starts the vertex at height 0, any other at kHighStep; evenly spread
// draws put about 55 in 100 low.
constexpr float kLowChance = 0.55f;
constexpr float kHighStep = 100.0f;

// The terrain's grid of n x n vertices; vertex (x, z) is number x + n z.
class TerrainGrid {
 public:
  TerrainGrid(C3DVector3* positions, uint32_t divisions) : m_p(positions), m_d(divisions), m_n(divisions + 1) {}

  uint32_t Number(uint32_t x, uint32_t z) const { return x + m_n * z; }
  float& Height(uint32_t x, uint32_t z) { return m_p[Number(x, z)].y; }
  // An index below 0 wraps to index + n, one above d to index - n.
  uint32_t Wrap(int64_t i) const {
    // With d = 4 and n = 5, -1 becomes 4 and 5 becomes 0. The signed 64-bit index keeps -1
    // negative. One step past either edge is the most this handles.
    if (i < 0) return static_cast<uint32_t>(i + m_n);
    if (i > m_d) return static_cast<uint32_t>(i - m_n);
    return static_cast<uint32_t>(i);
  }

  // Works in place, so a vertex sums neighbours that this pass has already changed, and the loop
  // order is part of the result. Nine heights times 0.1 also shrink the field: on a large grid at
  // 100 throughout, the first vertex becomes 90 and the next, which already sees that 90, becomes
  // 89.
  void Smooth() {
    for (uint32_t x = 0; x <= m_d; ++x) {
      for (uint32_t z = 0; z <= m_d; ++z) {
        float sum = 0.0f;
        for (int i = -1; i <= 1; ++i) {
          for (int j = -1; j <= 1; ++j) sum += Height(Wrap(int64_t{x} + i), Wrap(int64_t{z} + j));
        }
        const float value = 0.1f * sum;
        Height(x, z) = value;
        // Opposite borders are the same line of a tiling terrain. The value found last, on the far
        // side, replaces the near one, so both end up at equal height.
        if (x == m_d) Height(0, z) = value;
        if (z == m_d) Height(x, 0) = value;
        // The four corners are one point of the tiling and all take the last value.
        if (x == m_d && z == m_d) {
          Height(0, 0) = value;
          Height(m_d, 0) = value;
          Height(0, m_d) = value;
        }
      }
    }
  }

 private:
  C3DVector3* m_p;
  uint32_t m_d;
  uint32_t m_n;
};

}  // namespace

// Needs at least one division. The heights come from the world's shared generator, which moves on
// by one draw per vertex, so the same generator state and parameters give the same terrain.
TResult C3DObjectPrivate::MakeTerrain(TerrainParameters* parameters) {
  if (parameters->divisions < 1) return RESULT_FAILED;
  const auto d = static_cast<uint32_t>(parameters->divisions);
  const uint64_t n = uint64_t{d} + 1;
  const uint64_t vertices = n * n;
  const uint64_t indices = 6 * uint64_t{d} * d;
  // The counts are formed in 64 bits and must fit the 32-bit model fields. The index count is the
  // tighter limit: 26754 divisions pass, 26755 need 4294980150 indices and fail.
  if (vertices > UINT32_MAX || indices > UINT32_MAX) return RESULT_FAILED;
  C3DObjectRaw* raw = new C3DObjectRaw(m_pWorld);
  if (raw == nullptr) return RESULT_FAILED;
  if (Failed(raw->Allocate(1, static_cast<uint32_t>(vertices), static_cast<uint32_t>(indices)))) {
    raw->Free();
    delete raw;
    return RESULT_FAILED;
  }
  RawModelData* model = raw->GetData();
  TerrainGrid grid(model->positions, d);
  // The terrain is centred on the origin: size 100 with 4 divisions gives cells of 25 and
  // coordinates from -50 to 50.
  const float cell = parameters->size / static_cast<float>(d);
  const float half = static_cast<float>(d) * cell * 0.5f;
  for (uint32_t x = 0; x <= d; ++x) {
    for (uint32_t z = 0; z <= d; ++z) {
      const uint32_t v = grid.Number(x, z);
      // The draws are handed out with z running fastest, so swapping the two loops would give
      // another terrain from the same generator state.
      const bool low = static_cast<float>(NextRandom(&m_pWorld->random)) * kRandomScale < kLowChance;
      model->positions[v] = C3DVector3(static_cast<float>(x) * cell - half, low ? 0.0f : kHighStep,
                                       static_cast<float>(z) * cell - half);
      const float across = x == 0 ? 0.0f : static_cast<float>(x) / static_cast<float>(d);
      const float along = z == 0 ? 1.0f : 1.0f - static_cast<float>(z) / static_cast<float>(d);
      model->texCoords[v] = C3DVector2{across * parameters->uScale, along * parameters->vScale};
      model->diffuse[v] = 0xFFFFFFFF;
      model->specular[v] = 0xFFFFFFFF;
    }
  }
  grid.Smooth();
  grid.Smooth();
  const float low = parameters->lowHeight;
  const float high = parameters->highHeight;
  for (uint32_t v = 0; v < vertices; ++v) {
    // The scale is inverted: a smoothed 0 gives highHeight, 25 the midpoint and 50 lowHeight. Two
    // passes leave at most 81, so with heights 0 and 10 the lowest possible result is -6.2.
    model->positions[v].y = low + (high - low) * (1.0f - 0.02f * model->positions[v].y);
  }
  uint32_t* index = model->indices;
  for (uint32_t c = 0; c < d; ++c) {
    for (uint32_t k = 0; k < d; ++k) {
      // Two triangles share the cell's diagonal and wind the same way. With d = 1 the indices are
      // 2, 1, 0 and 3, 1, 2.
      const uint32_t triangles[6] = {grid.Number(c, k + 1),     grid.Number(c + 1, k), grid.Number(c, k),
                                     grid.Number(c + 1, k + 1), grid.Number(c + 1, k), grid.Number(c, k + 1)};
      for (uint32_t value : triangles) *index++ = value;
    }
  }
  // Done after the rescaling, so the border lies at height 0 itself, whatever lowHeight is.
  if (parameters->wrap == 0) {
    for (uint32_t i = 0; i <= d; ++i) {
      grid.Height(i, 0) = 0.0f;
      grid.Height(i, d) = 0.0f;
      grid.Height(0, i) = 0.0f;
      grid.Height(d, i) = 0.0f;
    }
  }
  model->groups[0] = DrawGroup{0,
                               0,
                               0,
                               static_cast<uint32_t>(vertices),
                               0,
                               static_cast<uint32_t>(indices),
                               2 * d * d,
                               kPrimitiveTriangleList,
                               kCullCounterClockwise};
  const TResult loaded = LoadFromRaw(raw, nullptr, nullptr, nullptr);
  // The raw model goes whether or not the load succeeded; from here on the work is on this
  // object's own vertices.
  raw->Free();
  delete raw;
  if (Failed(loaded)) return RESULT_FAILED;

  // The edges are one seam when the terrain tiles: both sides take their averaged normal.
  Lock();
  ComputeNormals();
  C3DMath* math = m_pWorld->math;
  // Takes the direction halfway between two normals: (0, 1, 0) and (0.6, 0.8, 0) average to (0.3,
  // 0.9, 0), which normalizes to about (0.316, 0.949, 0).
  auto average = [&](uint32_t a, uint32_t b) {
    C3DVector3 first, second;
    GetVertexNormal(&first, a);
    GetVertexNormal(&second, b);
    C3DVector3 mean((first.x + second.x) * 0.5f, (first.y + second.y) * 0.5f, (first.z + second.z) * 0.5f);
    math->Vec3Normalize(&mean, &mean);
    SetVertexNormal(a, mean.x, mean.y, mean.z);
    SetVertexNormal(b, mean.x, mean.y, mean.z);
  };
  // Only Number may be used on the grid now, since it is plain arithmetic; Height would reach into
  // the freed raw model.
  for (uint32_t x = 0; x <= d; ++x) average(grid.Number(x, 0), grid.Number(x, d));
  for (uint32_t z = 0; z <= d; ++z) average(grid.Number(0, z), grid.Number(d, z));
  // Each corner lies on two seams, and the pairwise averages do not make all four agree. This has
  // to follow the edge loops, which would overwrite it. The sum needs no division by 4 because
  // normalizing removes its length.
  const uint32_t corners[4] = {grid.Number(0, 0), grid.Number(0, d), grid.Number(d, 0), grid.Number(d, d)};
  C3DVector3 sum(0.0f, 0.0f, 0.0f);
  for (uint32_t corner : corners) {
    C3DVector3 normal;
    GetVertexNormal(&normal, corner);
    sum = C3DVector3(sum.x + normal.x, sum.y + normal.y, sum.z + normal.z);
  }
  math->Vec3Normalize(&sum, &sum);
  for (uint32_t corner : corners) SetVertexNormal(corner, sum.x, sum.y, sum.z);
  Unlock(0);
  return RESULT_OK;
}
