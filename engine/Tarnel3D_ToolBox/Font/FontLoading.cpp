// The main font's loaders: TrueType through FreeType, baked .glyph tables with their page images,
// and the grid of cells from the FONT parameter section.
#include <cstdio>

#include "Font/Font.h"
#include "Font/TrueTypePage.h"
#include "Strings/StringTableFile.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsNumber.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsStream_Packer.h"
#include "TarnelUtils/UtilsString.h"

namespace {

constexpr uint32_t kMainFontFirstCode = 32;
// Upper limit for NB_COL and NB_ROW, and also the number that is divided by them to get the cell
// size.
constexpr uint32_t kGridLargestCells = 256;
constexpr size_t kGridKeyUnits = 260;
// One GiB, the most ReadWhole will load into memory.
constexpr uint64_t kLargestFontFile = 0x40000000;

// The codes of the main font's page: 32 to 287.
void MainFontCharacters(uint32_t out[kTrueTypePageCharacters]) {
  for (uint32_t i = 0; i < kTrueTypePageCharacters; ++i) out[i] = kMainFontFirstCode + i;
}

// The key of a grid code, or false for a code without one.
bool GridKey(uint32_t code, char16_t out[16]) {
  // The names are tried before the letter and single-character rules. The longest, CROCHET_CLOSE,
  // takes 14 units with its terminator and so fits the 16 of out.
  struct Named {
    uint32_t code;
    const char16_t* key;
  };
  static const Named kNamed[] = {{32, u"SPACE"},       {44, u"VIRGULE"},       {46, u"POINT"},
                                 {58, u"2POINTS"},     {59, u"POINT_VIRG"},    {61, u"EGAL"},
                                 {64, u"AROBAZ"},      {91, u"CROCHET_OPEN"},  {93, u"CROCHET_CLOSE"},
                                 {137, u"POURCENT"}};
  for (const Named& named : kNamed) {
    if (named.code == code) return StringCopy(out, 16, named.key);
  }
  // Letters get a prefix that tells the cases apart: A becomes MAJ_A and a becomes MIN_a.
  if (code >= 'A' && code <= 'Z') return StringPrintf(out, 16, u"MAJ_%c", static_cast<char16_t>(code)) > 0;
  if (code >= 'a' && code <= 'z') return StringPrintf(out, 16, u"MIN_%c", static_cast<char16_t>(code)) > 0;
  // Other printable characters are their own key. Codes outside these ranges and the table, such
  // as 94 or 124, have none, and ReadFontMapFromParam leaves their rectangles alone.
  const bool single = (code >= 33 && code <= 36) || (code >= 38 && code <= 43) || code == 45 ||
                      (code >= 47 && code <= 57) || code == 60 || code == 62 || code == 63 || code == 92 ||
                      code == 95 || code == 125;
  // 123 reads the key of 125.
  if (!single && code != 123) return false;
  out[0] = code == 123 ? u'}' : static_cast<char16_t>(code);
  out[1] = 0;
  return true;
}

// The whole stream into a fresh block; null when it cannot be read or is too large.
// Opens the stream, reads all of it into a new block and closes it again; null on any failure.
uint8_t* ReadWhole(CUtilsStream* stream, uint64_t* size) {
  if (Failed(stream->Open())) return nullptr;
  uint64_t left = 0;
  uint8_t* block = nullptr;
  // An empty stream is treated as a failure, so a block that is returned holds at least one byte.
  if (StreamBytesLeft(stream, &left) && left != 0 && left <= kLargestFontFile) {
    block = static_cast<uint8_t*>(MemoryAlloc(left, __FILE__, __LINE__));
  }
  if (block != nullptr && !stream->Read(block, 1, left)) {
    MemoryFree(block, __FILE__, __LINE__);
    block = nullptr;
  }
  stream->Close();
  // The size is written only on success. The caller owns the block and must release it with
  // MemoryFree.
  if (block != nullptr) *size = left;
  return block;
}

// Records the error in the world, if there is one, and hands back the same code so that callers
// can return it directly.
TResult OutOfMemory(CWorldData* world) {
  if (world != nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return RESULT_OUT_OF_MEMORY;
}

}  // namespace

// Expects the stream to stand just behind the version field. Each rectangle takes effect as soon
// as it is read, so a short table leaves the glyphs before the gap replaced and the later ones as
// they were.
TResult CTarnelFont::ReadGlyphTable(CUtilsStream* stream) {
  for (uint32_t k = 0; k < kFontGlyphCodes; ++k) {
    GlyphRect rect;
    if (!ReadGlyphRects(stream, &rect, 1)) return RESULT_FAILED;
    SetGlyphRect(kGlyphTableFirstCode + k, rect);
  }
  FontInfo info;
  if (!ReadFontInfo(stream, &info)) return RESULT_FAILED;
  // The info is read even when the font has no slot for it; it is then dropped and the load still
  // succeeds.
  if (m_infoCount > 0) m_pInfo[0] = info;
  return RESULT_OK;
}

// Takes ownership of the stream and deletes it on every path, so callers pass a new one and forget
// it.
TResult CTarnelFont::ReadGlyphFile(CUtilsStream* stream) {
  if (stream == nullptr) return OutOfMemory(m_pWorld);
  TResult result = RESULT_FAILED;
  if (Succeeded(stream->Open())) {
    uint16_t version = 0;
    // Another version fails before any glyph is changed.
    if (ReadStreamLE16(stream, &version) && static_cast<int16_t>(version) == kGlyphTableVersion) {
      result = ReadGlyphTable(stream);
    }
    stream->Close();
  }
  delete stream;
  return result;
}

TResult CTarnelFont::MakeGlyphTableFromAddress(const uint8_t* data, uint32_t size) {
  // The size must match exactly here, while the packer and file loaders read only what the table
  // needs and ignore bytes after it.
  if (data == nullptr || size != kGlyphTableBytes) return RESULT_FAILED;
  return ReadGlyphFile(new CUtilsStream_Memory(kStreamRead, data, size));
}

TResult CTarnelFont::LoadGlyphTableFromPacker(PackerEntry* entry) {
  if (entry == nullptr) return RESULT_FAILED;
  return ReadGlyphFile(new CUtilsStream_Packer(kStreamRead, entry));
}

TResult CTarnelFont::LoadGlyphTableFromFile(const char16_t* path) {
  if (path == nullptr) return RESULT_FAILED;
  return ReadGlyphFile(new CUtilsStream_File(kStreamRead, path));
}

TResult CTarnelFont::MakeGlyphTextureFromAddress(const uint8_t* data, uint32_t size) {
  if (m_pObject == nullptr) return RESULT_FAILED;
  return m_pObject->MakeTextureFromAddress(kFontTextureFlags, kFontTextureKey, data, size, 0, nullptr);
}

TResult CTarnelFont::LoadGlyphTextureFromPacker(PackerEntry* entry) {
  // No entry means no texture to change, which counts as success even without a mesh.
  if (entry == nullptr) return RESULT_OK;
  if (m_pObject == nullptr) return RESULT_FAILED;
  return m_pObject->LoadTextureFromPacker(kFontTextureFlags, kFontTextureKey, entry, 0);
}

TResult CTarnelFont::LoadGlyphTextureFromFile(const char16_t* path) {
  if (m_pObject == nullptr) return RESULT_FAILED;
  return m_pObject->LoadTextureFromFile(kFontTextureFlags, kFontTextureKey, path, 0);
}

TResult CTarnelFont::MakeFontGlyphFromAddress(const uint8_t* page, uint32_t pageSize, const uint8_t* table,
                                              uint32_t tableSize) {
  // The texture comes first: if it fails, the table is not read and the old rectangles stay. If
  // only the table fails, the new texture is already in place.
  if (Failed(MakeGlyphTextureFromAddress(page, pageSize)) || Failed(MakeGlyphTableFromAddress(table, tableSize))) {
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Either entry may be null to leave that half of the font unchanged, and with both null the call
// succeeds without doing anything.
TResult CTarnelFont::LoadFontGlyphFromPacker(PackerEntry* pageEntry, PackerEntry* tableEntry) {
  if (pageEntry != nullptr) {
    const TResult result = LoadGlyphTextureFromPacker(pageEntry);
    if (Failed(result)) return result;
  }
  return tableEntry != nullptr ? LoadGlyphTableFromPacker(tableEntry) : RESULT_OK;
}

// Unlike the packer variant, both halves are required: a null table path fails, though only after
// the texture has loaded.
TResult CTarnelFont::LoadFontGlyphFromFile(const char16_t* pagePath, const char16_t* tablePath) {
  const TResult result = LoadGlyphTextureFromFile(pagePath);
  if (Failed(result)) return result;
  return LoadGlyphTableFromFile(tablePath);
}

// Draws the 256 characters onto one page, then stores their rectangles, the page texture and the
// font info. If the font data cannot be opened or the page cannot be built, nothing in this font
// has changed yet.
TResult CTarnelFont::RasteriseTrueType(const uint8_t* data, uint64_t size, uint32_t referenceSize, int32_t spacing) {
  CTrueTypePage page;
  uint32_t characters[kTrueTypePageCharacters];
  MainFontCharacters(characters);
  if (Failed(page.Open(data, size))) return RESULT_FAILED;
  const TResult built = page.Build(characters, kTrueTypePageCharacters, referenceSize, spacing, true);
  if (Failed(built)) return built;
  // Rectangles and info are stored independently of the texture, so after a texture failure they
  // already describe the new page.
  for (uint32_t i = 0; i < kTrueTypePageCharacters; ++i) SetGlyphRect(characters[i], page.Rects()[i]);
  C3DEngine* renderer = RendererOf(m_pWorld);
  // Without a renderer there is no texture, and the result stays RESULT_FAILED.
  C3DTexture* texture = renderer != nullptr ? renderer->CreateTexture(kFontTextureFlags, kFontTextureKey) : nullptr;
  TResult result = RESULT_FAILED;
  if (texture != nullptr) {
    // The page holds one byte per pixel, hence 8 bits. Width and height are passed as 16-bit
    // values, so the page height must fit into one.
    result = texture->MakeFromRaw(static_cast<uint16_t>(kTrueTypePageWidth), static_cast<uint16_t>(page.PageHeight()),
                                  8, page.Page(), nullptr);
    // A finished texture is handed to the mesh. If it failed, or there is no mesh to take it, it
    // is deleted here so that it does not leak; the result remains that of MakeFromRaw.
    if (Succeeded(result) && m_pObject != nullptr) {
      m_pObject->SetTexture(texture, 0);
    } else {
      renderer->DeleteTexture(texture, 0);
    }
  }
  if (m_infoCount > 0) m_pInfo[0] = page.Info();
  return result;
}

TResult CTarnelFont::MakeFontTTFFromAddress(const char16_t* name, const uint8_t* data, uint32_t size,
                                            uint32_t referenceSize, int32_t spacing) {
  (void)name;
  return RasteriseTrueType(data, size, referenceSize, spacing);
}

// Does not delete the stream, unlike ReadGlyphFile, because its callers keep theirs on the stack.
TResult CTarnelFont::RasteriseTrueTypeStream(CUtilsStream* stream, uint32_t referenceSize, int32_t spacing) {
  uint64_t size = 0;
  uint8_t* data = ReadWhole(stream, &size);
  if (data == nullptr) return RESULT_FAILED;
  const TResult result = RasteriseTrueType(data, size, referenceSize, spacing);
  // The file's bytes belong to this call and are freed whether rasterising succeeded or not.
  MemoryFree(data, __FILE__, __LINE__);
  return result;
}

TResult CTarnelFont::LoadFontTTFFromPacker(PackerEntry* entry, uint32_t referenceSize, int32_t spacing) {
  if (entry == nullptr) return RESULT_FAILED;
  CUtilsStream_Packer stream(kStreamRead, entry);
  return RasteriseTrueTypeStream(&stream, referenceSize, spacing);
}

TResult CTarnelFont::LoadFontTTFFromFile(const char16_t* path, uint32_t referenceSize, int32_t spacing) {
  if (path == nullptr) return RESULT_FAILED;
  // Read through the file layer, so the path takes its usual separators, case and UTF-8 rules.
  CUtilsStream_File stream(kStreamRead, path);
  return RasteriseTrueTypeStream(&stream, referenceSize, spacing);
}

// Bakes a TrueType file into a .glyph table and a .png page beside it, in the form the glyph
// loaders read. It works on a local page only, so this font's own glyphs and texture do not
// change.
TResult CTarnelFont::MakeGlyphFileFromTTF(const char16_t* path, uint32_t referenceSize, int32_t spacing) {
  if (path == nullptr) return RESULT_FAILED;
  CUtilsStream_File input(kStreamRead, path);
  uint64_t size = 0;
  uint8_t* data = ReadWhole(&input, &size);
  if (data == nullptr) return RESULT_FAILED;
  CTrueTypePage page;
  uint32_t characters[kTrueTypePageCharacters];
  MainFontCharacters(characters);
  TResult result = page.Open(data, size);
  if (Succeeded(result)) result = page.Build(characters, kTrueTypePageCharacters, referenceSize, spacing, false);
  if (Failed(result)) {
    MemoryFree(data, __FILE__, __LINE__);
    return result;
  }
  const FontInfo info = page.Info();
  char16_t name[kWorldTextUnits];
  // Both names extend the full source path. For font.ttf with a 512 x 256 page, reference size 24
  // and spacing 1, the table would be font.ttf.512x256.24.1.glyph.
  const int built = StringPrintf(name, kWorldTextUnits, u"%s.%dx%d.%d.%d.glyph", path,
                                 static_cast<int32_t>(kTrueTypePageWidth), static_cast<int32_t>(page.PageHeight()),
                                 static_cast<int32_t>(info.referenceSize), spacing);
  CUtilsStream_File table(kStreamWrite, name);
  // If the name could not be built, no file is opened and the method fails.
  bool written = built > 0 && Succeeded(table.Open());
  if (written) {
    uint8_t bytes[kGlyphTableBytes];
    WriteLE16(bytes, static_cast<uint16_t>(kGlyphTableVersion));
    // The layout must mirror ReadGlyphFile: the version in bytes 0 and 1, then 256 rectangles of
    // 16 bytes, then the info from byte 4098 to the end at 4110. Rectangle 0 belongs to code 32.
    for (uint32_t k = 0; k < kFontGlyphCodes; ++k) WriteGlyphRect(bytes + 2 + k * kGlyphRectBytes, page.Rects()[k]);
    WriteFontInfo(bytes + 2 + kFontGlyphCodes * kGlyphRectBytes, info);
    written = table.Write(bytes, 1, sizeof(bytes));
    table.Close();
  }
  result = written ? RESULT_OK : RESULT_FAILED;
  // The image is written only once the table is complete.
  if (written) {
    const uint64_t pixels = uint64_t{kTrueTypePageWidth} * page.PageHeight();
    auto* rgba = static_cast<uint8_t*>(MemoryAlloc(pixels * 4, __FILE__, __LINE__));
    C3DTextureRaw image(m_pWorld);
    if (rgba == nullptr) {
      result = RESULT_FAILED;
    } else {
      for (uint64_t i = 0; i < pixels; ++i) {
        // Every pixel is white and carries the page's byte as its alpha, so the glyph shapes live
        // in the alpha channel alone.
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = 255;
        rgba[4 * i + 3] = page.Page()[i];
      }
      image.Attach(static_cast<uint16_t>(kTrueTypePageWidth), static_cast<uint16_t>(page.PageHeight()), 32, rgba);
      StringPrintf(name, kWorldTextUnits, u"%s.%dx%d.%d.%d.png", path, static_cast<int32_t>(kTrueTypePageWidth),
                   static_cast<int32_t>(page.PageHeight()), static_cast<int32_t>(info.referenceSize), spacing);
      // A failed image makes the whole call fail, but the table written before it stays on disk.
      if (Failed(image.SaveToFile(name))) result = RESULT_FAILED;
      MemoryFree(rgba, __FILE__, __LINE__);
    }
  }
  MemoryFree(data, __FILE__, __LINE__);
  return result;
}

TResult CTarnelFont::ReadFontMapFromParam(CUtilsParametersBase* parameters, float cellWidth, float cellHeight) {
  if (parameters == nullptr) return RESULT_FAILED;
  for (uint32_t code = 0; code < kFontGlyphCodes; ++code) {
    char16_t key[16];
    if (!GridKey(code, key)) continue;
    char16_t text[kGridKeyUnits];
    // The default 1.1 names the top left cell.
    if (Failed(parameters->GetString(u"FONT", key, u"1.1", text, kGridKeyUnits))) continue;
    const char16_t* point = text;
    while (*point != 0 && *point != u'.') ++point;
    // A value without a point has no row, so the glyph keeps its earlier rectangle.
    if (*point == 0) continue;
    const float column = static_cast<float>(static_cast<uint16_t>(StringToLong(text)));
    const float row = static_cast<float>(static_cast<uint16_t>(StringToLong(point + 1)));
    SetGlyphRect(code, {(column - 1.0f) * cellWidth, (row - 1.0f) * cellHeight, column * cellWidth, row * cellHeight});
  }
  return RESULT_OK;
}

// Shared tail of the three texture loaders: they pass in the outcome of their load, and the grid
// is read only if it succeeded.
TResult CTarnelFont::ReadGridAfter(TResult loaded, CUtilsParametersBase* parameters, const char16_t* line,
                                   const char16_t* name) {
  if (Failed(loaded)) {
    // The line is a format whose %s takes the name, so a null name is replaced by an empty text.
    if (m_pWorld != nullptr) LogPrint(m_pWorld->logPath, 0, line, name != nullptr ? name : u"");
    return RESULT_FAILED;
  }
  if (parameters == nullptr) return RESULT_FAILED;
  const int32_t columns = parameters->GetInt(u"FONT", u"NB_COL", 16);
  const int32_t rows = parameters->GetInt(u"FONT", u"NB_ROW", 16);
  // 0 would divide by zero, and above 256 the cells have no size.
  if (columns < 1 || columns > static_cast<int32_t>(kGridLargestCells) || rows < 1 ||
      rows > static_cast<int32_t>(kGridLargestCells)) {
    return RESULT_FAILED;
  }
  // The setting divides 256, and the quotient is the number of cells across the page: 16 gives 16
  // cells of 0.0625, but 32 gives 8 cells of 0.125. The division is whole, so 100 gives 2 cells of
  // 0.5.
  return ReadFontMapFromParam(parameters, 1.0f / static_cast<float>(kGridLargestCells / columns),
                              1.0f / static_cast<float>(kGridLargestCells / rows));
}

TResult CTarnelFont::MakeTextureFromAddress(CUtilsParametersBase* parameters, const char16_t* name,
                                            const uint8_t* data, uint32_t size) {
  // A missing mesh is treated as a failed load, so it is logged like one.
  const TResult loaded = m_pObject != nullptr
                             ? m_pObject->MakeTextureFromAddress(kFontTextureFlags, kFontTextureKey, data, size, 0, name)
                             : RESULT_FAILED;
  return ReadGridAfter(loaded, parameters, u"# CTarnelFont::MakeTextureFromAddress failed! (\"%s\")\n", name);
}

TResult CTarnelFont::LoadTextureFromPacker(CUtilsParametersBase* parameters, PackerEntry* entry) {
  // A null entry is a failure here, whereas LoadGlyphTextureFromPacker accepts it as nothing to
  // do.
  const TResult loaded = m_pObject != nullptr && entry != nullptr
                             ? m_pObject->LoadTextureFromPacker(kFontTextureFlags, kFontTextureKey, entry, 0)
                             : RESULT_FAILED;
  return ReadGridAfter(loaded, parameters, u"# CTarnelFont::LoadTextureFromPacker failed! (\"%s\")\n",
                       entry != nullptr ? entry->entryName : nullptr);
}

TResult CTarnelFont::LoadTextureFromFile(CUtilsParametersBase* parameters, const char16_t* path) {
  const TResult loaded = m_pObject != nullptr
                             ? m_pObject->LoadTextureFromFile(kFontTextureFlags, kFontTextureKey, path, 0)
                             : RESULT_FAILED;
  return ReadGridAfter(loaded, parameters, u"# CTarnelFont::LoadTextureFromFile failed! (\"%s\")\n", path);
}
