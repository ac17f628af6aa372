#pragma once
// One line of text drawn onto a canvas through FreeType, from a face of a font file.
#include <cstdint>
#include <string>

#include "common/Canvas.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace toolcommon {

class TextPainter {
 public:
  TextPainter() = default;
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // False, with a reason, when face faceIndex of the file cannot be opened.
  bool Open(const std::string& path, uint32_t faceIndex, std::string* error);
  // Draws text centred on (cx, cy), its em height pixels tall, made smaller until it is at most
  // maxWidth wide (0: any width). False, with a reason, for a character the face cannot draw.
  bool Draw(Canvas* canvas, const std::u16string& text, float cx, float cy, int height, int maxWidth,
            const Colour& colour, std::string* error);

 private:
  // The width of text at the face's current size, in pixels.
  bool Measure(const std::u16string& text, int* width, std::string* error);

  FT_LibraryRec_* m_library = nullptr;
  FT_FaceRec_* m_face = nullptr;
};

}  // namespace toolcommon
