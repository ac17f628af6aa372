/*
 * Fills and empties a caller's array of frame textures, walking one table that pairs each part's
 * parameter key with the ending of its default file name. The caller owns the array between the
 * two calls.
 */
#include "Pelago/FramePictures.h"

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsFormat.h"

namespace {

constexpr uint32_t kFrameCacheFlags = kTextureShareable | kTextureCacheLock;
constexpr uint32_t kTextureKey = 82;

struct FramePicture {
  const char16_t* key;
  const char16_t* suffix;
};

// Corners, edges and body, row by row.
constexpr FramePicture kFramePictures[kDialogFrameParts] = {
    {u"DLG_UPPER_LEFT_TEXTURE_FILE_NAME", u"up_left"},   {u"DLG_UPPER_TEXTURE_FILE_NAME", u"up"},
    {u"DLG_UPPER_RIGHT_TEXTURE_FILE_NAME", u"up_right"}, {u"DLG_LEFT_TEXTURE_FILE_NAME", u"left"},
    {u"DLG_BODY_TEXTURE_FILE_NAME", u"body"},            {u"DLG_RIGHT_TEXTURE_FILE_NAME", u"right"},
    {u"DLG_LOWER_LEFT_TEXTURE_FILE_NAME", u"bottom_left"}, {u"DLG_LOWER_TEXTURE_FILE_NAME", u"bottom"},
    {u"DLG_LOWER_RIGHT_TEXTURE_FILE_NAME", u"bottom_right"},
};

}  // namespace

TResult LoadFramePictures(CWorldData* world, uint8_t textureKind, const char16_t* section, const char16_t* prefix,
                          C3DTexture* textures[kDialogFrameParts]) {
  for (uint32_t i = 0; i < kDialogFrameParts; ++i) {
    char16_t name[64];
    // Prefix "dlg" makes "dlg_up_left.png" for part 0. A prefix too long for the buffer fails the
    // load.
    if (StringPrintf(name, 64, u"%s_%s.png", prefix, kFramePictures[i].suffix) < 0) return RESULT_FAILED;
    textures[i] = AutoLoadTextureFromParamEx(textureKind, kFrameCacheFlags, kTextureKey, section,
                                             kFramePictures[i].key, name, world->gameParameters, world);
    // Later slots are not written, so the array must start out null: the release would otherwise
    // hand stray pointers to the renderer.
    if (textures[i] == nullptr) return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Accepts a partly filled array. Clearing each slot makes a second call harmless, and the slots
// are cleared even without a renderer.
void ReleaseFramePictures(CWorldData* world, C3DTexture* textures[kDialogFrameParts]) {
  C3DEngine* renderer = RendererOf(world);
  for (uint32_t i = 0; i < kDialogFrameParts; ++i) {
    if (textures[i] != nullptr && renderer != nullptr) renderer->DeleteTexture(textures[i], 0);
    textures[i] = nullptr;
  }
}
