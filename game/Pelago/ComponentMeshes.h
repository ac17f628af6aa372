#pragma once
// What the interface components share to build and drop their meshes: a quad centred on its
// origin, the texture source kind, the texture flags of their pictures, the deletion of a mesh
// and the sound index of their small raw files.
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

class C3DObject;
class CUtilsStream;
struct CWorldData;

// Shared through the renderer's cache under the plain key; the glow's picture uses the other.
constexpr uint32_t kComponentTextureFlags = 1;
constexpr uint32_t kComponentTextureKey = 82;
constexpr uint32_t kComponentBlendTextureKey = 210;

struct QuadUV {
  float u0, v0, u1, v1;
};

// Vertices 4 quad to 4 quad + 3 at +-halfWidth x +-halfHeight, corners (-,-), (+,-), (-,+),
// (+,+), and the quad's group; the mesh must be locked.
void SetCentredQuad(C3DObject* mesh, uint32_t quad, float halfWidth, float halfHeight, QuadUV uv, uint32_t color);
// The texture source kind of the managed world's selector (0 when the world is not one).
uint8_t TextureKindOf(const CWorldData* world);
// Hands the mesh back to the renderer and forgets it.
void DeleteMesh(CWorldData* world, C3DObject** mesh);
// The low 16 bits of one little-endian int32; RESULT_FAILED when the 4 bytes cannot be read.
TResult ReadSoundIndex(CUtilsStream* stream, uint16_t* index);
