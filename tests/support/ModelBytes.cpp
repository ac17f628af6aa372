/*
 * Builds model files in five layouts from one FixtureModel. ModelBytes appends little-endian
 * fields and returns itself, so a record reads as a chain in file order; the helpers below write
 * the parts that versions share, and each VersionNBytes function puts them in its own order.
 * Nothing checks that counts, ranges and flags agree, so a test can also build inconsistent files
 * by changing the model.
 */
#include "support/ModelBytes.h"

#include <bit>

namespace test {

ModelBytes& ModelBytes::U32(uint32_t value) {
  // Shifting puts the lowest byte first whatever the byte order of the host: 0x11223344 becomes 44
  // 33 22 11.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return *this;
}

ModelBytes& ModelBytes::U16(uint16_t value) {
  bytes_.push_back(static_cast<char>(value & 0xFF));
  bytes_.push_back(static_cast<char>(value >> 8));
  return *this;
}

// The bit pattern is written, not a converted number: 1.0f is 0x3F800000 and gives 00 00 80 3F.
ModelBytes& ModelBytes::F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }

ModelBytes& ModelBytes::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

ModelBytes& ModelBytes::Zeros(size_t count) {
  bytes_.append(count, '\0');
  return *this;
}

ModelBytes& ModelBytes::Field(const std::string& text, size_t fieldBytes) {
  // Longer text is cut at fieldBytes and then has no zero at its end; "wood.png" in a field of 128
  // is 8 bytes and 120 zeros.
  bytes_ += text.substr(0, fieldBytes);
  if (text.size() < fieldBytes) Zeros(fieldBytes - text.size());
  return *this;
}

ModelBytes& ModelBytes::Counted(const std::string& text) {
  // The length counts bytes and no terminator follows: "hull" is 04 00 00 00 and then four
  // letters.
  U32(static_cast<uint32_t>(text.size()));
  return Raw(text);
}

namespace {

// Bits of the model's flags word, each deciding whether its field is written. A version without
// such a field ignores the bit, though the header still carries it.
constexpr uint32_t kPositions = 0x10000;
constexpr uint32_t kNormals = 0x20000;
constexpr uint32_t kDiffuse = 0x40000;
constexpr uint32_t kSpecular = 0x80000;
constexpr uint32_t kTexCoords = 0x100000;
constexpr uint32_t kMaterials = 0x400000;
constexpr uint32_t kExtras = 0x800000;
constexpr uint32_t kGroupNames = 0x1000000;
constexpr uint32_t kModifiers = 0x2000000;
constexpr uint32_t kTextureNames = 0x4000000;
constexpr uint32_t kTextureFlags = 0x8000000;
constexpr uint32_t kTextureKeys = 0x10000000;

bool Has(const FixtureModel& model, uint32_t flag) { return (model.flags & flag) != 0; }

void Header(ModelBytes& out, const FixtureModel& model, uint32_t version) {
  // Five words, 20 bytes. The counts come from the arrays, not from the sum of the groups' ranges.
  out.U32(static_cast<uint32_t>(model.groups.size()))
      .U32(static_cast<uint32_t>(model.vertices.size()))
      .U32(static_cast<uint32_t>(model.indices.size()))
      .U32(version)
      .U32(model.flags);
}

// id, [material id], base vertex, vertex count, first index, index count, primitives, kind, cull
void Record(ModelBytes& out, const FixtureGroup& group, bool withMaterialId) {
  out.I32(group.id);
  // The record is 36 bytes with the material id and 32 without it.
  if (withMaterialId) out.I32(group.materialId);
  out.U32(group.baseVertex)
      .U32(group.vertexCount)
      .U32(group.firstIndex)
      .U32(group.indexCount)
      .U32(group.primitiveCount)
      .I32(group.kind)
      .I32(group.cull);
}

void Material(ModelBytes& out, const FixtureModel& model, const FixtureGroup& group) {
  if (!Has(model, kMaterials)) return;
  // 17 floats, 68 bytes.
  for (float word : group.material) out.F32(word);
}

void TextureWords(ModelBytes& out, const FixtureModel& model, const FixtureGroup& group) {
  if (Has(model, kTextureFlags)) out.U32(group.textureFlags);
  if (Has(model, kTextureKeys)) out.U32(group.textureKey);
}

void Vertex(ModelBytes& out, const FixtureModel& model, const FixtureVertex& v) {
  // The order is fixed and absent parts leave no gap, so the size follows from the flags: 40 bytes
  // with all five, 12 with positions alone.
  if (Has(model, kPositions)) out.F32(v.x).F32(v.y).F32(v.z);
  if (Has(model, kNormals)) out.F32(v.nx).F32(v.ny).F32(v.nz);
  if (Has(model, kDiffuse)) out.U32(v.diffuse);
  if (Has(model, kSpecular)) out.U32(v.specular);
  if (Has(model, kTexCoords)) out.F32(v.u).F32(v.v);
}

void VerticesAndIndices(ModelBytes& out, const FixtureModel& model, bool withSizeCode) {
  for (const FixtureVertex& v : model.vertices) Vertex(out, model, v);
  // Without indices the size code is left out as well, so the vertices are directly followed by
  // whatever comes next.
  if (model.indices.empty()) return;
  if (withSizeCode) out.U32(model.indexSizeCode);
  for (uint32_t index : model.indices) {
    // Code 1 means 16-bit indices and any other value 32-bit ones. An index too large for 16 bits
    // loses its upper half: 70000 is written as 4464.
    if (withSizeCode && model.indexSizeCode == 1) {
      out.U16(static_cast<uint16_t>(index));
    } else {
      out.U32(index);
    }
  }
}

// Ranges of hostile fixtures may reach past the arrays: what lies beyond is written as zeros.
FixtureVertex VertexAt(const FixtureModel& model, uint64_t i) {
  return i < model.vertices.size() ? model.vertices[i] : FixtureVertex{};
}
uint32_t IndexAt(const FixtureModel& model, uint64_t i) { return i < model.indices.size() ? model.indices[i] : 0; }

}  // namespace

// The only layout here with material ids, extras, group names and a modifier block, which closes
// the file.
std::string Version32Bytes(const FixtureModel& model) {
  ModelBytes out;
  Header(out, model, 32);
  for (const FixtureGroup& group : model.groups) {
    Record(out, group, true);
    if (Has(model, kExtras)) out.U32(group.extras[0]).U32(group.extras[1]).U32(group.extras[2]);
    if (Has(model, kGroupNames)) out.Counted(group.name);
    if (Has(model, kTextureNames)) out.Counted(group.texture);
    TextureWords(out, model, group);
    Material(out, model, group);
  }
  VerticesAndIndices(out, model, true);
  if (Has(model, kModifiers)) out.Raw(model.modifierBlock);
  return out.str();
}

// Like version 32 in its counted texture names and index size code, but with the shorter record.
std::string Version16Bytes(const FixtureModel& model) {
  ModelBytes out;
  Header(out, model, 16);
  for (const FixtureGroup& group : model.groups) {
    Record(out, group, false);
    if (Has(model, kTextureNames)) out.Counted(group.texture);
    TextureWords(out, model, group);
    Material(out, model, group);
  }
  VerticesAndIndices(out, model, true);
  return out.str();
}

// Texture names take a fixed 128 bytes, and the indices are always 32-bit with no size code before
// them.
std::string Version8Bytes(const FixtureModel& model) {
  ModelBytes out;
  Header(out, model, 8);
  for (const FixtureGroup& group : model.groups) {
    Record(out, group, false);
    if (Has(model, kTextureNames)) out.Field(group.texture, 128);
    TextureWords(out, model, group);
    Material(out, model, group);
  }
  VerticesAndIndices(out, model, false);
  return out.str();
}

// Here the texture comes before the record, and each group carries its own vertices and indices in
// place of shared arrays at the end.
std::string Version4Bytes(const FixtureModel& model) {
  ModelBytes out;
  Header(out, model, 4);
  for (const FixtureGroup& group : model.groups) {
    if (Has(model, kTextureNames)) out.Field(group.texture, 128);
    TextureWords(out, model, group);
    Record(out, group, false);
    Material(out, model, group);
    // Widened before adding, so a base of 0xFFFFFFFF plus 1 lies past the array and gives zeros
    // instead of wrapping round to vertex 0.
    for (uint32_t k = 0; k < group.vertexCount; ++k) Vertex(out, model, VertexAt(model, uint64_t{group.baseVertex} + k));
    for (uint32_t k = 0; k < group.indexCount; ++k) out.U32(IndexAt(model, uint64_t{group.firstIndex} + k));
  }
  return out.str();
}

// The flags go into the header but choose nothing here: every group has a head of 624 bytes, every
// vertex takes 72 and every index 4.
std::string Version2Bytes(const FixtureModel& model) {
  ModelBytes out;
  Header(out, model, 2);
  for (const FixtureGroup& group : model.groups) {
    out.Field(group.texture, 512);
    const std::array<float, 17>& m = group.material;
    // Indices 3, 7 and 11 are skipped in these three lines, because the material holds four floats
    // per colour and only red, green and blue are written.
    out.Zeros(12).F32(m[0]).F32(m[1]).F32(m[2]);
    out.Zeros(12).F32(m[4]).F32(m[5]).F32(m[6]);
    out.Zeros(12).F32(m[8]).F32(m[9]).F32(m[10]);
    // Constants, not the group's emissive words m[12] to m[14], so a reader that took them over
    // would show negative values.
    out.Zeros(12).F32(-1.0f).F32(-2.0f).F32(-3.0f);
    // Cull comes before kind here, the reverse of the order in Record.
    out.I32(group.cull).I32(group.kind).U32(group.vertexCount).U32(group.indexCount);
    for (uint32_t k = 0; k < group.vertexCount; ++k) {
      const FixtureVertex v = VertexAt(model, uint64_t{group.baseVertex} + k);
      out.Zeros(12).F32(v.x).F32(v.y).F32(v.z).Zeros(12).F32(v.nx).F32(v.ny).F32(v.nz);
      out.U32(v.diffuse).U32(v.specular).Zeros(8).F32(v.u).F32(v.v);
    }
    for (uint32_t k = 0; k < group.indexCount; ++k) out.U32(IndexAt(model, uint64_t{group.firstIndex} + k));
  }
  return out.str();
}

std::string ModifierRecordBytes(uint32_t keyCount, uint32_t version, int32_t group, float stepLength,
                                const std::vector<std::pair<uint32_t, float>>& steps, const std::string& keyData) {
  ModelBytes out;
  // The step count is taken from the list, but keyCount is written as given and is not compared
  // with keyData, so the two can be made to disagree.
  out.U32(keyCount).U32(version).I32(group).F32(stepLength).U32(static_cast<uint32_t>(steps.size()));
  for (const auto& [key, time] : steps) out.U32(key).F32(time);
  return out.Raw(keyData).str();
}

std::array<float, 17> CountingMaterial(float base) {
  std::array<float, 17> words{};
  // CountingMaterial(100.0f) runs from 100 to 116, so a word read from the wrong place shows by
  // its value.
  for (size_t i = 0; i < words.size(); ++i) words[i] = base + static_cast<float>(i);
  return words;
}

FixtureModel SampleModel(uint32_t flags) {
  FixtureModel model;
  // The flags are only stored; all fields below are filled whatever they say, so one model serves
  // every combination.
  model.flags = flags;
  FixtureGroup first;
  first.id = 1;
  first.materialId = 5;
  first.vertexCount = 3;
  first.indexCount = 3;
  first.primitiveCount = 1;
  first.cull = 2;
  first.extras = {7, 8, 9};
  first.name = "hull";
  first.texture = "wood.png";
  first.textureFlags = 3;
  first.textureKey = 0x52;
  first.material = CountingMaterial(1.0f);
  FixtureGroup second;
  second.id = 0;
  second.materialId = 6;
  // The second group starts where the first ends, at vertex 3 and index 3, which keeps the ranges
  // in the order version 2 needs.
  second.baseVertex = 3;
  second.vertexCount = 4;
  second.firstIndex = 3;
  second.indexCount = 6;
  second.primitiveCount = 2;
  second.extras = {10, 11, 12};
  second.name = "sail";
  second.texture = "cloth\\sail.png";
  second.textureFlags = 1;
  second.textureKey = 0x11;
  second.material = CountingMaterial(100.0f);
  model.groups = {first, second};
  for (uint32_t i = 0; i < 7; ++i) {
    // Vertex 4 gets position (4, 4.5, -4), diffuse 0xFF000004, specular 0x00ABCD04 and texture
    // coordinates (0.5, 0.5). The fractions are halves, quarters and eighths, which a float holds
    // exactly, so readers can be compared without a tolerance.
    const float f = static_cast<float>(i);
    model.vertices.push_back(FixtureVertex{f, f + 0.5f, -f, 0.25f * f, 1.0f, -0.5f, 0xFF000000u | i,
                                           0x00ABCD00u + i, f / 8.0f, 1.0f - f / 8.0f});
  }
  // Indices count from the base vertex of their group: the last one, 3, belongs to the second
  // group and means vertex 6.
  model.indices = {0, 1, 2, 0, 1, 2, 0, 2, 3};
  return model;
}

}  // namespace test
