/*
 * Pins how index counts map to primitive counts and back for each primitive kind, and which index
 * positions a walk over a group's triangles reads. Walk runs ForEachGroupTriangle with a reader
 * that returns a value derived from the position, so an expected triple shows both the order and
 * the source of its corners. The same helper can log the positions read, which lets the bounds
 * test catch a stray read that yields no triangle.
 */
#include "Tarnel3D/DrawGroup.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Tarnel3D/GroupTriangles.h"

namespace {

struct CountCase {
  int32_t kind;
  uint32_t indices;
  uint32_t primitives;
};

TEST(DrawGroupTest, PrimitiveCountsFollowTheKindTable) {
  // A strip of 6 indices makes 6 - 2 = 4 triangles and a list of 7 makes 7 / 3 = 2 with one index
  // left over. Kinds 6 and -1 lie outside the table and give 0 whatever the count.
  const CountCase cases[] = {
      {kPrimitiveTriangleStrip, 2, 0}, {kPrimitiveTriangleStrip, 3, 1}, {kPrimitiveTriangleStrip, 6, 4},
      {kPrimitiveTriangleList, 2, 0},  {kPrimitiveTriangleList, 7, 2},  {kPrimitiveTriangleList, 9, 3},
      {kPrimitiveTriangleFan, 0, 0},   {kPrimitiveTriangleFan, 5, 3},   {kPrimitiveLineList, 5, 2},
      {kPrimitiveLineStrip, 1, 0},     {kPrimitiveLineStrip, 4, 3},     {kPrimitivePointList, 4, 4},
      {6, 9, 0},                       {-1, 9, 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.indices << " indices");
    EXPECT_EQ(PrimitiveCountFromIndices(c.kind, c.indices), c.primitives);
  }
}

TEST(DrawGroupTest, IndicesForPrimitivesInvertTheTableAndDoNotWrap) {
  EXPECT_EQ(IndicesForPrimitives(kPrimitiveTriangleStrip, 4), 6u);
  EXPECT_EQ(IndicesForPrimitives(kPrimitiveTriangleList, 2), 6u);
  EXPECT_EQ(IndicesForPrimitives(kPrimitiveTriangleFan, 3), 5u);
  EXPECT_EQ(IndicesForPrimitives(kPrimitiveLineList, 2), 4u);
  EXPECT_EQ(IndicesForPrimitives(kPrimitiveLineStrip, 3), 4u);
  EXPECT_EQ(IndicesForPrimitives(kPrimitivePointList, 4), 4u);
  // Both results exceed 32 bits: 0xFFFFFFFF + 2 is 0x100000001, which would wrap to 1 in a
  // uint32_t.
  EXPECT_EQ(IndicesForPrimitives(kPrimitiveTriangleList, 0xFFFFFFFF), 3ull * 0xFFFFFFFF);
  EXPECT_EQ(IndicesForPrimitives(kPrimitiveTriangleStrip, 0xFFFFFFFF), 0x100000001ull);
  // No primitives need no indices, not the two extra that a strip otherwise adds.
  EXPECT_EQ(IndicesForPrimitives(kPrimitiveTriangleStrip, 0), 0u);
  EXPECT_EQ(IndicesForPrimitives(9, 5), 0u);
}

using Triangle = std::array<uint32_t, 3>;

// Index value at position p is p + 100, so a triple names the positions it read.
std::vector<Triangle> Walk(const DrawGroup& group, uint32_t indexCount, std::vector<uint32_t>* read = nullptr) {
  std::vector<Triangle> out;
  ForEachGroupTriangle(
      group, indexCount,
      [&](uint32_t p) {
        if (read != nullptr) read->push_back(p);
        return p + 100;
      },
      [&](uint32_t a, uint32_t b, uint32_t c) {
        out.push_back({a, b, c});
        return true;
      });
  return out;
}

DrawGroup Group(int32_t kind, uint32_t first, uint32_t count, uint32_t primitives) {
  DrawGroup group{};
  group.primitiveKind = kind;
  group.firstIndex = first;
  group.indexCount = count;
  group.primitiveCount = primitives;
  return group;
}

TEST(GroupTrianglesTest, StripsAlternateTheirWindingAndFansTurnAboutTheirFirstIndex) {
  // Each odd triangle swaps its first two corners, so positions 1, 2, 3 come out as 102, 101, 103
  // and the facing stays the same along the strip.
  EXPECT_EQ(Walk(Group(kPrimitiveTriangleStrip, 0, 6, 4), 6),
            (std::vector<Triangle>{{100, 101, 102}, {102, 101, 103}, {102, 103, 104}, {104, 103, 105}}));
  EXPECT_EQ(Walk(Group(kPrimitiveTriangleFan, 10, 5, 3), 15),
            (std::vector<Triangle>{{110, 111, 112}, {110, 112, 113}, {110, 113, 114}}));
  EXPECT_EQ(Walk(Group(kPrimitiveTriangleList, 3, 6, 2), 9), (std::vector<Triangle>{{103, 104, 105}, {106, 107, 108}}));
  EXPECT_TRUE(Walk(Group(kPrimitiveLineList, 0, 6, 3), 6).empty());
  EXPECT_TRUE(Walk(Group(kPrimitivePointList, 0, 6, 6), 6).empty());
}

TEST(GroupTrianglesTest, NoPositionIsReadPastTheGroupOrTheIndexObject) {
  struct Case {
    const char* name;
    DrawGroup group;
    uint32_t indexCount;
    size_t triangles;
    uint32_t end;  // first position that must not be read
  };
  // The smaller of group and index object sets the limit. The fan starts at 4 in an object of 7,
  // so 3 of its 10 indices exist and make one triangle. In the last row 0xFFFFFFFE + 6 wraps to 4
  // in 32 bits, while only one position is really left, too few for a triangle.
  const Case cases[] = {
      {"list of 7 indices", Group(kPrimitiveTriangleList, 0, 7, 2), 20, 2, 7},
      {"list past the index object", Group(kPrimitiveTriangleList, 0, 12, 4), 8, 2, 8},
      {"strip claiming more primitives than its indices make", Group(kPrimitiveTriangleStrip, 2, 5, 10), 20, 3, 7},
      {"fan of one index", Group(kPrimitiveTriangleFan, 4, 1, 0), 20, 0, 5},
      {"fan past the index object", Group(kPrimitiveTriangleFan, 4, 10, 8), 7, 1, 7},
      {"group wrapping the 32-bit range", Group(kPrimitiveTriangleList, 0xFFFFFFFE, 6, 2), 0xFFFFFFFF, 0, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> read;
    EXPECT_EQ(Walk(c.group, c.indexCount, &read).size(), c.triangles);
    for (uint32_t p : read) {
      // The lower bound catches a wrapped position, such as 0, which would pass the check against
      // the end.
      EXPECT_GE(p, c.group.firstIndex);
      EXPECT_LT(p, c.end);
    }
  }
}

TEST(GroupTrianglesTest, TheVisitorStopsTheWalk) {
  int visited = 0;
  // The visitor answers true for the first triangle and false for the second, so the third is not
  // delivered.
  ForEachGroupTriangle(Group(kPrimitiveTriangleList, 0, 9, 3), 9, [](uint32_t p) { return p; },
                       [&](uint32_t, uint32_t, uint32_t) { return ++visited < 2; });
  EXPECT_EQ(visited, 2);
}

}  // namespace
