#pragma once
// Small valid inputs for the readers, made the way their tests make them: archives, parameter
// texts, models and string tables by the project's writers, pictures by ImageMagick, videos by
// ffmpeg, sounds as WAVE bytes, a TrueType font from Debian's DejaVu package. Each is made once.
#include <cstdint>
#include <string>

namespace test {

inline const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }
inline uint32_t Size(const std::string& text) { return static_cast<uint32_t>(text.size()); }

// Makes every fixture below, so none is first made while a case makes allocations fail.
void MakeFixtures();

// An archive (build key) with "options.ini" (the parameter text below), "data/one.txt" ("one")
// and "models/quad.3dx" (the model below).
const std::string& ArchiveBytes();
// "[S]\nK=7\n" behind a line that is not a length word.
const std::string& ParameterText();
// A version-32 model of one triangle-list group, four vertices and six indices, without textures.
const std::string& ModelFile();
// An animation list of two elements: a colour modifier, then a scale and a position modifier.
const std::string& AnimationList();
// An OBJ file of one quad, UTF-16 with CR LF line ends as the exporter writes it.
const std::string& ObjFile();
// A 16 x 8 picture in the format of the extension: "png", "jpg" or "tga" (ImageMagick), or "raw"
// (256 x 256 RGB bytes).
const std::string& Picture(const std::string& extension);
// A one-second Theora video with Vorbis sound, 32 x 16 pixels.
const std::string& VideoFile();
// A fifth of a second of silent Theora video, 16 x 16 pixels.
const std::string& SilentVideoFile();
// A mono 16-bit PCM WAVE of a few samples.
const std::string& WaveFile();
// DejaVu Sans, whole.
const std::string& TrueTypeFont();
// String tables: three plain strings, offsets of the given width (1, 2 or 4).
const std::string& StringTable(int width);
// The symbol file for the texts "Bonjour" and "Gr\u00FC\u00DFe".
const std::string& SymbolTable();
// A .glyph table (version 2) for codes 32 to 287 on a 1024 x 256 page.
const std::string& GlyphTable();
// A charset stream of one page (mask 1) with no remap units.
const std::string& CharsetStream();

}  // namespace test
