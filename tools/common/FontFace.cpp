/*
 * Finds a face by family name with FreeType and keeps it, with its library, until Close.
 */
#include "common/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace toolcommon {

FontFace::~FontFace() { Close(); }

void FontFace::Close() {
  // The face goes before the library that owns it; the nulls set below make a repeated Close
  // harmless.
  if (m_face != nullptr) FT_Done_Face(m_face);
  if (m_library != nullptr) FT_Done_FreeType(m_library);
  m_face = nullptr;
  m_library = nullptr;
}

bool FontFace::Open(const std::string& path, const std::string& family, std::string* error) {
  Close();
  if (FT_Init_FreeType(&m_library) != 0) {
    m_library = nullptr;
    *error = "FreeType does not start";
    return false;
  }
  // The real count is known only once a face is open, so 1 lets the loop reach face 0, which then
  // supplies it.
  FT_Long faces = 1;
  for (FT_Long index = 0; index < faces; ++index) {
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, path.c_str(), index, &face) != 0) {
      *error = "cannot read the font " + path;
      return false;
    }
    faces = face->num_faces;
    if (face->family_name != nullptr && family == face->family_name) {
      m_face = face;
      m_index = static_cast<uint32_t>(index);
      return true;
    }
    FT_Done_Face(face);
  }
  *error = "no face of family \"" + family + "\" in " + path;
  return false;
}

bool FontFace::HasGlyph(char32_t character) const {
  // FreeType answers glyph index 0 for a character the face lacks.
  return m_face != nullptr && FT_Get_Char_Index(m_face, character) != 0;
}

}  // namespace toolcommon
