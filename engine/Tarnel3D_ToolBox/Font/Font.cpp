/*
 * Lays text out as textured quads in a mesh whose buffers are sized once, and measures, aligns,
 * justifies and wraps text with the same glyph widths. Create and CreateFrom make and size the
 * mesh first, then replace the glyph tables; a table from Create starts zeroed, so no code draws
 * until it gets a rectangle. PrintText measures and aligns, then alternates DrawText and Render
 * until m_pCursor is null. DrawText leaves m_pCursor at the first character it did not write.
 * Every batch reuses the same vertices, so it has to be rendered before the next one is written.
 */
#include "Font/Font.h"

#include <cmath>
#include <cstring>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DrawGroup.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

constexpr uint32_t kScreenKindFlags = 0x28010;
constexpr uint32_t kSpaceKindFlags = 0x28002;
constexpr uint32_t kFontRenderFlags = 0x20C29;
constexpr uint32_t kLowFlags = 0xFFFF;

// Raises each non-zero colour byte to 0xFF and keeps zero bytes and the alpha: 0x80402000 becomes
// 0x80FFFF00.
uint32_t Saturated(uint32_t color) {
  uint32_t out = color & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    if (((color >> shift) & 0xFF) != 0) out |= 0xFFu << shift;
  }
  return out;
}

// A null set counts as empty. The terminator is never a member, so asking about the unit after the
// last character answers false.
bool InSet(const char16_t* set, char16_t unit) {
  if (set == nullptr) return false;
  for (; *set != 0; ++set) {
    if (*set == unit) return true;
  }
  return false;
}

}  // namespace

CTarnelFont::CTarnelFont(CWorldData* world) : m_pWorld(world) {}

// Frees only the tables. The mesh object is deleted by Release, which has to run first.
CTarnelFont::~CTarnelFont() {
  FreeTables();
}

// The counts go to zero with the pointers, because Glyph and GlyphInfo test the counts and not the
// pointers.
void CTarnelFont::FreeTables() {
  MemoryFree(m_pGlyphs, __FILE__, __LINE__);
  MemoryFree(m_pInfo, __FILE__, __LINE__);
  m_pGlyphs = nullptr;
  m_pInfo = nullptr;
  m_glyphCount = 0;
  m_infoCount = 0;
}

float CTarnelFont::DesignWidth() const {
  return m_pWorld != nullptr ? static_cast<float>(m_pWorld->virtualWidth) : 0.0f;
}

float CTarnelFont::DesignHeight() const {
  return m_pWorld != nullptr ? static_cast<float>(m_pWorld->virtualHeight) : 0.0f;
}

// Stores the batch maximum that SizeMesh later multiplies, so it has to run before SizeMesh. A
// maximum out of range is refused before anything changes.
TResult CTarnelFont::MakeMeshObject(uint32_t flags, uint32_t maxChars) {
  if (maxChars == 0 || maxChars > kLargestBatchChars) return RESULT_FAILED;
  m_maxChars = maxChars;
  if ((flags & (kFontScreenObject | kFontSpaceObject)) != 0) {
    C3DEngine* renderer = RendererOf(m_pWorld);
    if (renderer != nullptr && m_pObject != nullptr) renderer->DeleteObject(m_pObject);
    m_pObject = nullptr;
    // With both object flags set, the screen mesh wins.
    const uint32_t kind = (flags & kFontScreenObject) != 0 ? kScreenKindFlags : kSpaceKindFlags;
    if (renderer != nullptr) m_pObject = renderer->CreateObject(kind, kFontRenderFlags);
  }
  if (m_pObject == nullptr) {
    if (m_pWorld != nullptr) m_pWorld->lastResult = RESULT_UNKNOWN_KIND;
    return RESULT_UNKNOWN_KIND;
  }
  // The first matching flag decides; with none of the three the earlier cull mode stays.
  if ((flags & kFontCullNone) != 0) {
    m_cullMode = kCullNone;
  } else if ((flags & kFontCullClockwise) != 0) {
    m_cullMode = 2;
  } else if ((flags & kFontCullCounterClockwise) != 0) {
    m_cullMode = 1;
  }
  return RESULT_OK;
}

// The source has to be a different font, since this font's own mesh is deleted before the source's
// kind and render flags are read.
TResult CTarnelFont::MakeMeshLike(const CTarnelFont* source, uint32_t maxChars) {
  if (source == nullptr || source->m_pObject == nullptr || maxChars == 0 || maxChars > kLargestBatchChars) {
    return RESULT_FAILED;
  }
  m_maxChars = maxChars;
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  if (m_pObject != nullptr) renderer->DeleteObject(m_pObject);
  m_pObject = renderer->CreateObject(source->m_pObject->GetKindFlags(), source->m_pObject->GetRenderFlags());
  if (m_pObject == nullptr) return RESULT_FAILED;
  m_cullMode = source->m_cullMode;
  return RESULT_OK;
}

// Needs m_pObject and m_maxChars set. With 1024 characters each group gets 6144 vertices and 6144
// indices, and group p starts at p x 6144.
TResult CTarnelFont::SizeMesh(uint32_t groups) {
  const uint32_t range = 6 * m_maxChars;
  if (Failed(m_pObject->Create(groups, groups * range, groups * range))) return RESULT_FAILED;
  m_pObject->Lock();
  if (groups == 1) {
    m_pObject->SetIndicesSequential();
  } else {
    for (uint32_t p = 0; p < groups; ++p) m_pObject->SetIndicesRange(p * range, range);
  }
  m_pObject->Unlock(0);
  return RESULT_OK;
}

// The mesh is made and sized before the old tables go, so a failure there leaves the glyphs in
// place. The zeroed font info has a reference size of 0, which GlyphWidth answers with width 0.
TResult CTarnelFont::Create(uint32_t flags, uint32_t maxChars) {
  const TResult made = MakeMeshObject(flags, maxChars);
  if (Failed(made)) return made;
  if (Failed(SizeMesh(1))) return RESULT_FAILED;
  FreeTables();
  m_pGlyphs = static_cast<GlyphRect*>(MemoryCalloc(kFontGlyphCodes, sizeof(GlyphRect), __FILE__, __LINE__));
  m_pInfo = static_cast<FontInfo*>(MemoryCalloc(1, sizeof(FontInfo), __FILE__, __LINE__));
  // If either allocation fails both are dropped, so the counts never describe a table that is not
  // there.
  if (m_pGlyphs == nullptr || m_pInfo == nullptr) {
    FreeTables();
    if (m_pWorld != nullptr) m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  m_glyphCount = kFontGlyphCodes;
  m_infoCount = 1;
  return RESULT_OK;
}

// MakeMeshLike has already rejected a null source and one without a mesh, so the rest reads both
// without a test. The tables are copied, not shared, and a source without tables leaves this font
// without them.
TResult CTarnelFont::CreateFrom(CTarnelFont* source, uint32_t maxChars) {
  if (Failed(MakeMeshLike(source, maxChars)) || Failed(SizeMesh(1))) return RESULT_FAILED;
  FreeTables();
  if (source->m_glyphCount > 0) {
    m_pGlyphs = static_cast<GlyphRect*>(MemoryAlloc(uint64_t{source->m_glyphCount} * sizeof(GlyphRect), __FILE__,
                                                    __LINE__));
    m_pInfo = static_cast<FontInfo*>(MemoryAlloc(uint64_t{source->m_infoCount} * sizeof(FontInfo), __FILE__,
                                                 __LINE__));
    if (m_pGlyphs == nullptr || m_pInfo == nullptr) {
      FreeTables();
      return RESULT_FAILED;
    }
    std::memcpy(m_pGlyphs, source->m_pGlyphs, uint64_t{source->m_glyphCount} * sizeof(GlyphRect));
    std::memcpy(m_pInfo, source->m_pInfo, uint64_t{source->m_infoCount} * sizeof(FontInfo));
    m_glyphCount = source->m_glyphCount;
    m_infoCount = source->m_infoCount;
  }
  for (uint32_t i = 0; i < source->m_pObject->GetGroupCount(); ++i) {
    m_pObject->SetGroupTexture(source->GetPageTexture(i), i, 0);
  }
  return RESULT_OK;
}

// The pointers are null afterwards, so a second call finds nothing to delete.
TResult CTarnelFont::Release() {
  m_pCursor = nullptr;
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (m_pObject != nullptr && renderer != nullptr) renderer->DeleteObject(m_pObject);
  m_pObject = nullptr;
  FreeTables();
  return RESULT_OK;
}

C3DTexture* CTarnelFont::GetPageTexture(uint32_t page) {
  return m_pObject != nullptr ? m_pObject->GetGroupTexture(page, 0) : nullptr;
}

// Before Create the glyph count is 0 and the rectangle is ignored. A longer table still takes only
// the first 256 codes here.
void CTarnelFont::SetGlyphRect(uint32_t code, const GlyphRect& rect) {
  if (code < kFontGlyphCodes && code < m_glyphCount) m_pGlyphs[code] = rect;
}

const GlyphRect* CTarnelFont::Glyph(uint32_t code) const {
  if (code >= m_glyphCount || IsEmptyGlyph(m_pGlyphs[code])) return nullptr;
  return &m_pGlyphs[code];
}

// All codes share the first info here; a derived font can choose one by code.
const FontInfo* CTarnelFont::GlyphInfo(uint32_t code) const {
  return code < m_glyphCount && m_infoCount > 0 ? m_pInfo : nullptr;
}

// A glyph spanning u 0.25 to 0.28125 on a page 1024 wide is 32 units; with reference size 32 and
// sx 16 it is 16 wide. A negative sx gives a negative width, which moves the pen left.
float CTarnelFont::GlyphWidth(uint32_t code, float sx, const FontInfo* info) const {
  const GlyphRect* rect = Glyph(code);
  // A reference size of 0 read from a file would divide by zero.
  if (rect == nullptr || info == nullptr || info->referenceSize == 0) return 0.0f;
  return (rect->u1 - rect->u0) * info->pageWidth / static_cast<float>(info->referenceSize) * sx;
}

// Widths are summed with |sx| so that the comparison for the widest line works, and the sign
// returns at the end. Glyph widths 10 and 12, a line feed, then 8, with sy 20, give (22, 40, 0). A
// trailing line feed counts as one more line.
C3DVector3 CTarnelFont::MeasureText(const char16_t* text, float sx, float sy) {
  const float scale = std::fabs(sx);
  float widest = 0.0f, line = 0.0f;
  uint32_t lines = 1;
  for (const char16_t* unit = text; unit != nullptr && *unit != 0; ++unit) {
    if (*unit == 10) {
      line = 0.0f;
      ++lines;
    } else if (*unit != 13) {
      line += GlyphWidth(*unit, scale, GlyphInfo(*unit));
      if (line > widest) widest = line;
    }
  }
  return {std::copysign(widest, sx), std::fabs(static_cast<float>(lines) * sy), 0.0f};
}

C3DVector3 CTarnelFont::AlignText(float x, float y, float z, uint32_t flags, C3DVector3 size) {
  if ((flags & kLowFlags) == 0) return {x, y, z};
  // For this kind of mesh the design screen plays no part: only centring on the given point
  // applies and the other alignment flags are ignored.
  if (m_pObject != nullptr && (m_pObject->GetKindFlags() & kObjectLayoutNormal) != 0) {
    if ((flags & kTextCentreX) != 0) x -= size.x / 2.0f;
    if ((flags & kTextCentreY) != 0) y -= size.y / 2.0f;
    return {x, y, z};
  }
  // Turned text runs along the screen's height, so the two extents change places.
  const bool rotated = (flags & kTextRotated) != 0;
  const float extentX = rotated ? DesignHeight() : DesignWidth();
  const float extentY = rotated ? DesignWidth() : DesignHeight();
  // One rule per axis, in this order: centring on x wins over centring on the screen, which wins
  // over the far edge. At design width 800, a text 200 wide given x 0 lands at -100, 300 or 600
  // (with size.z 0).
  if ((flags & kTextCentreX) != 0) {
    x -= size.x / 2.0f;
  } else if ((flags & kTextCentreScreenX) != 0) {
    x += (extentX - size.x) / 2.0f;
  } else if ((flags & kTextAlignFarEdge) != 0) {
    x += extentX - (size.x - size.z);
  }
  if ((flags & kTextCentreY) != 0) {
    y -= size.y / 2.0f;
  } else if ((flags & kTextCentreScreenY) != 0) {
    y += (extentY - size.y) / 2.0f;
  }
  return {x, y, z};
}

bool CTarnelFont::HitTestText(const char16_t* text, C3DVector3 size, uint32_t flags, C3DVector3* position,
                              const C3DVector2* point, float H) {
  (void)text;
  if (position == nullptr || point == nullptr) return false;
  // The tall box grows by three quarters of the height both above and below: a text 20 high is hit
  // over 50 units.
  const float m = (flags & kTextTallHitBox) != 0 ? 0.75f * size.y : 0.0f;
  bool hit;
  if ((flags & kTextRotated) == 0) {
    hit = position->x < point->x && point->x < position->x + size.x && position->y - m < point->y &&
          point->y < position->y + size.y + m;
  } else {
    // Undoes the turn of WriteQuad: layout x is H - screen y and layout y is screen x. With H 600
    // the screen point (100, 500) is tested as layout (100, 100).
    const float along = H - point->y;
    hit = position->y - m < point->x && point->x < position->y + size.y + m && position->x < along &&
          along < position->x + size.x;
  }
  if (hit) position->z = 1.0f;
  return hit;
}

// Packs the quads without gaps in drawing order; a derived font can place them by code instead.
uint32_t CTarnelFont::NextQuadVertex(uint32_t code, uint32_t quadIndex) {
  (void)code;
  return quadIndex * 6;
}

// Restricts the group to this batch: 10 quads give 60 vertices, 60 indices and 20 triangles. Quads
// left over from a longer batch stay in the buffer but are not drawn.
void CTarnelFont::EndBatch(uint32_t drawnQuads) {
  m_pObject->SetGroup(0, 0, 6 * drawnQuads, 0, 6 * drawnQuads, 2 * drawnQuads, kPrimitiveTriangleList, m_cullMode,
                      -1);
}

// The margins enlarge the quad but not its texture rectangle, so the same picture is stretched
// over the larger area.
void CTarnelFont::WriteQuad(uint32_t vertex, float left, float top, float width, float sy, const GlyphRect& rect,
                            uint32_t flags, uint32_t color, const float margins[2]) {
  const bool rotated = (flags & kTextRotated) != 0;
  // Margins are given in screen axes: turned, the screen x extent is the layout y extent.
  const float alongX = rotated ? margins[1] : margins[0];
  const float alongY = rotated ? margins[0] : margins[1];
  const float l = left - alongX, r = left + width + alongX, t = top - alongY, b = top + sy + alongY;
  const float H = DesignHeight();
  auto put = [&](uint32_t index, float x, float y, float u, float v) {
    // Turned with H 600, layout (10, 20) is written at screen (20, 590).
    if (rotated) {
      const float layoutX = x;
      x = y;
      y = H - layoutX;
    }
    m_pObject->SetVertex(vertex + index, x, y, 0.0f, color, u, v, 0.0f, 0.0f, 0.0f, 0);
  };
  // Two triangles that share the diagonal from top right to bottom left. Those two corners are
  // written twice because the indices run sequentially.
  put(0, l, t, rect.u0, rect.v0);
  put(1, r, t, rect.u1, rect.v0);
  put(2, l, b, rect.u0, rect.v1);
  put(3, l, b, rect.u0, rect.v1);
  put(4, r, t, rect.u1, rect.v0);
  put(5, r, b, rect.u1, rect.v1);
}

// Takes at most m_maxChars characters, counting line feeds and codes without a glyph. A cut batch
// answers the pen where it stopped; a finished text answers the line below the last one.
C3DVector3 CTarnelFont::DrawText(const char16_t* text, float lineStartX, float x, float y, float z, uint32_t flags,
                                 uint32_t vertexColor, float sx, float sy, const C3DVector2* point,
                                 const void* marginTable, uint32_t marginStride) {
  m_pCursor = text;
  if (m_pObject == nullptr || text == nullptr) {
    m_pCursor = nullptr;
    return {x, y, z};
  }
  const uint32_t renderFlags = m_pObject->GetRenderFlags();
  // Blending follows the vertex colour's alpha: zero switches it off, any other value on.
  // PrintText passes opaque white, so its batches always blend.
  m_pObject->SetCreation(m_pObject->GetKindFlags(),
                         (vertexColor >> 24) != 0 ? renderFlags | kRenderAlphaBlend : renderFlags & ~kRenderAlphaBlend);
  // Serves direct callers only: PrintText passes no point, having tested the whole text before
  // splitting it.
  if (point != nullptr && ((flags & kTextSaturateOnHit) != 0 || SaturatesOnEveryHit())) {
    C3DVector3 position = {x, y, z};
    if (HitTestText(text, MeasureText(text, sx, sy), flags, &position, point, DesignHeight())) {
      vertexColor = Saturated(vertexColor);
    }
  }
  size_t n = StringLength(text);
  const bool cut = n > m_maxChars;
  if (cut) n = m_maxChars;
  const bool margins = (flags & kTextMargins) != 0 && marginTable != nullptr;
  m_pObject->Lock();
  BeginBatch();
  uint32_t quads = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t code = text[i];
    if (code == 10) {
      y += sy;
      // The line start comes separately because x may be in the middle of a line when a batch
      // continues a cut text.
      x = lineStartX;
      continue;
    }
    // A carriage return is skipped even if the table has a rectangle for it, in step with
    // MeasureText.
    const GlyphRect* rect = code == 13 ? nullptr : Glyph(code);
    const FontInfo* info = GlyphInfo(code);
    if (rect == nullptr || info == nullptr) continue;
    const float width = GlyphWidth(code, sx, info);
    float margin[2] = {0.0f, 0.0f};
    if (margins) {
      // The table is indexed by code with a stride in bytes, two floats per entry, so it has to
      // reach every code drawn. Copying the bytes asks no alignment of it.
      std::memcpy(margin, static_cast<const uint8_t*>(marginTable) + uint64_t{code} * marginStride, sizeof(margin));
    }
    WriteQuad(NextQuadVertex(code, quads), x, y, width, sy, *rect, flags, vertexColor, margin);
    x += width;
    // Only drawn glyphs count, so skipped characters leave no unused vertices between quads.
    ++quads;
  }
  EndBatch(quads);
  m_pObject->Unlock(1);
  // Null ends PrintText's loop. With a maximum of 1024, a text of 2500 characters goes out as
  // 1024, 1024 and 452; one of exactly 1024 takes a single batch.
  m_pCursor = text[n] == 0 ? nullptr : text + n;
  return cut ? C3DVector3{x, y, 0.0f} : C3DVector3{x, y + sy, 0.0f};
}

C3DVector3 CTarnelFont::PrintText(const char16_t* text, float x, float y, float z, uint32_t flags, uint32_t color,
                                  float sx, float sy, const C3DVector2* point, const void* transform,
                                  uint32_t marginStride) {
  // One argument cannot be a margin table and a matrix at once.
  if ((flags & kTextMargins) != 0 && (flags & (kTextRotateZ | kTextMatrix)) != 0) return {x, y, 0.0f};
  float hit = 0.0f;
  C3DVector3 position = {x, y, z};
  if ((flags & kLowFlags) != 0) {
    const C3DVector3 size = MeasureText(text, sx, sy);
    position = AlignText(x, y, z, flags, size);
    // HitTestText writes its answer into z, so it gets a copy and the drawing position keeps its
    // own z.
    C3DVector3 probe = position;
    if (point != nullptr && HitTestText(text, size, flags, &probe, point, DesignHeight())) {
      hit = 1.0f;
      if ((flags & kTextSaturateOnHit) != 0) color = Saturated(color);
    }
    // Negative scales from the opposite corner turn the text by 180 degrees: a text of 80 x 20 at
    // (100, 50) starts at (180, 70) and runs left and up. The hit test comes before this, while
    // the size and position still describe the upright box. Mirroring both axes keeps the winding,
    // so the cull mode still fits.
    if ((flags & kTextUpsideDown) != 0) {
      sx = -sx;
      sy = -sy;
      position.x += size.x;
      position.y += size.y;
    }
  } else if (point != nullptr) {
    C3DVector3 probe = position;
    if (HitTestText(text, MeasureText(text, sx, sy), 0, &probe, point, DesignHeight())) hit = 1.0f;
  }
  // Puts the start on a half unit, 12.7 becoming 12.5. Later lines return to this same x; y is
  // left as it is.
  position.x = std::floor(position.x) + 0.5f;
  const float lineStartX = position.x;
  m_pCursor = text;
  // The colour goes to the object and the vertices stay white, which lets Render draw the shadow
  // by changing the object's colour alone.
  if (m_pObject != nullptr) m_pObject->SetColor(color);
  // An empty text still makes one pass with no quads and moves y down a line; a null text makes
  // none.
  while (m_pCursor != nullptr && m_pObject != nullptr) {
    position = DrawText(m_pCursor, lineStartX, position.x, position.y, position.z, flags, 0xFFFFFFFF, sx, sy, nullptr,
                        transform, marginStride);
    Render(flags, transform, marginStride);
  }
  m_pCursor = nullptr;
  return {position.x, position.y, hit};
}

// The data is read as one angle or as a whole matrix, the angle winning if both flags are set.
// With neither flag it is left unread, since it may then be a margin table.
void CTarnelFont::ApplyTransform(C3DMatrix* matrix, uint32_t flags, const void* transform) {
  if (transform == nullptr || m_pWorld == nullptr || m_pWorld->math == nullptr) return;
  if ((flags & kTextRotateZ) != 0) {
    float angle;
    std::memcpy(&angle, transform, sizeof(angle));
    m_pWorld->math->RotateZ(matrix, angle);
  } else if ((flags & kTextMatrix) != 0) {
    std::memcpy(matrix->m, transform, sizeof(matrix->m));
  }
}

TResult CTarnelFont::Render(uint32_t flags, const void* transform, uint32_t ignored) {
  (void)ignored;
  if (m_pObject == nullptr) return RESULT_FAILED;
  C3DMatrix* matrix = m_pObject->UseOwnMatrix();
  if ((flags & kTextShadow) != 0) {
    *matrix = kIdentityMatrix;
    ApplyTransform(matrix, flags, transform);
    if (m_pWorld != nullptr && m_pWorld->math != nullptr) {
      // The turned offset is (2, -2) because a layout shift of (2, 2) maps to that on the screen,
      // keeping the shadow on the same side of the letters.
      m_pWorld->math->TranslateXYZ(matrix, 2.0f, (flags & kTextRotated) != 0 ? -2.0f : 2.0f, 0.0f);
    }
    const uint32_t color = m_pObject->GetColor();
    // Black with the text's own alpha, so a translucent text casts an equally translucent shadow.
    // The colour is put back before the text itself is drawn.
    m_pObject->SetColor(color & 0xFF000000u);
    m_pObject->Render();
    m_pObject->SetColor(color);
  }
  *matrix = kIdentityMatrix;
  // Starts again from the identity so that the shadow's offset does not carry over into the text.
  ApplyTransform(matrix, flags, transform);
  m_pObject->Render();
  return RESULT_OK;
}

// The buffer must really hold kJustifyUnits + 1 units, however short the text, since all of it is
// cleared before the result is written.
int32_t CTarnelFont::JustifyText(char16_t* buffer, float sx, float sy, char16_t fill, char16_t separator) {
  if (buffer == nullptr) return -1;
  size_t length = 0;
  while (length <= kJustifyUnits && buffer[length] != 0) ++length;
  // One trailing separator is dropped so that it does not count as an empty last line. This also
  // admits a text one unit too long when that last unit is the separator.
  if (length > 0 && length <= kJustifyUnits + 1 && buffer[length - 1] == separator) buffer[--length] = 0;
  if (length > kJustifyUnits) return -1;
  char16_t original[kJustifyUnits + 1];
  // The lines are read from this copy because the padded output overwrites the buffer.
  std::memcpy(original, buffer, (length + 1) * sizeof(char16_t));
  const char16_t fillText[2] = {fill, 0};
  const float fillWidth = std::fabs(MeasureText(fillText, sx, sy).x);
  // Line widths, one per line; lines are at most the text's length plus one.
  float widths[kJustifyUnits + 1];
  uint32_t lines = 0;
  float widest = 0.0f;
  char16_t line[kJustifyUnits + 1];
  for (size_t start = 0;;) {
    size_t end = start;
    while (end < length && original[end] != separator) ++end;
    std::memcpy(line, original + start, (end - start) * sizeof(char16_t));
    line[end - start] = 0;
    widths[lines] = std::fabs(MeasureText(line, sx, sy).x);
    if (widths[lines] > widest) widest = widths[lines];
    ++lines;
    if (end >= length) break;
    start = end + 1;
  }
  // A fill character without a glyph pads nothing.
  auto padding = [&](uint32_t i) -> uint64_t {
    if (!(fillWidth > 0.0f)) return 0;
    const double count = std::floor((widest - widths[i]) / fillWidth);
    return count >= 1.0 && count < 1e9 ? static_cast<uint64_t>(count) / 2 : 0;
  };
  uint64_t total = length;
  for (uint32_t i = 0; i < lines; ++i) total += padding(i);
  // Tested before the buffer is cleared, so a refused text is still there for the caller. The
  // total includes the separators.
  if (total > kJustifyUnits) return -1;
  std::memset(buffer, 0, (kJustifyUnits + 1) * sizeof(char16_t));
  size_t out = 0, start = 0;
  // Splits exactly as the measuring pass did, so line i here belongs to widths[i].
  for (uint32_t i = 0; i < lines; ++i) {
    for (uint64_t k = padding(i); k > 0; --k) buffer[out++] = fill;
    size_t end = start;
    while (end < length && original[end] != separator) ++end;
    for (size_t j = start; j < end; ++j) buffer[out++] = original[j];
    if (i + 1 < lines) buffer[out++] = separator;
    start = end + 1;
  }
  return static_cast<int32_t>(lines);
}

// Copies greedily and remembers the last allowed break in both source and output. With glyphs 10
// wide, a limit of 40 and a space as break character, "ab cd" overflows at d, goes back to the
// space and becomes "ab", a line feed, "cd".
uint32_t CTarnelFont::Wrap(float sx, const char16_t* source, char16_t* destination, uint32_t capacity,
                           uint16_t maxWidth, char16_t breakCharacter, const char16_t* noBreakAfter,
                           const char16_t* noBreakBefore, bool keepTrailing, bool pagedWidths) {
  if (destination == nullptr || capacity == 0) return 0;
  uint32_t out = 0;
  if (source == nullptr) {
    destination[0] = 0;
    return 0;
  }
  const float limit = static_cast<float>(maxWidth);
  float width = 0.0f;
  int64_t candidateSource = -1;
  uint32_t candidateOut = 0;
  // One unit stays reserved for the terminator; a text that does not fit is cut.
  for (size_t i = 0; source[i] != 0 && out + 1 < capacity; ++i) {
    const char16_t code = source[i];
    if (code == 10) {
      destination[out++] = 10;
      width = 0.0f;
      // Forgetting the candidate keeps a later overflow from going back across this line feed.
      candidateSource = -1;
      continue;
    }
    const FontInfo* info = pagedWidths ? GlyphInfo(code) : (m_infoCount > 0 ? m_pInfo : nullptr);
    if (pagedWidths && info == nullptr) continue;
    if (code == breakCharacter) {
      if (!keepTrailing && source[i + 1] == 0) break;
      // The sets are checked against the break character's neighbours: the unit after it must not
      // be in noBreakBefore, nor the unit before it in noBreakAfter.
      if (!InSet(noBreakBefore, source[i + 1]) && !(i > 0 && InSet(noBreakAfter, source[i - 1]))) {
        candidateSource = static_cast<int64_t>(i);
        candidateOut = out;
      }
    }
    const float glyph = GlyphWidth(code, sx, info);
    const bool lineStart = out == 0 || destination[out - 1] == 10;
    width += glyph;
    if (width > limit && !lineStart) {
      // The line feed replaces the break character, and copying resumes with the unit after it.
      // Clearing the candidate ensures the same break is not taken twice.
      if (candidateSource >= 0) {
        out = candidateOut;
        destination[out++] = 10;
        i = static_cast<size_t>(candidateSource);
        width = 0.0f;
        candidateSource = -1;
        continue;
      }
      // Without a candidate the line is split right before this character, which then opens the
      // next line. The room is checked again because the line feed has used one unit.
      destination[out++] = 10;
      if (out + 1 >= capacity) break;
      width = glyph;
    } else if (width > limit) {
      // Alone on its line: the next character starts a new one.
      width = limit + 1.0f;
    }
    destination[out++] = code;
  }
  destination[out] = 0;
  return out;
}

// The line height has no influence on where lines break. All codes are measured with the first
// font info.
uint32_t CTarnelFont::WrapText(float sx, float sy, const char16_t* source, char16_t* destination, uint32_t capacity,
                               uint16_t maxWidth, char16_t breakCharacter, const char16_t* noBreakAfter,
                               const char16_t* noBreakBefore, bool keepTrailing) {
  (void)sy;
  return Wrap(sx, source, destination, capacity, maxWidth, breakCharacter, noBreakAfter, noBreakBefore, keepTrailing,
              false);
}
