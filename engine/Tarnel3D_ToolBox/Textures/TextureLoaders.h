#pragma once
// Textures named by a parameter (section, key, default file name) or by a file name, read from
// the source kind the caller selects: 1 embedded, 2 an archive entry, 4 a loose file under the
// data folder. Any other kind loads nothing and succeeds. A failed lookup or load writes one log
// line and sets the last-error text "Missing file: <name>".
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

class C3DObject;
class C3DTexture;
class CUtilsParametersBase;
struct CWorldData;

// Names handled here hold at most this many units, NUL included.
constexpr size_t kTextureNameUnits = 260;
// The longest extension a localised name keeps, its '.' included.
constexpr size_t kLocalizedExtensionUnits = 31;

TResult AutoLoadTexture(uint8_t kind, C3DTexture* texture, const char16_t* fileName, CWorldData* world);
TResult AutoLoadTextureFromParam(uint8_t kind, C3DTexture* texture, const char16_t* section, const char16_t* key,
                                 const char16_t* defaultName, CUtilsParametersBase* store, CWorldData* world);
// Through the renderer's texture cache; null on failure and for the kinds that select nothing.
C3DTexture* AutoLoadTextureFromParamEx(uint8_t kind, uint32_t cacheFlags, uint32_t cacheKey, const char16_t* section,
                                       const char16_t* key, const char16_t* defaultName,
                                       CUtilsParametersBase* store, CWorldData* world);
TResult AutoLoad3DObjectTextureFromParam(uint8_t kind, C3DObject* object, uint32_t cacheFlags, uint32_t cacheKey,
                                         uint32_t stage, const char16_t* section, const char16_t* key,
                                         const char16_t* defaultName, CUtilsParametersBase* store,
                                         CWorldData* world);
// group -1: every group.
TResult AutoLoad3DObjectOneTextureFromParam(uint8_t kind, C3DObject* object, uint32_t cacheFlags, uint32_t cacheKey,
                                            int32_t group, uint32_t stage, const char16_t* section,
                                            const char16_t* key, const char16_t* defaultName,
                                            CUtilsParametersBase* store, CWorldData* world);

// The language's code put before the last '.' of the name ("menu.png" -> "menu.fr.png").
// RESULT_FAILED, out untouched, for a name without '.', a language outside the table, an
// extension longer than kLocalizedExtensionUnits or a result that does not fit in capacity.
TResult MakeLocalizedFileName(const char16_t* fileName, int32_t language, char16_t* out, size_t capacity);
// RESULT_OK when the file is there in that source (any other kind: RESULT_OK).
TResult FileExistsBySource(uint8_t kind, const char16_t* fileName, CWorldData* world);
// The same for the parameter's file name; an empty name does not exist.
TResult ParamFileExistsBySource(uint8_t kind, const char16_t* section, const char16_t* key,
                                const char16_t* defaultName, CUtilsParametersBase* store, CWorldData* world);
