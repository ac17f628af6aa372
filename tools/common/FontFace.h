#pragma once
// A face of a font file, chosen by its family name among the faces of a collection, and the
// question of which characters it draws.
#include <cstdint>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace toolcommon {

class FontFace {
 public:
  FontFace() = default;
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Opens the first face of the file whose family name is family. False, with a reason, when the
  // file cannot be read or holds no such face.
  bool Open(const std::string& path, const std::string& family, std::string* error);
  // Its position in the file (0 for a plain font file).
  uint32_t Index() const { return m_index; }
  bool HasGlyph(char32_t character) const;

 private:
  void Close();

  FT_LibraryRec_* m_library = nullptr;
  FT_FaceRec_* m_face = nullptr;
  uint32_t m_index = 0;
};

}  // namespace toolcommon
