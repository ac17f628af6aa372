#pragma once
// Little-endian bytes of .3dx files and modifier records, put together field by field for the
// reader tests, independently of the engine's writer: every version's layout is spelled out here
// once more, so no reader is checked only against the code that writes its files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

class ModelBytes {
 public:
  ModelBytes& U32(uint32_t value);
  ModelBytes& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
  ModelBytes& U16(uint16_t value);
  ModelBytes& F32(float value);
  ModelBytes& Raw(const std::string& bytes);
  ModelBytes& Zeros(size_t count);
  // text, then zeros up to fieldBytes.
  ModelBytes& Field(const std::string& text, size_t fieldBytes);
  // A length word, then the bytes.
  ModelBytes& Counted(const std::string& text);

  const std::string& str() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// One group of a fixture, with every field any version carries.
struct FixtureGroup {
  int32_t id = 0;
  int32_t materialId = 0;
  uint32_t baseVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t primitiveCount = 0;
  int32_t kind = 1;
  int32_t cull = 0;
  std::array<uint32_t, 3> extras{};
  std::string name;
  std::string texture;
  uint32_t textureFlags = 0;
  uint32_t textureKey = 0;
  // diffuse, ambient, specular, emissive (r, g, b, a each), power
  std::array<float, 17> material{};
};

struct FixtureVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  uint32_t diffuse = 0;
  uint32_t specular = 0;
  float u = 0, v = 0;
};

struct FixtureModel {
  uint32_t flags = 0;
  std::vector<FixtureGroup> groups;
  std::vector<FixtureVertex> vertices;
  std::vector<uint32_t> indices;
  uint32_t indexSizeCode = 2;
  // Version 32 with the modifier flag: the bytes of the block (marker word and what follows).
  std::string modifierBlock;
};

// The header and the body of each version, as the format lays them out.
std::string Version32Bytes(const FixtureModel& model);
std::string Version16Bytes(const FixtureModel& model);
std::string Version8Bytes(const FixtureModel& model);
// Vertices and indices group by group, taken from the model's arrays at each group's ranges
// (zeros where a range reaches past them).
std::string Version4Bytes(const FixtureModel& model);
// Version 2 reads the vertices and indices of each group in order: the groups' ranges must run
// one after the other. The material words read are diffuse, ambient and specular red, green and
// blue.
std::string Version2Bytes(const FixtureModel& model);

// A modifier record: key count, version, group, step length, step count, the steps, then keyData.
std::string ModifierRecordBytes(uint32_t keyCount, uint32_t version, int32_t group, float stepLength,
                                const std::vector<std::pair<uint32_t, float>>& steps, const std::string& keyData);

// A material with recognisable words: word i is base + i.
std::array<float, 17> CountingMaterial(float base);

// Two groups laid out one after the other (3 vertices and a triangle; 4 vertices and two), every
// field set to a value of its own, drawn in the order 1, 0.
FixtureModel SampleModel(uint32_t flags);

}  // namespace test
