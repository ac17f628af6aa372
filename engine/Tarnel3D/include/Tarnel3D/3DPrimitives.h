#pragma once
// The parameter records of C3DObjectPrivate::MakePrimitive, one per shape type. Colours are ARGB
// words; a builder that clamps a count writes it back into the record.
#include <cstdint>

constexpr uint32_t kShapeSphere = 1;
constexpr uint32_t kShapeHalfSphere = 2;
constexpr uint32_t kShapeDisc = 3;
constexpr uint32_t kShapePlane = 4;
constexpr uint32_t kShapeBox = 5;
constexpr uint32_t kShapeAxes = 6;
constexpr uint32_t kShapeFrustum = 7;
constexpr uint32_t kShapeTerrain = 8;
constexpr uint32_t kShapeTube = 9;
constexpr uint32_t kShapeBowl = 10;

// Sphere and half sphere; segments 3 to 255.
struct SphereParameters {
  float radius;
  uint32_t segments;
  uint32_t diffuse;
  uint32_t specular;
};

// Disc, or cone with a height; axis 0, 1 or 2; UV modes 0 and 1 map the disc, others give (0, 0).
struct DiscParameters {
  float diameter;
  uint32_t segments;  // at least 3
  float height;
  int32_t axis;
  int32_t uvMode;
  uint32_t diffuse;
  uint32_t specular;
  float uScale;
  float vScale;
};

struct PlaneParameters {
  float width;
  float height;
  uint32_t columns;
  uint32_t rows;
  int32_t axis;
  uint32_t diffuse;
  uint32_t specular;
  float uScale;
  float vScale;
};

// Mode 0 and 1: seen from outside, with two UV arrangements; mode 2: seen from inside.
struct BoxParameters {
  float halfX;
  float halfY;
  float halfZ;
  int32_t mode;
  uint32_t diffuse;
  uint32_t specular;
  float uvA;
  float uvB;
};

struct AxesParameters {
  float length;
  uint32_t colorX;
  uint32_t colorY;
  uint32_t colorZ;
};

// Four segments make a viewing pyramid of the world's aspect, any other count a cone.
struct FrustumParameters {
  uint32_t segments;
  float apexOffset;
  float length;
  float spread;
  uint32_t apexColor;
  uint32_t baseColor;
};

struct TerrainParameters {
  float size;
  int32_t divisions;
  float lowHeight;
  float highHeight;
  int32_t wrap;
  uint32_t unused[2];
  float uScale;
  float vScale;
};

// An open tube; UV mode 0 wraps the texture around, 1 stretches it.
struct TubeParameters {
  float topDiameter;
  float bottomDiameter;
  float height;
  uint32_t marker;  // the tube sets it to 1
  uint32_t segments;  // at least 3
  uint32_t axis;
  int32_t uvMode;
  uint32_t diffuse;
  uint32_t specular;
  float uScale;
  float vValue;
};

struct BowlParameters {
  float radius;
  uint32_t segments;
  float height;
  float factor;  // how far each ring moves towards the rim and up
  uint32_t rings;  // at least 1
  int32_t axis;
  uint32_t diffuse;
  uint32_t specular;
};
