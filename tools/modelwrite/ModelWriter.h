#pragma once
// Writes .3dx models (version 32) and ".ani.3dx" animation lists from plain descriptions, for the
// modelwrite command, the tests, the benchmarks, the fuzz seeds and the sample data. Models are
// built in a C3DObjectRaw and written by its own writer, so they pass the engine's model checks;
// modifiers are made by the engine's modifier classes from keys in memory, with step tables built
// by C3DObjectModifier::BuildSteps, as SetKeys builds them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class C3DObjectModifier;
class C3DObjectRaw;
struct CWorldData;

namespace modelwrite {

struct VertexContent {
  float x = 0, y = 0, z = 0;
  uint32_t diffuse = 0xFFFFFFFF;
  float u = 0, v = 0;
  float nx = 0, ny = 0, nz = 0;
  uint32_t specular = 0xFF000000;
};

// One key: its duration and its values. Scale and alpha take 1 value, position and rotation 3,
// colour 1 (the ARGB word in color), the vertex kinds 9 or 6 per triangle (x, y, z or u, v of each
// corner).
struct KeyContent {
  float duration = 1.0f;
  std::vector<float> values;
  uint32_t color = 0;
};

struct ModifierContent {
  int32_t kind = 0;  // 0 to 6, as CreateModifier takes them
  float stepLength = 1.0f;
  int32_t group = 0;  // the draw group the vertex kinds animate
  std::vector<KeyContent> keys;
};

struct GroupContent {
  int32_t kind = 1;  // triangle list
  int32_t cull = 0;
  std::string name;
  std::string texture;
  uint32_t textureFlags = 0;
  uint32_t textureKey = 0;
  std::optional<std::vector<float>> material;  // 17 words; the default material when absent
  uint32_t extras[3] = {0, 0, 0};
  std::vector<VertexContent> vertices;
  // Relative to the group's first vertex; 0, 1, 2, ... for each vertex when empty.
  std::vector<uint32_t> indices;
  std::vector<ModifierContent> modifiers;  // at most one of each kind
};

struct ModelContent {
  uint32_t flags = 0;  // content flags (RawModelData.h)
  bool indices16 = false;
  std::vector<GroupContent> groups;
};

// Each element holds up to seven modifiers, at most one of each kind.
struct AnimationListContent {
  std::vector<std::vector<ModifierContent>> elements;
};

// A modifier of the content's kind with its keys, or null with the reason.
C3DObjectModifier* MakeModifier(CWorldData* world, const ModifierContent& content, std::string* error);

// Fills raw with the model: groups one after the other, their modifiers in raw's table. False,
// with the reason, for a content the format cannot hold or the model checks refuse.
bool BuildModel(CWorldData* world, const ModelContent& content, C3DObjectRaw* raw, std::string* error);

// The bytes of the model's .3dx file, or of the list's ".ani.3dx" file.
bool ModelBytes(const ModelContent& content, std::string* bytes, std::string* error);
bool AnimationListBytes(const AnimationListContent& content, std::string* bytes, std::string* error);

// The same, written to a file.
bool WriteFile(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace modelwrite
