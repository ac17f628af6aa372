/*
 * Imports a UTF-16 OBJ text into a raw model in two stages. First the lines are gathered into an
 * ObjContent: positions, texture coordinates, face corners, group starts and material names. Then
 * BuildModel turns each distinct pair of position and texture coordinate into one vertex,
 * allocates the model, fills vertices and groups and has the result validated. The raw model is
 * not allocated until reading has succeeded.
 */
#include "Tarnel3D/ObjImport.h"

#include "GrowArray.h"
#include "ObjCornerMap.h"
#include "ObjLineReader.h"
#include "ObjLineScan.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsString.h"
#include "TarnelUtils/UtilsStream_File.h"

namespace {

// Corner numbers are kept in 16 bits each.
constexpr int64_t kMaxObjNumber = 0xFFFF;
constexpr uint32_t kObjTextureFlags = 1;
constexpr uint32_t kObjTextureKey = 0x52;
constexpr uint32_t kObjDiffuse = 0xFFFFFFFF;
constexpr uint32_t kObjSpecular = 0xFF000000;

// The array sizes at the moment a group begins. A group has no end of its own: it runs to the next
// entry's counts.
struct ObjGroupStart {
  uint32_t positions;
  uint32_t texCoords;
  uint32_t corners;
};

// Wraps the text in a struct so that CGrowArray can copy it as one item. Its size holds any name a
// single line can give.
struct ObjMaterialName {
  char16_t text[kObjLineUnits];
};

// What the lines give, before the model is built.
struct ObjContent {
  CGrowArray<C3DVector3> positions;
  CGrowArray<C3DVector2> texCoords;
  CGrowArray<uint32_t> corners;  // texture-coordinate number << 16 | position number
  CGrowArray<ObjGroupStart> starts;
  CGrowArray<ObjMaterialName> materials;
  int64_t highestPosition = 0;
  int64_t highestTexCoord = 0;
};

// Cuts the line ending off in place, then wants the whole line to equal one of two exporter lines;
// any other first line refuses the file.
bool IsAcceptedFirstLine(char16_t* line) {
  StringCutAtLast(line, u'\n');
  StringCutAtLast(line, u'\r');
  return StringCompare(line, kObjCinema4DLine) == 0 || StringCompare(line, kObjMaxExporterLine) == 0;
}

ObjGroupStart StartHere(const ObjContent& content) {
  return ObjGroupStart{static_cast<uint32_t>(content.positions.Count()),
                       static_cast<uint32_t>(content.texCoords.Count()),
                       static_cast<uint32_t>(content.corners.Count())};
}

// Corner c of a face scan: position number fields[2c], texture-coordinate number fields[2c + 1].
TResult AddCorner(ObjContent* content, const ObjScanField* fields, int corner) {
  const int64_t position = fields[2 * corner].integer;
  const int64_t texCoord = fields[2 * corner + 1].integer;
  // OBJ numbers start at 1. Zero and negative numbers fail the whole import, as does a number too
  // big for its half of the key.
  if (position < 1 || position > kMaxObjNumber || texCoord < 1 || texCoord > kMaxObjNumber) return RESULT_FAILED;
  if (position > content->highestPosition) content->highestPosition = position;
  if (texCoord > content->highestTexCoord) content->highestTexCoord = texCoord;
  // Texture coordinate 2 with position 5 gives 0x00020005. As both are at least 1, the key is
  // never 0, which CObjCornerMap uses to mark an empty slot.
  const uint32_t key = static_cast<uint32_t>(texCoord) << 16 | static_cast<uint32_t>(position);
  return content->corners.Push(key) ? RESULT_OK : RESULT_OUT_OF_MEMORY;
}

// The corners argument picks scanned corners by number and may name one twice, which is how a quad
// becomes two triangles.
TResult AddFace(ObjContent* content, const ObjScanField* fields, const int* corners, int count) {
  for (int i = 0; i < count; ++i) {
    const TResult result = AddCorner(content, fields, corners[i]);
    if (Failed(result)) return result;
  }
  return RESULT_OK;
}

// One line, by the first pattern it matches; any other line is ignored.
TResult ReadLine(ObjContent* content, const char16_t* line) {
  ObjScanField fields[8];
  if (ScanObjLine(line, "g %s", fields, 1) == 1 || ScanObjLine(line, "g _ %s", fields, 1) == 1) {
    // Both arrays grow together, so a group's number is also the index of its material name. The
    // name stays empty until a usemtl line fills it.
    return content->starts.Push(StartHere(*content)) && content->materials.Push(ObjMaterialName{})
               ? RESULT_OK
               : RESULT_OUT_OF_MEMORY;
  }
  // Lines starting with vt or vn fail here because a number must follow the v. Normal lines match
  // no later pattern either and are ignored.
  if (ScanObjLine(line, "v %f %f %f", fields, 3) == 3) {
    return content->positions.Push(C3DVector3(fields[0].number, fields[1].number, fields[2].number))
               ? RESULT_OK
               : RESULT_OUT_OF_MEMORY;
  }
  // All three numbers must be present for the line to count, although the third is then discarded.
  if (ScanObjLine(line, "vt %f %f %f", fields, 3) == 3) {
    return content->texCoords.Push(C3DVector2{fields[0].number, fields[1].number}) ? RESULT_OK
                                                                                   : RESULT_OUT_OF_MEMORY;
  }
  if (ScanObjLine(line, "usemtl %s", fields, 1) == 1) {
    // Before the first group there is no group to name.
    if (content->materials.Count() == 0) return RESULT_OK;
    // The name goes to the latest group, so with several usemtl lines in one group the last one
    // wins.
    char16_t* name = content->materials.Items()[content->materials.Count() - 1].text;
    const size_t length = fields[0].length < kObjLineUnits - 1 ? fields[0].length : kObjLineUnits - 1;
    // The scanned text points into the line buffer, which the next line overwrites, so it has to
    // be copied now.
    for (size_t i = 0; i < length; ++i) name[i] = fields[0].text[i];
    name[length] = u'\0';
    return RESULT_OK;
  }
  // The triangle pattern is the quad pattern's beginning: a scan that converts its first six
  // numbers is what the triangle pattern would give.
  const int converted = ScanObjLine(line, "f %i/%i %i/%i %i/%i %i/%i", fields, 8);
  if (converted == 8) {
    // The quad is split along the diagonal from corner 0 to corner 2.
    static const int kQuad[] = {0, 1, 2, 0, 2, 3};
    return AddFace(content, fields, kQuad, 6);
  }
  // Six or seven numbers make a triangle. With fewer, as in "f 1//2", where the scan stops after
  // one number, the line is ignored.
  if (converted >= 6) {
    static const int kTriangle[] = {0, 1, 2};
    return AddFace(content, fields, kTriangle, 3);
  }
  return RESULT_OK;
}

TResult ReadContent(CObjLineReader* reader, ObjContent* content) {
  char16_t line[kObjLineUnits];
  if (!reader->Next(line) || !IsAcceptedFirstLine(line)) return RESULT_FAILED;
  while (reader->Next(line)) {
    const TResult result = ReadLine(content, line);
    if (Failed(result)) return result;
  }
  // Checked only after the last line, because a face may name positions that come later in the
  // text. FillVertex indexes the arrays without a check and relies on this.
  if (content->highestPosition > static_cast<int64_t>(content->positions.Count()) ||
      content->highestTexCoord > static_cast<int64_t>(content->texCoords.Count())) {
    return RESULT_FAILED;
  }
  // A closing entry gives the last group its end, so starts always holds one entry more than there
  // are groups.
  return content->starts.Push(StartHere(*content)) ? RESULT_OK : RESULT_OUT_OF_MEMORY;
}

// Vertex number vertex: the position and the texture coordinate its key names.
void FillVertex(RawModelData& model, const ObjContent& content, uint32_t vertex, uint32_t key) {
  // Numbers in the key count from 1, array items from 0.
  const C3DVector2& uv = content.texCoords.Items()[(key >> 16) - 1];
  model.positions[vertex] = content.positions.Items()[(key & 0xFFFF) - 1];
  // The vertical texture coordinate is flipped: 0.25 becomes 0.75.
  model.texCoords[vertex] = C3DVector2{uv.x, 1.0f - uv.y};
  model.diffuse[vertex] = kObjDiffuse;
  model.specular[vertex] = kObjSpecular;
  model.normals[vertex] = C3DVector3(0.0f, 0.0f, 0.0f);
}

// Group g from its corners, which hold vertex numbers by now: base vertex the lowest vertex its
// corners became, vertex count up to the highest, indices relative to the base.
void BuildGroup(RawModelData& model, const ObjContent& content, uint32_t g) {
  const ObjGroupStart& start = content.starts.Items()[g];
  const ObjGroupStart& end = content.starts.Items()[g + 1];
  const uint32_t* vertexOf = content.corners.Items();
  uint32_t lowest = UINT32_MAX;
  uint32_t highest = 0;
  for (uint32_t j = start.corners; j < end.corners; ++j) {
    if (vertexOf[j] < lowest) lowest = vertexOf[j];
    if (vertexOf[j] > highest) highest = vertexOf[j];
  }
  // Without faces lowest is still UINT32_MAX, so base and count are set to 0 instead of being
  // computed from it.
  const bool hasFaces = end.corners != start.corners;
  // Corners that became vertices 40, 41 and 43 give base vertex 40, vertex count 4 and indices 0,
  // 1, 3.
  for (uint32_t j = start.corners; j < end.corners; ++j) model.indices[j] = vertexOf[j] - lowest;
  DrawGroup& group = model.groups[g];
  group.id = static_cast<int32_t>(g);
  group.materialId = 0;
  group.baseVertex = hasFaces ? lowest : 0;
  group.vertexCount = hasFaces ? highest - lowest + 1 : 0;
  group.firstIndex = start.corners;
  group.indexCount = end.corners - start.corners;
  group.primitiveCount = group.indexCount / 3;
  group.primitiveKind = kPrimitiveTriangleList;
  group.cullMode = kCullNone;
  StringToNarrow(content.materials.Items()[g].text, model.textureNames[g].text, kRawNameBytes);
  model.textureFlags[g] = kObjTextureFlags;
  model.textureKeys[g] = kObjTextureKey;
}

TResult BuildModel(C3DObjectRaw* raw, ObjContent& content) {
  const uint64_t cornerCount = content.corners.Count();
  // Cannot go below zero, as ReadContent has added the closing entry.
  const uint64_t groupCount = content.starts.Count() - 1;
  if (cornerCount > kModelMaxIndices || groupCount > kModelMaxGroups) return RESULT_FAILED;
  // Each corner's key gives way to the number of its vertex; the key of each vertex is kept.
  CGrowArray<uint32_t> keyOf;
  CObjCornerMap distinct;
  uint32_t* corners = content.corners.Items();
  for (uint64_t j = 0; j < cornerCount; ++j) {
    const uint32_t key = corners[j];
    // Find overwrites the corner with its vertex number, hence the copy of the key above. That
    // number equals keyOf's count only for a key seen for the first time, and just then the key is
    // appended: keys A, B, A become 0, 1, 0 with keyOf holding A, B.
    if (!distinct.Find(key, &corners[j]) || (corners[j] == keyOf.Count() && !keyOf.Push(key))) {
      raw->GetWorld()->lastResult = RESULT_OUT_OF_MEMORY;
      return RESULT_OUT_OF_MEMORY;
    }
  }
  if (Failed(raw->Allocate(static_cast<uint32_t>(groupCount), distinct.Count(), static_cast<uint32_t>(cornerCount)))) {
    return RESULT_FAILED;
  }
  RawModelData& model = *raw->GetData();
  for (uint32_t vertex = 0; vertex < distinct.Count(); ++vertex) {
    FillVertex(model, content, vertex, keyOf.Items()[vertex]);
  }
  for (uint32_t g = 0; g < groupCount; ++g) BuildGroup(model, content, g);
  return ValidateModel(model) ? RESULT_OK : RESULT_FAILED;
}

TResult Import(C3DObjectRaw* raw, CUtilsStream* stream) {
  ObjContent content;
  CObjLineReader reader(stream);
  TResult result = ReadContent(&reader, &content);
  if (Failed(result)) {
    // Only lack of memory is noted in the world here; a refused text shows in the returned result
    // alone. BuildModel notes its own.
    if (result == RESULT_OUT_OF_MEMORY) raw->GetWorld()->lastResult = RESULT_OUT_OF_MEMORY;
    return result;
  }
  // Only a model that was built is dropped again; a file refused while being read leaves raw as
  // it was.
  result = BuildModel(raw, content);
  if (Failed(result)) raw->Free();
  return result;
}

}  // namespace

// The import's result is held until the stream is closed, so success and failure take the same way
// out.
TResult ImportObj(C3DObjectRaw* raw, const char16_t* path) {
  CUtilsStream_File stream(kStreamRead, path);
  if (Failed(stream.Open())) {
    raw->GetWorld()->lastResult = RESULT_FILE_MISSING;
    return RESULT_FILE_MISSING;
  }
  const TResult result = Import(raw, &stream);
  stream.Close();
  return result;
}
