/*
 * Finds texture data in one of three sources and hands it to a texture, an object or the
 * renderer's cache. The public loaders differ mainly in that last call, which each passes as a
 * callback: RunParamLoader reads the name from the parameter store, RunLoader looks it up, runs
 * the callback and reports a failure, and AutoLoadTexture enters at RunLoader because it already
 * has a name. Lookups leave their results in the world record, which all loaders share, so the
 * callback runs straight after its own lookup. The existence checks use the same lookup but write
 * no log line and no last-error text.
 */
#include "Textures/TextureLoaders.h"

#include <cstdio>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsString.h"
#include "TarnelUtils/UtilsTables.h"
#include "platform/file/FileOpen.h"

namespace {

// The kinds are compared as whole values, not tested as bits, so 3 selects nothing rather than two
// sources.
constexpr uint8_t kKindAddress = 1;
constexpr uint8_t kKindPacker = 2;
constexpr uint8_t kKindFile = 4;

// The log lines of one loader, by kind: embedded, archive, file.
struct LoaderTexts {
  const char16_t* address;
  const char16_t* packer;
  const char16_t* file;
};

// Where a texture's bytes were found.
struct FoundSource {
  // Filled according to kind: data and size for embedded bytes, entry for an archive, nothing for
  // a loose file. The entry points into the world record and is not owned here.
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  PackerEntry* entry = nullptr;
};

// Callers ask this before they check their pointers, so an unselected kind counts as success even
// with a null texture or world.
bool SelectsSource(uint8_t kind) { return kind == kKindAddress || kind == kKindPacker || kind == kKindFile; }

// The parameter's name: as written for the embedded and archive kinds, behind the data folder
// for loose files. A missing key (or store) gives the default.
void ReadParamName(uint8_t kind, const char16_t* section, const char16_t* key, const char16_t* defaultName,
                   CUtilsParametersBase* store, const CWorldData* world, char16_t* name) {
  // The caller's buffer must hold kTextureNameUnits units. An empty name is the sign of failure
  // that LookUp and ParamFileExistsBySource test for.
  name[0] = 0;
  const char16_t* fallback = defaultName != nullptr ? defaultName : u"";
  if (kind == kKindFile) {
    if (store == nullptr || Failed(store->GetPath(section, key, fallback, name, kTextureNameUnits, world->dataPath))) {
      // No separator is put in, so the data path has to end with one: "data/" and "menu.png" give
      // "data/menu.png". A path that does not fit is emptied, so a cut-off name is never opened.
      if (StringPrintf(name, kTextureNameUnits, u"%s%s", world->dataPath, fallback) < 0) name[0] = 0;
    }
    return;
  }
  if (store == nullptr || Failed(store->GetString(section, key, fallback, name, kTextureNameUnits))) {
    StringCopy(name, kTextureNameUnits, fallback);
  }
}

// The embedded data or archive entry of the name; loose files need no lookup.
bool LookUp(uint8_t kind, const char16_t* name, CWorldData* world, FoundSource* found) {
  if (kind == kKindAddress) {
    // The lookup function is optional; a world without one simply has no embedded data. The result
    // is kept in the world record and only its pointer and size are passed on, without copying the
    // bytes.
    if (world->embeddedLookup == nullptr || Failed(world->embeddedLookup(name, &world->embeddedResult))) return false;
    found->data = world->embeddedResult.data;
    found->size = world->embeddedResult.size;
    return true;
  }
  if (kind == kKindPacker) {
    // Every archive lookup is given the same mainArchive to fill, so an entry pointer from an
    // earlier lookup refers to the newer result afterwards.
    if (world->archiveLookup == nullptr || Failed(world->archiveLookup(name, &world->mainArchive))) return false;
    found->entry = &world->mainArchive;
    return true;
  }
  // True here means only that there is a path to try; whether the file exists shows when the
  // callback loads it.
  return name[0] != 0;
}

// Takes two names because they can differ: for a loose file AutoLoadTexture logs the full path but
// puts the caller's shorter file name in the last-error text. The parameter loaders pass the same
// name twice. It returns the failure code so that callers can return its result directly.
TResult ReportMissing(const LoaderTexts& texts, uint8_t kind, const char16_t* logged, const char16_t* missing,
                      CWorldData* world) {
  const char16_t* line = kind == kKindAddress ? texts.address : kind == kKindPacker ? texts.packer : texts.file;
  LogPrint(world->logPath, 1, line, logged);
  StringPrintf(world->lastError, kWorldTextUnits, u"Missing file: %s", missing);
  return RESULT_FAILED;
}

// The steps every loader shares: look the name up in its source, load, report a failure.
template <typename Load>
TResult RunLoader(uint8_t kind, const char16_t* name, const char16_t* missing, const LoaderTexts& texts,
                  CWorldData* world, Load load) {
  if (!SelectsSource(kind)) return RESULT_OK;
  FoundSource found;
  if (world == nullptr) return RESULT_FAILED;
  // The callback runs only after a successful lookup, and a failure of either one is reported in
  // the same way.
  if (!LookUp(kind, name, world, &found) || Failed(load(found))) return ReportMissing(texts, kind, name, missing, world);
  return RESULT_OK;
}

// Adds the parameter lookup in front of RunLoader. The name buffer lives in this frame, so the
// pointer given to the callback is valid only while the callback runs.
template <typename Load>
TResult RunParamLoader(uint8_t kind, const char16_t* section, const char16_t* key, const char16_t* defaultName,
                       CUtilsParametersBase* store, const LoaderTexts& texts, CWorldData* world, Load load) {
  if (!SelectsSource(kind)) return RESULT_OK;
  // Must come before ReadParamName, which reads the data path from the world.
  if (world == nullptr) return RESULT_FAILED;
  char16_t name[kTextureNameUnits];
  ReadParamName(kind, section, key, defaultName, store, world, name);
  return RunLoader(kind, name, name, texts, world, [&](const FoundSource& found) { return load(found, name); });
}

}  // namespace

// Loads into an existing texture by file name, without a parameter store. Null arguments fail at
// once, with no log line and no last-error text, unlike a failed lookup or load.
TResult AutoLoadTexture(uint8_t kind, C3DTexture* texture, const char16_t* fileName, CWorldData* world) {
  static constexpr LoaderTexts kTexts{u"# AutoLoadTexture::MakeTextureFromAddress failed! (\"%s\")\n",
                                      u"# AutoLoadTexture::LoadTextureFromPacker failed! (\"%s\")\n",
                                      u"# AutoLoadTexture::LoadTextureFromFile failed! (\"%s\")\n"};
  if (!SelectsSource(kind)) return RESULT_OK;
  if (world == nullptr || texture == nullptr || fileName == nullptr) return RESULT_FAILED;
  char16_t path[kTextureNameUnits] = {};
  // Embedded and archive names are used as given; only a loose file gets the data folder in front.
  const char16_t* name = fileName;
  if (kind == kKindFile) {
    // A path that does not fit is taken for a missing file.
    if (StringPrintf(path, kTextureNameUnits, u"%s%s", world->dataPath, fileName) < 0) path[0] = 0;
    name = path;
  }
  // The callback captures locals by reference, which holds because RunLoader calls it before
  // returning and does not keep it.
  return RunLoader(kind, name, fileName, kTexts, world, [&](const FoundSource& found) {
    if (kind == kKindAddress) return texture->MakeFromAddress(found.data, found.size, fileName);
    if (kind == kKindPacker) return texture->LoadFromPacker(found.entry);
    return texture->LoadFromFile(path);
  });
}

TResult AutoLoadTextureFromParam(uint8_t kind, C3DTexture* texture, const char16_t* section, const char16_t* key,
                                 const char16_t* defaultName, CUtilsParametersBase* store, CWorldData* world) {
  static constexpr LoaderTexts kTexts{u"# AutoLoadTextureFromParam::MakeTextureFromAddress failed! (\"%s\")\n",
                                      u"# AutoLoadTextureFromParam::LoadTextureFromPacker failed! (\"%s\")\n",
                                      u"# AutoLoadTextureFromParam::LoadTextureFromFile failed! (\"%s\")\n"};
  // A null target matters only when something would be loaded into it. The world is checked later,
  // inside RunParamLoader.
  if (SelectsSource(kind) && texture == nullptr) return RESULT_FAILED;
  return RunParamLoader(kind, section, key, defaultName, store, kTexts, world,
                        [&](const FoundSource& found, const char16_t* name) {
                          if (kind == kKindAddress) return texture->MakeFromAddress(found.data, found.size, name);
                          if (kind == kKindPacker) return texture->LoadFromPacker(found.entry);
                          return texture->LoadFromFile(name);
                        });
}

C3DTexture* AutoLoadTextureFromParamEx(uint8_t kind, uint32_t cacheFlags, uint32_t cacheKey, const char16_t* section,
                                       const char16_t* key, const char16_t* defaultName,
                                       CUtilsParametersBase* store, CWorldData* world) {
  static constexpr LoaderTexts kTexts{u"# AutoLoadTextureFromParamEx::eMakeTextureFromAddress failed! (\"%s\")\n",
                                      u"# AutoLoadTextureFromParamEx::eLoadTextureFromPacker failed! (\"%s\")\n",
                                      u"# AutoLoadTextureFromParamEx::eLoadTextureFromFile failed! (\"%s\")\n"};
  C3DEngine* renderer = RendererOf(world);
  // Set only by the callback and returned as the whole result. It stays null when the kind selects
  // nothing, the lookup fails or the renderer gives no texture, so the status of RunParamLoader is
  // not needed.
  C3DTexture* texture = nullptr;
  RunParamLoader(kind, section, key, defaultName, store, kTexts, world,
                 [&](const FoundSource& found, const char16_t* name) {
                   // Tested inside the callback, after the lookup, so a missing renderer is logged
                   // and reported like any other failed load.
                   if (renderer == nullptr) return RESULT_FAILED;
                   if (kind == kKindAddress) {
                     texture = renderer->GetTextureFromAddress(cacheFlags, cacheKey, found.data, found.size, name);
                   } else if (kind == kKindPacker) {
                     texture = renderer->GetTextureFromPacker(cacheFlags, cacheKey, found.entry);
                   } else {
                     texture = renderer->GetTextureFromFile(cacheFlags, cacheKey, name);
                   }
                   // A null texture has to become a failure code here, otherwise RunLoader would
                   // take the load as done and report nothing.
                   return texture != nullptr ? RESULT_OK : RESULT_FAILED;
                 });
  return texture;
}

// Lets the object load the texture into one of its stages. The cache flags and key go to the
// object unchanged, and only the status comes back, not a texture pointer.
TResult AutoLoad3DObjectTextureFromParam(uint8_t kind, C3DObject* object, uint32_t cacheFlags, uint32_t cacheKey,
                                         uint32_t stage, const char16_t* section, const char16_t* key,
                                         const char16_t* defaultName, CUtilsParametersBase* store,
                                         CWorldData* world) {
  static constexpr LoaderTexts kTexts{
      u"# AutoLoad3DObjectTextureFromParam::MakeTextureFromAddress failed! (\"%s\")\n",
      u"# AutoLoad3DObjectTextureFromParam::LoadTextureFromPacker failed! (\"%s\")\n",
      u"# AutoLoad3DObjectTextureFromParam::LoadTextureFromFile failed! (\"%s\")\n"};
  if (SelectsSource(kind) && object == nullptr) return RESULT_FAILED;
  return RunParamLoader(kind, section, key, defaultName, store, kTexts, world,
                        [&](const FoundSource& found, const char16_t* name) {
                          if (kind == kKindAddress) {
                            return object->MakeTextureFromAddress(cacheFlags, cacheKey, found.data, found.size, stage,
                                                                  name);
                          }
                          if (kind == kKindPacker) {
                            return object->LoadTextureFromPacker(cacheFlags, cacheKey, found.entry, stage);
                          }
                          return object->LoadTextureFromFile(cacheFlags, cacheKey, name, stage);
                        });
}

// Follows the same path as AutoLoad3DObjectTextureFromParam but calls the object's one-texture
// methods, which take the group in front of the stage.
TResult AutoLoad3DObjectOneTextureFromParam(uint8_t kind, C3DObject* object, uint32_t cacheFlags, uint32_t cacheKey,
                                            int32_t group, uint32_t stage, const char16_t* section,
                                            const char16_t* key, const char16_t* defaultName,
                                            CUtilsParametersBase* store, CWorldData* world) {
  static constexpr LoaderTexts kTexts{
      u"# AutoLoad3DObjectOneTextureFromParam::MakeOneTextureFromAddress failed! (\"%s\")\n",
      u"# AutoLoad3DObjectOneTextureFromParam::LoadOneTextureFromPacker failed! (\"%s\")\n",
      u"# AutoLoad3DObjectOneTextureFromParam::LoadOneTextureFromFile failed! (\"%s\")\n"};
  if (SelectsSource(kind) && object == nullptr) return RESULT_FAILED;
  return RunParamLoader(kind, section, key, defaultName, store, kTexts, world,
                        [&](const FoundSource& found, const char16_t* name) {
                          if (kind == kKindAddress) {
                            return object->MakeOneTextureFromAddress(cacheFlags, cacheKey, found.data, found.size,
                                                                     group, stage, name);
                          }
                          if (kind == kKindPacker) {
                            return object->LoadOneTextureFromPacker(cacheFlags, cacheKey, found.entry, group, stage);
                          }
                          return object->LoadOneTextureFromFile(cacheFlags, cacheKey, name, group, stage);
                        });
}

// Checks everything before the first write, which is what leaves out unchanged on failure. For
// "menu.png" and the code "fr", length is 8, dot is 4 and 8 + 1 + 2 + 1 = 12 units are needed, NUL
// included.
TResult MakeLocalizedFileName(const char16_t* fileName, int32_t language, char16_t* out, size_t capacity) {
  if (fileName == nullptr || out == nullptr || language < 0 || language >= static_cast<int32_t>(kLanguageCount)) {
    return RESULT_FAILED;
  }
  const size_t length = StringLength(fileName);
  // Starting at length marks "no dot found", since a real dot has a smaller index.
  size_t dot = length;
  // Runs backwards to find the last dot. The counter stays one above the index because an unsigned
  // value cannot go below zero to end the loop.
  for (size_t i = length; i > 0; --i) {
    if (fileName[i - 1] == u'.') {
      dot = i - 1;
      break;
    }
  }
  // The difference counts the dot itself, so ".png" measures 4.
  if (dot == length || length - dot > kLocalizedExtensionUnits) return RESULT_FAILED;
  const size_t codeLength = StringLength(kLanguages[language].code);
  // The stem, '.', the code and the extension, with the NUL.
  if (length + 1 + codeLength + 1 > capacity) return RESULT_FAILED;
  size_t at = 0;
  // The name and out must not overlap: the inserted code would overwrite the extension before it
  // is copied.
  for (size_t i = 0; i < dot; ++i) out[at++] = fileName[i];
  out[at++] = u'.';
  for (size_t i = 0; i < codeLength; ++i) out[at++] = kLanguages[language].code[i];
  // Starts at the dot, so the extension brings its own '.' along.
  for (size_t i = dot; i < length; ++i) out[at++] = fileName[i];
  out[at] = 0;
  return RESULT_OK;
}

namespace {

// Embedded and archive kinds use name and ignore filePath; a loose file uses only filePath, which
// must already contain the data folder.
TResult ExistsAt(uint8_t kind, const char16_t* name, const char16_t* filePath, CWorldData* world) {
  if (kind == kKindFile) {
    FILE* file = filePath[0] != 0 ? platform::OpenFile(filePath, "rb") : nullptr;
    if (file == nullptr) return RESULT_FAILED;
    // A folder opens for reading here but cannot be read: it is no file.
    std::fgetc(file);
    // Reaching the end of a file is not a read error, so an empty file still counts as existing.
    const bool readable = std::ferror(file) == 0;
    std::fclose(file);
    return readable ? RESULT_OK : RESULT_FAILED;
  }
  FoundSource found;
  // Only the yes or no is used, but the lookup still writes its result into the world record: a
  // check of an archive name is given mainArchive to fill.
  return LookUp(kind, name, world, &found) ? RESULT_OK : RESULT_FAILED;
}

}  // namespace

TResult FileExistsBySource(uint8_t kind, const char16_t* fileName, CWorldData* world) {
  if (!SelectsSource(kind)) return RESULT_OK;
  if (world == nullptr || fileName == nullptr) return RESULT_FAILED;
  char16_t path[kTextureNameUnits] = {};
  // A path too long for the buffer is answered as not existing, without trying to open a shortened
  // one.
  if (kind == kKindFile && StringPrintf(path, kTextureNameUnits, u"%s%s", world->dataPath, fileName) < 0) {
    return RESULT_FAILED;
  }
  return ExistsAt(kind, fileName, path, world);
}

TResult ParamFileExistsBySource(uint8_t kind, const char16_t* section, const char16_t* key,
                                const char16_t* defaultName, CUtilsParametersBase* store, CWorldData* world) {
  if (!SelectsSource(kind)) return RESULT_OK;
  if (world == nullptr) return RESULT_FAILED;
  char16_t name[kTextureNameUnits];
  ReadParamName(kind, section, key, defaultName, store, world, name);
  // Covers every kind: an empty parameter as well as a loose file's path that did not fit.
  if (name[0] == 0) return RESULT_FAILED;
  // The name serves as both arguments because ReadParamName has already put the data folder in
  // front for a loose file.
  return ExistsAt(kind, name, name, world);
}
