/*
 * Loads the managed world's main font as a TTF, as a glyph texture with its table, or as a charset
 * stream with numbered page textures. LoadFont picks the form, replaces the old font object and
 * hands the new one to the matching loader, which reads a name from the parameter store and
 * fetches the data from embedded memory, an archive or a loose file. For a charset the stream must
 * load before the pages, because it supplies their count. LoadFontPages later releases or reloads
 * single pages to suit a language. Lookup results and error text pass through the shared
 * CWorldData, so a later lookup can overwrite an earlier one.
 */
#include <new>

#include "Font/Font.h"
#include "Font/FontEx.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsString.h"
#include "TarnelUtils/UtilsTables.h"
#include "Textures/TextureLoaders.h"

namespace {

constexpr uint8_t kKindAddress = 1;
constexpr uint8_t kKindPacker = 2;
constexpr uint8_t kKindFile = 4;
// Size in char16_t units, terminator included, of the local buffers for names and page patterns.
// Every format or read into them passes this as the limit.
constexpr size_t kFontNameUnits = 260;
constexpr uint32_t kPageTextureFlags = 0x10000001;
constexpr uint32_t kPageTextureKey = 82;
constexpr const char16_t* kSection = u"MAIN_FONT";

// The AutoLoad functions return RESULT_OK for a kind outside these three without touching the
// font, so their success does not prove that a font was loaded.
bool SelectsSource(uint8_t kind) { return kind == kKindAddress || kind == kKindPacker || kind == kKindFile; }

// The parameter's name; loose files get the data folder in front.
void ReadFontName(uint8_t kind, CUtilsParametersBase* store, const char16_t* section, const char16_t* key,
                  const char16_t* defaultName, const CWorldData* world, char16_t* name) {
  // A null default becomes an empty string here, so the formatting below never receives a null
  // argument.
  const char16_t* fallback = defaultName != nullptr ? defaultName : u"";
  const bool file = kind == kKindFile;
  const TResult read = store == nullptr ? RESULT_FAILED
                       : file ? store->GetPath(section, key, fallback, name, kFontNameUnits, world->dataPath)
                              : store->GetString(section, key, fallback, name, kFontNameUnits);
  if (Failed(read)) {
    // Reached when there is no store or the read failed. The default is then built by hand, with
    // the data folder in front for loose files only. With dataPath "data/" and default "a.ttf", a
    // file kind gives "data/a.ttf" and the other kinds give "a.ttf".
    const int written = file ? StringPrintf(name, kFontNameUnits, u"%s%s", world->dataPath, fallback)
                             : StringPrintf(name, kFontNameUnits, u"%s", fallback);
    // A failed format leaves an empty, terminated name, so callers can pass the buffer on without
    // a check of their own.
    if (written < 0) name[0] = 0;
  }
}

// Logs the failure, leaves a message in lastError and always returns RESULT_FAILED, so a loader
// can return the call directly. The log line must hold exactly one %s, which receives the name.
TResult ReportMissing(const char16_t* line, const char16_t* name, CWorldData* world) {
  LogPrint(world->logPath, 1, line, name);
  StringPrintf(world->lastError, kWorldTextUnits, u"Missing file: %s", name);
  return RESULT_FAILED;
}

// The lookup writes into world->embeddedResult, which every embedded lookup reuses. The result is
// copied to the caller's own struct so that it survives the next lookup; on failure that struct is
// left as it was.
bool LookUpEmbedded(const char16_t* name, CWorldData* world, EmbeddedData* out) {
  if (world->embeddedLookup == nullptr || Failed(world->embeddedLookup(name, &world->embeddedResult))) return false;
  *out = world->embeddedResult;
  return true;
}

// The entry is both input and output: it already names an archive file, and the lookup fills in
// where the record lies. A world without a lookup function counts as not found.
bool LookUpArchive(const char16_t* name, CWorldData* world, PackerEntry* entry) {
  return world->archiveLookup != nullptr && Succeeded(world->archiveLookup(name, entry));
}

// The name pattern of the page textures, formatted with the page index.
void ReadPagePattern(CUtilsParametersBase* store, char16_t* pattern) {
  // Without a store or a readable value the built-in pattern is used, which turns page 0 into
  // "charset.0.png" and page 12 into "charset.12.png". The pattern serves as a format string with
  // one int argument, so a configured value needs a single %d.
  if (store == nullptr || Failed(store->GetString(kSection, u"MAIN_FONT_CHARSET_TEXTURE_PATH", u"charset.%d.png",
                                                  pattern, kFontNameUnits))) {
    StringCopy(pattern, kFontNameUnits, u"charset.%d.png");
  }
}

}  // namespace

TResult AutoLoadFontTTFFromParam(uint8_t kind, CTarnelFont* font, uint32_t charSize, int32_t spacing,
                                 CUtilsParametersBase* store, const char16_t* section, const char16_t* key,
                                 const char16_t* defaultName, CWorldData* world) {
  if (!SelectsSource(kind)) return RESULT_OK;
  if (font == nullptr || world == nullptr) return RESULT_FAILED;
  char16_t name[kFontNameUnits];
  ReadFontName(kind, store, section, key, defaultName, world, name);
  if (kind == kKindAddress) {
    EmbeddedData found{};
    if (!LookUpEmbedded(name, world, &found) ||
        Failed(font->MakeFontTTFFromAddress(name, found.data, found.size, charSize, spacing))) {
      return ReportMissing(u"# AutoLoadFontTTFFromParam::MakeFontTTFFromAddress failed! (\"%s\")\n", name, world);
    }
  } else if (kind == kKindPacker) {
    // The lookup moves the shared main archive entry to this record, and the font reads from that
    // entry straight away, before another lookup can move it.
    if (!LookUpArchive(name, world, &world->mainArchive) ||
        Failed(font->LoadFontTTFFromPacker(&world->mainArchive, charSize, spacing))) {
      return ReportMissing(u"# AutoLoadFontTTFFromParam::LoadFontTTFFromPacker failed! (\"%s\")\n", name, world);
    }
  } else if (Failed(font->LoadFontTTFFromFile(name, charSize, spacing))) {
    return ReportMissing(u"# AutoLoadFontTTFFromParam::LoadFontTTFFromFile failed! (\"%s\")\n", name, world);
  }
  return RESULT_OK;
}

TResult AutoLoadFontGlyphFromParam(uint8_t kind, CTarnelFont* font, CUtilsParametersBase* store,
                                   const char16_t* textureSection, const char16_t* textureKey,
                                   const char16_t* textureDefault, const char16_t* tableSection,
                                   const char16_t* tableKey, const char16_t* tableDefault, CWorldData* world) {
  if (!SelectsSource(kind)) return RESULT_OK;
  if (font == nullptr || world == nullptr) return RESULT_FAILED;
  char16_t textureName[kFontNameUnits];
  char16_t tableName[kFontNameUnits];
  ReadFontName(kind, store, textureSection, textureKey, textureDefault, world, textureName);
  ReadFontName(kind, store, tableSection, tableKey, tableDefault, world, tableName);
  if (kind == kKindAddress) {
    // Two embedded blocks are needed at once. The texture's address and size are held in this
    // local copy, because the table lookup below overwrites the world's shared result.
    EmbeddedData texture{};
    if (!LookUpEmbedded(textureName, world, &texture)) {
      return ReportMissing(u"# AutoLoadFontGlyphFromParam::MakeFontGlyphFromAddress failed! (\"%s\")\n",
                           textureName, world);
    }
    EmbeddedData table{};
    if (!LookUpEmbedded(tableName, world, &table) ||
        Failed(font->MakeFontGlyphFromAddress(texture.data, texture.size, table.data, table.size))) {
      return ReportMissing(u"# AutoLoadFontGlyphFromParam::MakeFontGlyphFromAddress failed! (\"%s\")\n", tableName,
                           world);
    }
  } else if (kind == kKindPacker) {
    // Both records share the main archive's file; a lookup fills the entry's place in it.
    PackerEntry texture = world->mainArchive;
    // The font takes the two archive records in separate calls, with null for the part not being
    // supplied. The texture goes first, and a failure there ends the load before the table is
    // looked up.
    if (!LookUpArchive(textureName, world, &texture) || Failed(font->LoadFontGlyphFromPacker(&texture, nullptr))) {
      return ReportMissing(u"# AutoLoadFontGlyphFromParam::LoadFontGlyphFromPacker failed! (\"%s\")\n", textureName,
                           world);
    }
    PackerEntry table = world->mainArchive;
    if (!LookUpArchive(tableName, world, &table) || Failed(font->LoadFontGlyphFromPacker(nullptr, &table))) {
      return ReportMissing(u"# AutoLoadFontGlyphFromParam::LoadFontGlyphFromPacker failed! (\"%s\")\n", tableName,
                           world);
    }
  } else if (Failed(font->LoadFontGlyphFromFile(textureName, tableName))) {
    return ReportMissing(u"# AutoLoadFontGlyphFromParam::LoadFontGlyphFromFile failed! (\"%s\")\n", tableName, world);
  }
  return RESULT_OK;
}

TResult AutoLoadFontCharsetFromParam(uint8_t kind, CTarnelFontEx* font, CUtilsParametersBase* store,
                                     const char16_t* section, const char16_t* key, const char16_t* defaultName,
                                     CWorldData* world) {
  if (!SelectsSource(kind)) return RESULT_OK;
  if (font == nullptr || world == nullptr) return RESULT_FAILED;
  char16_t name[kFontNameUnits];
  ReadFontName(kind, store, section, key, defaultName, world, name);
  if (kind == kKindAddress) {
    EmbeddedData found{};
    if (!LookUpEmbedded(name, world, &found) || Failed(font->MakeFontCharsetFromAddress(found.data, found.size))) {
      return ReportMissing(u"# AutoLoadFontCharsetFromParam::MakeFontCharsetFromAddress failed! (\"%s\")\n", name,
                           world);
    }
  } else if (kind == kKindPacker) {
    if (!LookUpArchive(name, world, &world->mainArchive) ||
        Failed(font->LoadFontCharsetFromPacker(&world->mainArchive))) {
      return ReportMissing(u"# AutoLoadFontCharsetFromParam::LoadFontCharsetFromPacker failed! (\"%s\")\n", name,
                           world);
    }
  } else if (Failed(font->LoadFontCharsetFromFile(name))) {
    return ReportMissing(u"# AutoLoadFontCharsetFromParam::LoadFontCharsetFromFile failed! (\"%s\")\n", name, world);
  }
  return RESULT_OK;
}

// Calling this with no font does nothing, and the pointer is cleared afterwards, so repeated calls
// cannot delete twice. Release runs while the object is still whole, before delete.
void CManagedWorld::DeleteMainFont() {
  if (m_pMainFont == nullptr) return;
  m_pMainFont->Release();
  delete m_pMainFont;
  m_pMainFont = nullptr;
}

// The old font is deleted before the new one is tried, so a failed load does not bring it back.
// The new object stays in m_pMainFont even when a later step fails, and the next DeleteMainFont
// frees it.
TResult CManagedWorld::LoadFont(int32_t forceCharset) {
  CWorldData* world = GetWorldData();
  CUtilsParametersBase* store = world->gameParameters;
  // Only the low byte of forceCharset counts: 1 forces the charset form, while 256 has a zero low
  // byte and leaves the choice to the parameters. Without a store the form is 0, the TTF.
  m_fontKind = (forceCharset & 0xFF) != 0 ? 2 : store != nullptr ? store->GetInt(kSection, u"LOAD_FONT_TYPE", 0) : 0;
  DeleteMainFont();
  CTarnelFontEx* charset = nullptr;
  if (m_fontKind == 2) {
    charset = new CTarnelFontEx(world);
    m_pMainFont = charset;
  } else {
    m_pMainFont = new CTarnelFont(world);
  }
  if (m_pMainFont == nullptr) {
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  if (Failed(m_pMainFont->Create(kFontScreenObject, kDefaultBatchChars))) {
    LogPrint(world->logPath, 0, u"# CManagedWorld::LoadFont failed! CTarnelFont error\n");
    return RESULT_FAILED;
  }
  const uint8_t rawKind = static_cast<uint8_t>(GetRawSourceKind());
  if (m_fontKind == 0) {
    // Size and spacing are cut to one byte, so a configured 300 becomes 44 and -1 becomes 255. The
    // defaults are 30 and 3.
    const uint32_t size = store != nullptr ? store->GetInt(kSection, u"MAIN_FONT_TTF_CHAR_SIZE_REF", 30) & 0xFF : 30;
    const int32_t spacing = store != nullptr ? store->GetInt(kSection, u"MAIN_FONT_TTF_SPACE_SIZE_REF", 3) & 0xFF : 3;
    if (Failed(AutoLoadFontTTFFromParam(rawKind, m_pMainFont, size, spacing, store, kSection,
                                        u"MAIN_FONT_TTF_FILE_PATH", u"MAIN_FONT_TTF_FILE_PATH", world))) {
      LogPrint(world->logPath, 0, u"# CManagedWorld::LoadFont failed! LOAD_FONT_FROM_TTF error\n");
      return RESULT_FAILED;
    }
    return RESULT_OK;
  }
  if (m_fontKind == 1) {
    if (Failed(AutoLoadFontGlyphFromParam(rawKind, m_pMainFont, store, kSection, u"MAIN_FONT_GLYPH_TEXTURE_PATH",
                                          u"MAIN_FONT_GLYPH_TEXTURE_PATH", kSection, u"MAIN_FONT_GLYPH_FILE_PATH",
                                          u"MAIN_FONT_GLYPH_FILE_PATH", world))) {
      LogPrint(world->logPath, 0, u"# CManagedWorld::LoadFont failed! LOAD_FONT_FROM_GLYPH error\n");
      return RESULT_FAILED;
    }
    return RESULT_OK;
  }
  if (m_fontKind != 2) return RESULT_FAILED;
  // The order matters: LoadCharsetPages asks the font for its texture count, which comes from the
  // stream loaded here.
  if (Failed(LoadCharsetStream(charset))) return RESULT_FAILED;
  return LoadCharsetPages(charset);
}

TResult CManagedWorld::LoadCharsetStream(CTarnelFontEx* font) {
  CWorldData* world = GetWorldData();
  CUtilsParametersBase* store = world->gameParameters;
  const uint8_t rawKind = static_cast<uint8_t>(GetRawSourceKind());
  // Embedded and loose sources use the common loader. The archive source is handled below because
  // it may also search the external archive, which that loader does not know.
  if (rawKind != kKindPacker) {
    return Failed(AutoLoadFontCharsetFromParam(rawKind, font, store, kSection, u"MAIN_FONT_CHARSET_FILE_PATH", u"",
                                               world))
               ? RESULT_FAILED
               : RESULT_OK;
  }
  if (store == nullptr ||
      Failed(store->GetString(kSection, u"MAIN_FONT_CHARSET_FILE_PATH", u"", world->workName, kWorldTextUnits))) {
    world->workName[0] = 0;
  }
  // The external archive is tried first. Once the name is found there the choice is final: if the
  // font then rejects the data, the load fails and does not fall back to the main archive.
  if (m_externalPacker.file != nullptr && LookUpArchive(world->workName, world, &m_externalPacker)) {
    if (Failed(font->LoadFontCharsetFromPacker(&m_externalPacker))) {
      LogPrint(world->logPath, 1, u"# CManagedWorld::LoadFont LoadFontCharsetFromPacker external failed! (\"%s\")\n",
               world->workName);
      return RESULT_FAILED;
    }
    return RESULT_OK;
  }
  if (!LookUpArchive(world->workName, world, &world->mainArchive) ||
      Failed(font->LoadFontCharsetFromPacker(&world->mainArchive))) {
    LogPrint(world->logPath, 1, u"# CManagedWorld::LoadFont LoadFontCharsetFromPacker failed! (\"%s\")\n",
             world->workName);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Loads one page into an existing texture object. The external flag belongs to the caller and must
// keep its value across the pages of one run, since it ties later pages to the external archive;
// log turns the messages about missing records on or off.
TResult CManagedWorld::LoadPageTexture(C3DTexture* texture, const char16_t* name, bool* external, bool log) {
  CWorldData* world = GetWorldData();
  // Pages take their kind from the low four bits of the selector, while the stream uses
  // GetRawSourceKind, so the two can come from different sources. A selector of 0x24 gives 4, a
  // loose file.
  const uint8_t kind = static_cast<uint8_t>(m_sourceSelector & 0xF);
  if (kind != kKindPacker) return Failed(AutoLoadTexture(kind, texture, name, world)) ? RESULT_FAILED : RESULT_OK;
  if (m_externalPacker.file != nullptr || *external) {
    if (m_externalPacker.file != nullptr && LookUpArchive(name, world, &m_externalPacker)) {
      *external = true;
      return Failed(texture->LoadFromPacker(&m_externalPacker)) ? RESULT_FAILED : RESULT_OK;
    }
    // After one page has come from the external archive, a later one missing there is an error and
    // is not taken from the main archive. If page 0 is external and page 1 is absent, the load
    // stops; if page 0 is absent, it comes from the main archive and the flag stays false.
    if (*external) {
      if (log) {
        LogPrint(world->logPath, 0, u"# CManagedWorld::LoadFont failed! Can't retrieve external packer file \"%s\"\n",
                 name);
      }
      return RESULT_FAILED;
    }
  }
  if (!LookUpArchive(name, world, &world->mainArchive)) {
    if (log) LogPrint(world->logPath, 0, u"# CManagedWorld::LoadFont failed! Can't retrieve packer file \"%s\"\n", name);
    return RESULT_FAILED;
  }
  return Failed(texture->LoadFromPacker(&world->mainArchive)) ? RESULT_FAILED : RESULT_OK;
}

TResult CManagedWorld::LoadCharsetPages(CTarnelFontEx* font) {
  CWorldData* world = GetWorldData();
  C3DEngine* renderer = RendererOf(world);
  if (renderer == nullptr) return RESULT_FAILED;
  char16_t pattern[kFontNameUnits];
  ReadPagePattern(world->gameParameters, pattern);
  // Only the stream's T textures exist; the pages past them have none.
  const uint32_t count = font->GetTextureCount();
  // A charset without textures is valid. The font is still told so, with a null list and a count
  // of zero.
  if (count == 0) return Failed(font->SetPageTextures(nullptr, 0)) ? RESULT_FAILED : RESULT_OK;
  auto* textures = static_cast<C3DTexture**>(MemoryCalloc(count, sizeof(C3DTexture*), __FILE__, __LINE__));
  if (textures == nullptr) return RESULT_OUT_OF_MEMORY;
  bool external = false;
  TResult result = RESULT_OK;
  // The loop ends at the first page that cannot be created, named or loaded, and the list is then
  // not given to the font.
  for (uint32_t page = 0; page < count && Succeeded(result); ++page) {
    textures[page] = renderer->CreateTexture(kPageTextureFlags, kPageTextureKey);
    char16_t name[kFontNameUnits];
    if (textures[page] == nullptr || StringPrintf(name, kFontNameUnits, pattern, static_cast<int32_t>(page)) < 0 ||
        Failed(LoadPageTexture(textures[page], name, &external, true))) {
      result = RESULT_FAILED;
    }
  }
  if (Succeeded(result) && Failed(font->SetPageTextures(textures, count))) result = RESULT_FAILED;
  // The list is freed on success and failure alike, so the font must not keep a pointer to the
  // array itself.
  MemoryFree(textures, __FILE__, __LINE__);
  return result;
}

// Adjusts the loaded pages to a language: pages that do not cover it are released, and needed
// pages without a size are loaded again. The texture objects stay the same, so the page list is
// not rebuilt.
TResult CManagedWorld::LoadFontPages(int32_t language) {
  if (m_fontKind != 2 || m_pMainFont == nullptr) return RESULT_FAILED;
  if (language < 0 || static_cast<size_t>(language) >= kLanguageCount) return RESULT_FAILED;
  // The cast holds because LoadFont creates a CTarnelFontEx exactly when m_fontKind is 2, and that
  // was tested above.
  auto* font = static_cast<CTarnelFontEx*>(m_pMainFont);
  const uint32_t mask = kLanguages[language].charsetMask;
  char16_t pattern[kFontNameUnits];
  ReadPagePattern(GetWorldData()->gameParameters, pattern);
  bool external = false;
  const uint32_t count = font->GetTextureCount();
  for (uint32_t page = 0; page < count; ++page) {
    C3DTexture* texture = font->GetPageTexture(page);
    if (texture == nullptr) continue;
    // A page must carry every bit of the language's mask. With a mask of 3, a page mask of 1 gives
    // 1 and is released, while a page mask of 7 gives 3 and is kept.
    if ((font->GetPage(page)->charsetMask & mask) != mask) {
      texture->Release();
      continue;
    }
    // A texture that already has a size is left alone, so repeating the call for the same language
    // does not read those pages again.
    if (texture->HasSize()) continue;
    char16_t name[kFontNameUnits];
    if (StringPrintf(name, kFontNameUnits, pattern, static_cast<int32_t>(page)) < 0 ||
        Failed(LoadPageTexture(texture, name, &external, false))) {
      return RESULT_FAILED;
    }
  }
  return RESULT_OK;
}
