#pragma once
// The main font: a table of glyph rectangles on a page texture, drawn as textured quads through
// one renderer mesh whose buffers are sized once for the batch maximum (six vertices and six
// indices per character). Texts are zero-terminated UCS-2; a code beyond the glyph table or with
// an all-zero rectangle has no glyph: it takes no width and draws nothing. The y scale is the line
// height; a glyph's width is (u1 - u0) x page width / reference size x the x scale.
//
// The table is filled by one of three loaders: a TrueType face rasterised through FreeType, a
// baked ".glyph" table with its page image, or a grid of cells from the FONT parameter section.
#include <cstdint>

#include "Font/FontRecords.h"
#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;
class C3DObject;
class C3DTexture;
class CUtilsParametersBase;
class CUtilsStream;

// Text flags of PrintText, DrawText, AlignText, HitTestText and Render.
constexpr uint32_t kTextCentreX = 0x1;
constexpr uint32_t kTextCentreY = 0x2;
constexpr uint32_t kTextCentreScreenX = 0x4;
constexpr uint32_t kTextCentreScreenY = 0x8;
constexpr uint32_t kTextAlignFarEdge = 0x10;
constexpr uint32_t kTextRotated = 0x20;  // layout (x, y) is drawn at screen (y, H - x)
constexpr uint32_t kTextUpsideDown = 0x40;
constexpr uint32_t kTextMargins = 0x80;
constexpr uint32_t kTextShadow = 0x100;
constexpr uint32_t kTextTallHitBox = 0x200;
constexpr uint32_t kTextSaturateOnHit = 0x400;
constexpr uint32_t kTextRotateZ = 0x800;
constexpr uint32_t kTextMatrix = 0x1000;

// Create flags.
constexpr uint32_t kFontScreenObject = 0x1;
constexpr uint32_t kFontSpaceObject = 0x2;
constexpr uint32_t kFontCullNone = 0x4;
constexpr uint32_t kFontCullCounterClockwise = 0x8;
constexpr uint32_t kFontCullClockwise = 0x10;

constexpr uint32_t kFontGlyphCodes = 256;
constexpr uint32_t kDefaultBatchChars = 1024;
// The largest batch: every page's vertex range of a charset font stays within 32 bits.
constexpr uint32_t kLargestBatchChars = 0x10000;
// .glyph tables: version 2, 256 rectangles for the codes from 32, the font info.
constexpr int16_t kGlyphTableVersion = 2;
constexpr uint32_t kGlyphTableFirstCode = 32;
constexpr uint32_t kGlyphTableBytes = 2 + kFontGlyphCodes * kGlyphRectBytes + kFontInfoBytes;
// JustifyText's buffer: this many units and a terminator.
constexpr uint32_t kJustifyUnits = 4096;
// Texture flags and key of every font page.
constexpr uint32_t kFontTextureFlags = 1;
constexpr uint32_t kFontTextureKey = 82;

class CTarnelFont : public CRootObject {
 public:
  explicit CTarnelFont(CWorldData* world);
  ~CTarnelFont() override;
  CTarnelFont(const CTarnelFont&) = delete;
  CTarnelFont& operator=(const CTarnelFont&) = delete;

  // A mesh like the source's with its glyphs, infos, cull mode and page textures.
  virtual TResult CreateFrom(CTarnelFont* source, uint32_t maxChars);
  // Flag 1 a screen mesh, flag 2 a 3D mesh; without either the font keeps its mesh, and without
  // one fails with RESULT_UNKNOWN_KIND (also the world's last result). Flags 4, 0x10, 8 choose
  // the cull mode 0, 2, 1.
  virtual TResult Create(uint32_t flags, uint32_t maxChars);
  virtual TResult Release();
  // Measures and aligns when the low 16 bits of the flags are set, then draws the text in
  // batches. The argument after the point is the margin table (flag 0x80) or the transform
  // (0x800, 0x1000); asked to be both it draws nothing. Answers (pen x, pen y, hit flag).
  virtual C3DVector3 PrintText(const char16_t* text, float x, float y, float z, uint32_t flags, uint32_t color,
                               float sx, float sy, const C3DVector2* point, const void* transform,
                               uint32_t marginStride);
  // Writes one batch of quads from the pen position and answers the pen after it.
  virtual C3DVector3 DrawText(const char16_t* text, float lineStartX, float x, float y, float z, uint32_t flags,
                              uint32_t vertexColor, float sx, float sy, const C3DVector2* point,
                              const void* marginTable, uint32_t marginStride);
  // Draws the mesh (a black shadow 2 units off first with flag 0x100).
  virtual TResult Render(uint32_t flags, const void* transform, uint32_t ignored);

  // Grid font: the page texture, then the glyph table from the FONT section.
  virtual TResult MakeTextureFromAddress(CUtilsParametersBase* parameters, const char16_t* name, const uint8_t* data,
                                         uint32_t size);
  virtual TResult LoadTextureFromPacker(CUtilsParametersBase* parameters, PackerEntry* entry);
  virtual TResult LoadTextureFromFile(CUtilsParametersBase* parameters, const char16_t* path);
  // TrueType: codes 32 to 255 rasterised onto one page texture.
  virtual TResult MakeFontTTFFromAddress(const char16_t* name, const uint8_t* data, uint32_t size,
                                         uint32_t referenceSize, int32_t spacing);
  virtual TResult LoadFontTTFFromPacker(PackerEntry* entry, uint32_t referenceSize, int32_t spacing);
  virtual TResult LoadFontTTFFromFile(const char16_t* path, uint32_t referenceSize, int32_t spacing);
  // Bakes the file into "path.1024xH.S.P.glyph" and "path.1024xH.S.P.png" beside it; the font
  // itself does not change.
  virtual TResult MakeGlyphFileFromTTF(const char16_t* path, uint32_t referenceSize, int32_t spacing);
  // Baked tables.
  virtual TResult MakeFontGlyphFromAddress(const uint8_t* page, uint32_t pageSize, const uint8_t* table,
                                           uint32_t tableSize);
  virtual TResult MakeGlyphTextureFromAddress(const uint8_t* data, uint32_t size);
  // The block is a whole .glyph file (kGlyphTableBytes).
  virtual TResult MakeGlyphTableFromAddress(const uint8_t* data, uint32_t size);
  virtual TResult LoadFontGlyphFromPacker(PackerEntry* pageEntry, PackerEntry* tableEntry);
  virtual TResult LoadGlyphTextureFromPacker(PackerEntry* entry);
  virtual TResult LoadGlyphTableFromPacker(PackerEntry* entry);
  virtual TResult LoadFontGlyphFromFile(const char16_t* pagePath, const char16_t* tablePath);
  virtual TResult LoadGlyphTextureFromFile(const char16_t* path);
  virtual TResult LoadGlyphTableFromFile(const char16_t* path);

  // (widest line with the sign of sx, lines x |sy|, 0); an empty text is one line.
  virtual C3DVector3 MeasureText(const char16_t* text, float sx, float sy);
  virtual C3DVector3 AlignText(float x, float y, float z, uint32_t flags, C3DVector3 size);
  // Pads the lines of the buffer (kJustifyUnits units and a terminator) with fill characters so
  // that they centre on the widest; answers the line count, or -1 for a text that is too long or
  // a padded text that would not fit (the text then stays, less a trailing separator).
  virtual int32_t JustifyText(char16_t* buffer, float sx, float sy, char16_t fill, char16_t separator);
  // Copies source to destination (capacity units, terminator included) with line feeds so that no
  // line is wider than maxWidth; answers the units written. The no-break sets are zero-terminated
  // (null: empty).
  virtual uint32_t WrapText(float sx, float sy, const char16_t* source, char16_t* destination, uint32_t capacity,
                            uint16_t maxWidth, char16_t breakCharacter, const char16_t* noBreakAfter,
                            const char16_t* noBreakBefore, bool keepTrailing);
  virtual C3DTexture* GetPageTexture(uint32_t page);
  // 256 rectangles for the codes from 32 and the font info.
  virtual TResult ReadGlyphTable(CUtilsStream* stream);

  // True when the point lies strictly inside the text box (taller with flag 0x200; in screen
  // axes with 0x20, H being the design height); position->z becomes 1.0 then.
  bool HitTestText(const char16_t* text, C3DVector3 size, uint32_t flags, C3DVector3* position,
                   const C3DVector2* point, float H);
  // Codes of 256 and above are ignored.
  void SetGlyphRect(uint32_t code, const GlyphRect& rect);
  // The codes that have a key in the FONT section take the cell its column and row name.
  TResult ReadFontMapFromParam(CUtilsParametersBase* parameters, float cellWidth, float cellHeight);

  const GlyphRect* GetGlyphTable() const { return m_pGlyphs; }
  const FontInfo* GetFontInfo() const { return m_pInfo; }
  C3DObject* GetObject() const { return m_pObject; }
  int32_t GetCullMode() const { return m_cullMode; }
  uint32_t GetMaxChars() const { return m_maxChars; }
  const char16_t* GetCursor() const { return m_pCursor; }

 protected:
  // The rectangle of a code, or null when it has none.
  const GlyphRect* Glyph(uint32_t code) const;
  // The info a code's width is taken with; null when the code lies outside the font.
  virtual const FontInfo* GlyphInfo(uint32_t code) const;
  // (u1 - u0) x page width / reference size x sx; 0 without a glyph.
  float GlyphWidth(uint32_t code, float sx, const FontInfo* info) const;
  // The quads of one batch: where the quad of a code goes and the groups that draw them.
  virtual void BeginBatch() {}
  virtual uint32_t NextQuadVertex(uint32_t code, uint32_t quadIndex);
  virtual void EndBatch(uint32_t drawnQuads);
  // Whether a hit saturates the vertex colour without flag 0x400.
  virtual bool SaturatesOnEveryHit() const { return false; }
  // The shared wrapping; pagedWidths takes each code's width with its own page's info and drops
  // codes outside the font.
  uint32_t Wrap(float sx, const char16_t* source, char16_t* destination, uint32_t capacity, uint16_t maxWidth,
                char16_t breakCharacter, const char16_t* noBreakAfter, const char16_t* noBreakBefore,
                bool keepTrailing, bool pagedWidths);
  // The mesh of Create's flags, the cull mode and the batch maximum.
  TResult MakeMeshObject(uint32_t flags, uint32_t maxChars);
  // A mesh with the source's kind and render flags; RESULT_FAILED without one.
  TResult MakeMeshLike(const CTarnelFont* source, uint32_t maxChars);
  // Group count groups each of 6 x the maximum vertices and indices, the ranges filled.
  TResult SizeMesh(uint32_t groups);
  void FreeTables();
  float DesignWidth() const;
  float DesignHeight() const;

  CWorldData* m_pWorld;
  GlyphRect* m_pGlyphs = nullptr;
  FontInfo* m_pInfo = nullptr;
  const char16_t* m_pCursor = nullptr;
  int32_t m_cullMode = 1;
  uint32_t m_maxChars = kDefaultBatchChars;
  C3DObject* m_pObject = nullptr;
  // Entries of the glyph table and of the info array.
  uint32_t m_glyphCount = 0;
  uint32_t m_infoCount = 0;

 private:
  // One quad of the batch, its corners enlarged by the margins and turned for flag 0x20.
  void WriteQuad(uint32_t vertex, float left, float top, float width, float sy, const GlyphRect& rect,
                 uint32_t flags, uint32_t color, const float margins[2]);
  // Reads a .glyph file from an open stream (version 2, then the table), closing and deleting it.
  TResult ReadGlyphFile(CUtilsStream* stream);
  // A TrueType face from memory onto the page texture.
  TResult RasteriseTrueType(const uint8_t* data, uint64_t size, uint32_t referenceSize, int32_t spacing);
  // Reads a whole TrueType file from the stream (opened and closed here) and rasterises it.
  TResult RasteriseTrueTypeStream(CUtilsStream* stream, uint32_t referenceSize, int32_t spacing);
  // The grid page texture loaded, or its failure line.
  TResult ReadGridAfter(TResult loaded, CUtilsParametersBase* parameters, const char16_t* line,
                        const char16_t* name);
  void ApplyTransform(C3DMatrix* matrix, uint32_t flags, const void* transform);
};
