/*
 * Keeps one OpenGL texture for each registered Direct3D texture in a growing array that is
 * searched by pointer. Add makes the name only; the texels follow in Bind, which compares each
 * level's content version with the one last uploaded and sends the levels that differ. The entries
 * hold plain pointers and do not own the textures, so Remove must be called before a registered
 * texture goes away.
 */
#include "platform/d3d8gl/GLTextureCache.h"

#include <GL/glew.h>

#include <cstdlib>

#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/PixelFormat.h"

namespace platform::d3d8gl {
namespace {

using d3d8::D3DFORMAT;

struct UploadFormat {
  GLint internal;
  GLenum format;
  GLenum type;
};

// Texels are little-endian: A8R8G8B8 and X8R8G8B8 are B, G, R, A bytes; A8L8 luminance, alpha;
// R5G6B5 one 16-bit value with red on top.
bool UploadFormatOf(D3DFORMAT format, UploadFormat* upload) {
  switch (format) {
    case d3d8::D3DFMT_A8R8G8B8: *upload = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    // Storing without alpha discards the unused byte, and sampling then gives an alpha of 1.
    case d3d8::D3DFMT_X8R8G8B8: *upload = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    case d3d8::D3DFMT_R5G6B5: *upload = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case d3d8::D3DFMT_A8L8: *upload = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}; return true;
    default: return false;
  }
}

}  // namespace

// Frees only the table. The OpenGL names need a current context to be deleted, which is the job of
// Release.
GLTextureCache::~GLTextureCache() { free(entries_); }

bool GLTextureCache::Add(const d3d8::IDirect3DTexture8* texture) {
  if (count_ == capacity_) {
    const uint32_t grown = capacity_ == 0 ? 64 : capacity_ * 2;
    // The table grows 64, 128, 256 and so on; a doubling that wraps round to 0 is treated as out
    // of memory. When realloc fails, the old table stays valid and unchanged.
    void* larger = grown > capacity_ ? realloc(entries_, sizeof(Entry) * grown) : nullptr;
    if (larger == nullptr) return false;
    entries_ = static_cast<Entry*>(larger);
    capacity_ = grown;
  }
  Entry& entry = entries_[count_];
  entry.texture = texture;
  glGenTextures(1, &entry.name);
  // The count has not been raised yet, so the slot is simply used again by the next call.
  if (entry.name == 0) return false;
  // Every level is uploaded at the first draw.
  for (uint64_t& version : entry.versions) version = UINT64_MAX;
  ++count_;
  return true;
}

void GLTextureCache::Remove(const void* texture) {
  for (uint32_t i = 0; i < count_; ++i) {
    if (entries_[i].texture != texture) continue;
    glDeleteTextures(1, &entries_[i].name);
    // The last entry fills the gap, so the order of entries is not kept.
    entries_[i] = entries_[--count_];
    return;
  }
}

void GLTextureCache::Release() {
  for (uint32_t i = 0; i < count_; ++i) glDeleteTextures(1, &entries_[i].name);
  // The table's memory is kept, but its textures are forgotten: Bind gives white for them until
  // they are added again.
  count_ = 0;
  if (white_ != 0) glDeleteTextures(1, &white_);
  white_ = 0;
}

void GLTextureCache::BindWhite() {
  if (white_ == 0) {
    const uint8_t texel[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The default minifying filter expects mip levels; limiting the texture to level 0 makes it
    // complete with its single texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  glBindTexture(GL_TEXTURE_2D, white_);
}

// The entry's texture must already be bound on the active unit, as Bind does before calling.
void GLTextureCache::Upload(Entry& entry) {
  const d3d8::IDirect3DTexture8& texture = *entry.texture;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
    const d3d8::IDirect3DSurface8* surface = texture.Level(level);
    if (surface == nullptr || surface->ContentVersion() == entry.versions[level]) continue;
    const d3d8::D3DSURFACE_DESC& desc = surface->Desc();
    UploadFormat upload{};
    const uint32_t texelSize = d3d8::ColorFormatSize(desc.Format);
    // A level in a format with no mapping is passed over and its version left alone, so it is
    // looked at again at the next bind.
    if (!UploadFormatOf(desc.Format, &upload) || texelSize == 0) continue;
    // OpenGL counts the row length in texels, not bytes: a pitch of 256 with 4-byte texels is 64.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(surface->Pitch() / texelSize));
    // Rows are top-down; OpenGL's first row is at t = 0, which is where Direct3D's v = 0 lies.
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), upload.internal, static_cast<GLsizei>(desc.Width),
                 static_cast<GLsizei>(desc.Height), 0, upload.format, upload.type, surface->Bits());
    entry.versions[level] = surface->ContentVersion();
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Without this limit OpenGL would expect levels down to 1x1 and treat a shorter chain as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.GetLevelCount()) - 1);
}

uint32_t GLTextureCache::Bind(const d3d8::IDirect3DTexture8* texture) {
  for (uint32_t i = 0; texture != nullptr && i < count_; ++i) {
    if (entries_[i].texture != texture) continue;
    glBindTexture(GL_TEXTURE_2D, entries_[i].name);
    Upload(entries_[i]);
    return texture->GetLevelCount();
  }
  BindWhite();
  return 1;
}

}  // namespace platform::d3d8gl
