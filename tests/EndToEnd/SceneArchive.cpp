/*
 * Builds the data a test run loads: a baked font, generated PNG textures, the symbol and sound
 * lists packed into one archive, and loose WAVE files beside it. BuildSceneData works in one pass
 * and stops with a message at the first failure. The font is baked first because its page count
 * and symbols shape later entries. The settings text refers to entries by path, so a renamed entry
 * must be renamed there as well.
 */
#include "SceneArchive.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsTables.h"
#include "fontbake/CharsetBaker.h"
#include "pakbuild/PakWriter.h"
#include "support/TempFolder.h"
#include "support/WaveFiles.h"
#include "textwrite/TextWriter.h"

namespace test {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr uint32_t kTextureSide = 32;

// A picture of one colour (0xRRGGBB) whose alpha is the shape's coverage at each pixel (x and y
// from the centre in units of half the side).
template <typename Shape>
bool WriteSprite(const std::string& path, Shape coverage, uint32_t rgb = 0xFFFFFF) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Changed after setjmp and read after a possible longjmp; without volatile its value would then
  // be indeterminate.
  volatile bool written = false;
  // libpng reports an error by jumping back here with a nonzero value, which skips the block,
  // leaves written false and goes on to the cleanup.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kTextureSide, kTextureSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(kTextureSide * 4);
    for (uint32_t y = 0; y < kTextureSide; ++y) {
      for (uint32_t x = 0; x < kTextureSide; ++x) {
        // Samples at the pixel's centre, so the shape is symmetric: x = 0 gives 0.5 / 16 - 1 =
        // -0.96875 and x = 31 gives +0.96875.
        const float dx = (static_cast<float>(x) + 0.5f) / (kTextureSide / 2.0f) - 1.0f;
        const float dy = (static_cast<float>(y) + 0.5f) / (kTextureSide / 2.0f) - 1.0f;
        // Shapes may leave the range 0 to 1, as a radial falloff does in the corners (1 - 1.37 =
        // -0.37), and a negative float has no defined conversion to a byte.
        const float a = std::fmax(0.0f, std::fmin(1.0f, coverage(dx, dy)));
        row[x * 4] = static_cast<png_byte>(rgb >> 16);
        row[x * 4 + 1] = static_cast<png_byte>(rgb >> 8);
        row[x * 4 + 2] = static_cast<png_byte>(rgb);
        row[x * 4 + 3] = static_cast<png_byte>(a * 255.0f);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  // Copes with either creation having failed: a struct that was never made is passed as a null
  // pointer.
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  // fclose stands first so the file is closed even when writing failed, and a failed final flush
  // counts as failure too.
  return fclose(file) == 0 && written;
}

}  // namespace

bool BuildSceneData(const std::string& folder, const std::vector<SceneText>& texts, SceneData* data,
                    std::string* error) {
  if (!std::filesystem::exists(kFontPath)) {
    *error = std::string(kFontPath) + " is missing (fonts-noto-cjk)";
    return false;
  }
  std::vector<fontbake::CharsetLanguage> languages;
  for (const SceneText& text : texts) {
    // Each language gets its own text plus the score text the particle burst draws. The language
    // number indexes kLanguages directly, so it must be a valid index.
    languages.push_back({kLanguages[text.language].charsetMask, {text.text, u"+100"}});
  }
  fontbake::CharsetFont font;
  if (!fontbake::BakeCharset(kFontPath, languages, 24, 2, folder, &font, error)) return false;

  pak::PakWriter writer(kBuildScrambleKey);
  if (!writer.AddEntry("fonts/scene.font", font.stream, error)) return false;
  // Page 0 becomes fonts/charset.0.png, the form the %d pattern in the settings expects.
  for (uint32_t page = 0; page < font.pages; ++page) {
    const std::string name = "charset." + std::to_string(page) + ".png";
    if (!writer.AddEntry("fonts/" + name, ReadFileBytes(folder + "/" + name), error)) return false;
  }
  // Each shape returns unclamped coverage. The pulse is a ring: full at radius 0.7 and gone a
  // sixth to either side, at about 0.53 and 0.87. The star keeps 0.5 at the end of an axis but is
  // already below zero at (0.5, 0.5).
  struct Sprite {
    const char* name;
    float (*coverage)(float, float);
  } sprites[] = {
      {"firework.png", [](float x, float y) { return 1.0f - std::sqrt(x * x + y * y); }},
      {"star.png", [](float x, float y) { return 1.0f - 4.0f * std::fabs(x * y) - 0.5f * (x * x + y * y); }},
      {"pulse.png", [](float x, float y) { return 1.0f - 6.0f * std::fabs(std::sqrt(x * x + y * y) - 0.7f); }}};
  for (const Sprite& sprite : sprites) {
    const std::string path = folder + "/" + sprite.name;
    if (!WriteSprite(path, sprite.coverage)) {
      *error = "cannot write " + path;
      return false;
    }
    if (!writer.AddEntry(std::string("effects/") + sprite.name, ReadFileBytes(path), error)) return false;
  }
  // The menu dialog: nine frame parts (corners, edges and body in their own shades) and the
  // slider's notch.
  static const char* const kFrameParts[] = {"UPPER_LEFT", "UPPER", "UPPER_RIGHT", "LEFT",      "BODY",
                                            "RIGHT",      "LOWER_LEFT", "LOWER", "LOWER_RIGHT"};
  // Opens the section and collects one key per part, such as
  // DLG_UPPER_LEFT_TEXTURE_FILE_NAME=menu/frame0.png. These names must equal the ones
  // EndToEndWorld::LoadMenus looks up.
  std::string menuKeys = "[MENU_DIALOG]\nBUTTONS_SLIDER_TEXTURE_FILE_NAME=menu/slider.png\n";
  for (size_t part = 0; part < 9; ++part) {
    const std::string name = "menu/frame" + std::to_string(part) + ".png";
    // In the row-by-row 3 by 3 order, 4 is the body, the other even numbers are corners and the
    // odd ones are edges.
    const uint32_t shade = part == 4 ? 0x203048 : part % 2 == 0 ? 0xC0A060 : 0x806030;
    std::filesystem::create_directories(folder + "/menu");
    if (!WriteSprite(folder + "/" + name, [](float, float) { return 0.9f; }, shade) ||
        !writer.AddEntry(name, ReadFileBytes(folder + "/" + name), error)) {
      // WriteSprite reports no text of its own, so this fills in a message only where none has
      // been set.
      if (error->empty()) *error = "cannot write " + name;
      return false;
    }
    menuKeys += std::string("DLG_") + kFrameParts[part] + "_TEXTURE_FILE_NAME=" + name + "\n";
  }
  if (!WriteSprite(folder + "/menu/slider.png", [](float x, float y) { return 1.0f - x * x - y * y; }) ||
      !writer.AddEntry("menu/slider.png", ReadFileBytes(folder + "/menu/slider.png"), error)) {
    if (error->empty()) *error = "cannot write the slider";
    return false;
  }
  // The symbol table the typed text is coded with.
  if (!writer.AddEntry("strings/_symbols.utf8.indexed.ucs2.raw", textwrite::SymbolTableFile(font.symbols), error)) {
    return false;
  }

  // The sound list in the archive; the sounds and the music as loose WAVE files beside it.
  std::string soundList;
  // The path listed here must match the loose file written below, because the list carries the
  // name and not the sound itself.
  if (!textwrite::SoundList({u"sounds/chime.wav"}, &soundList, error) ||
      !writer.AddEntry("strings/_sounds.ascii.ucs2.raw", soundList, error)) {
    return false;
  }
  std::filesystem::create_directories(folder + "/sounds");
  std::filesystem::create_directories(folder + "/music");
  // The theme's 44100 frames at 44100 Hz last one second, short enough for a test to hear it loop.
  if (!SoxSine(folder + "/sounds/chime.wav", 1, 22050, 16, kSoundFrames) ||
      !SoxSine(folder + "/music/theme.wav", 2, 44100, 16, 44100)) {
    *error = "sox could not write the sounds";
    return false;
  }
  // Written only after the last AddEntry, so the file holds the full set of entries.
  data->archivePath = folder + "/scene.pak";
  if (!writer.WriteFile(data->archivePath, error)) return false;
  data->symbols = font.symbols;
  // menuKeys begins with its own section header, so it can follow the music keys without joining
  // their section.
  data->settings =
      "[MAIN_FONT]\n"
      "MAIN_FONT_CHARSET_FILE_PATH=fonts/scene.font\n"
      "MAIN_FONT_CHARSET_TEXTURE_PATH=fonts/charset.%d.png\n"
      "[PARTICULES]\n"
      "FIREMORK_TEXTURE_FILE_NAME=effects/firework.png\n"
      "STAR_TEXTURE_FILE_NAME=effects/star.png\n"
      "PULSE_TEXTURE_FILE_NAME=effects/pulse.png\n"
      "[MUSIC]\n"
      "MUSIC_FILE_NAME=music/theme.wav\n" +
      menuKeys;
  return true;
}

}  // namespace test
