#pragma once
// The nine pictures of a nine-part frame named by the DLG_*_TEXTURE_FILE_NAME keys of a section,
// taken shared from the renderer's texture cache and held there.
#include <cstdint>

#include "Menus/DialogFrame.h"
#include "TarnelUtils/UtilsResult.h"

class C3DTexture;
struct CWorldData;

// In the frame's part order; a key's default is "<prefix>_up_left.png" and so on.
// RESULT_FAILED at the first picture that cannot be had (the ones before it stay for the release).
TResult LoadFramePictures(CWorldData* world, uint8_t textureKind, const char16_t* section, const char16_t* prefix,
                          C3DTexture* textures[kDialogFrameParts]);
// Gives them back to the cache; only once no frame shows them.
void ReleaseFramePictures(CWorldData* world, C3DTexture* textures[kDialogFrameParts]);
