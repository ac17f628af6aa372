#pragma once
// The world the mesh tests run in: the recording renderer as the world's renderer, the math
// object, and helpers that build meshes and check their Lock brackets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObjectPrivate.h"
#include "Tarnel3D/3DTypes.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/RecordingObject.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TestWorld.h"

namespace test {

// One group of a hand-built mesh: its indices (relative to base) and how it is drawn.
struct GroupSpec {
  std::vector<uint32_t> indices;
  int32_t kind = kPrimitiveTriangleList;
  uint32_t baseVertex = 0;
  uint32_t vertexCount = 0;  // 0: every vertex from the base on
  int32_t id = -1;
  uint32_t primitives = UINT32_MAX;  // UINT32_MAX: from the index count
};

class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScript();
    world.m_p3DEngine = renderer;
    Data().math = &math;
    Data().pointSizeMin = 0.0f;
    Data().pointSizeMax = 100.0f;
  }
  void TearDown() override {
    renderer->Release();
    delete renderer;
    world.m_p3DEngine = nullptr;
    ResetScript();
  }

  CWorldData& Data() { return *world.GetWorldData(); }

  RecordingObject* NewMesh(uint32_t kindFlags = kObjectLayoutNormal, uint32_t renderFlags = 0) {
    auto* mesh = static_cast<RecordingObject*>(renderer->CreateObject(kindFlags, renderFlags));
    EXPECT_NE(mesh, nullptr);
    return mesh;
  }

  // A mesh of the given positions (UV = (x, y), colour = vertex number) and groups, its indices
  // one group after another.
  RecordingObject* BuildMesh(const std::vector<C3DVector3>& positions, const std::vector<GroupSpec>& groups,
                             uint32_t kindFlags = kObjectLayoutNormal, uint32_t renderFlags = 0) {
    RecordingObject* mesh = NewMesh(kindFlags, renderFlags);
    uint32_t indices = 0;
    for (const GroupSpec& group : groups) indices += static_cast<uint32_t>(group.indices.size());
    EXPECT_EQ(mesh->Create(static_cast<uint32_t>(groups.size()), static_cast<uint32_t>(positions.size()), indices),
              RESULT_OK);
    mesh->Lock();
    for (uint32_t v = 0; v < positions.size(); ++v) {
      const C3DVector3& p = positions[v];
      mesh->SetVertex(v, p.x, p.y, p.z, v, p.x, p.y, 0.0f, 0.0f, 0.0f, 0);
    }
    uint32_t first = 0;
    for (uint32_t g = 0; g < groups.size(); ++g) {
      const GroupSpec& group = groups[g];
      const auto count = static_cast<uint32_t>(group.indices.size());
      for (uint32_t i = 0; i < count; ++i) mesh->SetIndex(first + i, group.indices[i]);
      const uint32_t vertexCount =
          group.vertexCount != 0 ? group.vertexCount : static_cast<uint32_t>(positions.size()) - group.baseVertex;
      const uint32_t primitives =
          group.primitives != UINT32_MAX ? group.primitives : PrimitiveCountFromIndices(group.kind, count);
      mesh->SetGroup(g, group.baseVertex, vertexCount, first, count, primitives, group.kind, kCullNone, group.id);
      first += count;
    }
    mesh->Unlock(0);
    return mesh;
  }

  static C3DVector3 Position(C3DObject* mesh, uint32_t vertex) {
    C3DVector3 p;
    mesh->Lock();
    mesh->GetVertexPosition(&p, vertex);
    mesh->Unlock(0);
    return p;
  }
  static C3DVector3 Normal(C3DObject* mesh, uint32_t vertex) {
    C3DVector3 n;
    mesh->Lock();
    mesh->GetVertexNormal(&n, vertex);
    mesh->Unlock(0);
    return n;
  }
  static std::vector<uint32_t> Indices(C3DObject* mesh, uint32_t count) {
    std::vector<uint32_t> out;
    mesh->Lock();
    for (uint32_t i = 0; i < count; ++i) out.push_back(mesh->GetIndex(i));
    mesh->Unlock(0);
    return out;
  }
  static DrawGroup Group(C3DObject* mesh, uint32_t group) {
    DrawGroup record{};
    mesh->GetGroup(group, &record);
    return record;
  }

  // Every Lock met its Unlock, none nested, and no vertex was touched outside a bracket.
  static void ExpectBalanced(const RecordingObject* mesh) {
    EXPECT_EQ(mesh->LockDepth(), 0);
    EXPECT_LE(mesh->DeepestLock(), 1);
    EXPECT_EQ(mesh->UnbalancedUnlocks(), 0);
    EXPECT_EQ(mesh->UnlockedAccesses(), 0);
  }

  TestWorld world;
  C3DMath math;
  RecordingRenderer* renderer = new RecordingRenderer(world.GetWorldData());
};

inline float Length(const C3DVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The calls of the log that begin with prefix.
inline std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& call : Script().calls) {
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  }
  return out;
}

}  // namespace test
