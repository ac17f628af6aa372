/*
 * Bakes the charset font from the characters the texts use and writes those texts as tables of
 * font codes. The baking runs first because it fills the symbol list, through which both the
 * string tables and the plain texts are then converted; when it fails, nothing else is written.
 * The symbol table goes out last, from that same list, so that codes and symbols agree. Errors go
 * to the diagnostics with the origin of the source concerned.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Pelago/DataFileNames.h"
#include "common/NamePattern.h"
#include "fontbake/CharsetBaker.h"
#include "mkdata/Emitters.h"
#include "textwrite/TextWriter.h"

namespace mkdata {
namespace {

// A folder of its own for the baker's page pictures, removed with the object.
class ScratchFolder {
 public:
  // mkdtemp creates the folder and replaces the X letters in place, so pattern then holds the real
  // path. On failure the path stays empty, which EmitCharset tests before it bakes.
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelago_mkdata.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~ScratchFolder() {
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  // A copy would remove the folder a second time, possibly while the first object still needs it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

bool ReadWhole(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Stream buffer iterators take the bytes as they are, where formatted reading would skip blanks.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::vector<std::u16string> Texts(const std::vector<StringEntry>& entries) {
  std::vector<std::u16string> texts;
  for (const StringEntry& entry : entries) texts.push_back(entry.text);
  return texts;
}

// Widens byte by byte without decoding, which is right for 7-bit text only.
std::u16string Units(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The game store's value of the key, else fallback.
std::string GameValue(const SampleSources& sources, const std::string& section, const std::string& key,
                      const std::string& fallback) {
  const ParameterValue* value = sources.gameParams.Find(section, key);
  return value != nullptr ? value->text : fallback;
}

// Collects the texts per language, bakes them, then adds the font stream and its page pictures to
// the output. On false some entries may already have been added, so the caller has to go by the
// diagnostics.
bool EmitCharset(const SampleSources& sources, const std::string& fontPath, uint32_t faceIndex,
                 fontbake::CharsetFont* font, DataOutput* output, Diagnostics* diagnostics) {
  std::vector<fontbake::CharsetLanguage> languages;
  for (const LanguageStrings& language : sources.languages) {
    fontbake::CharsetLanguage charset{language.charsetMask, Texts(language.game)};
    for (const std::u16string& text : Texts(language.commons)) charset.texts.push_back(text);
    for (const PlainTextSource& text : sources.texts) {
      // Plain texts such as credits are drawn with the same font, so their lines count toward
      // their language's characters.
      if (text.code == language.code) charset.texts.insert(charset.texts.end(), text.lines.begin(), text.lines.end());
    }
    languages.push_back(std::move(charset));
  }
  const Origin& origin = sources.charset.origin;
  // Must outlive the page loop below: its destructor deletes the pictures that the loop reads
  // back.
  ScratchFolder scratch;
  std::string error;
  if (scratch.Path().empty()) {
    diagnostics->Error(origin, "no scratch folder for the charset pages");
    return false;
  }
  if (!fontbake::BakeCharset(fontPath, languages, sources.charset.referenceSize, sources.charset.spacing,
                             scratch.Path(), font, &error, faceIndex)) {
    diagnostics->Error(origin, error);
    return false;
  }
  const std::string streamName = GameValue(sources, "MAIN_FONT", "MAIN_FONT_CHARSET_FILE_PATH", "");
  output->AddEntry(streamName, font->stream, sources.gameParams.OriginOf("MAIN_FONT", "MAIN_FONT_CHARSET_FILE_PATH"),
                   diagnostics);
  const ParameterValue* pageKey = sources.gameParams.Find("MAIN_FONT", "MAIN_FONT_CHARSET_TEXTURE_PATH");
  // The store's pattern wins over the built-in one; both are brought to 16-bit units because
  // FormatName gets one type of pattern.
  const std::u16string pagePattern =
      pageKey != nullptr ? Units(pageKey->text) : std::u16string(pelago::names::kCharsetPageFile);
  for (uint32_t page = 0; page < font->pages; ++page) {
    std::string name, picture;
    // Page numbers start at 0 and take the place of the pattern's %d, so each page gets a name of
    // its own.
    if (!toolcommon::FormatName(pagePattern.c_str(), {std::to_string(page)}, &name)) {
      diagnostics->Error(sources.gameParams.OriginOf("MAIN_FONT", "MAIN_FONT_CHARSET_TEXTURE_PATH"),
                         "the page pattern must hold one %d");
      return false;
    }
    // The baker's own file names are fixed as charset.0.png, charset.1.png and so on; only the
    // entry's name follows the pattern.
    if (!ReadWhole(scratch.Path() + "/charset." + std::to_string(page) + ".png", &picture)) {
      diagnostics->Error(origin, "the baker left no page " + std::to_string(page));
      return false;
    }
    output->AddEntry(name, picture, origin, diagnostics);
  }
  return true;
}

// The table with the given offset width (0: the smallest that holds the offsets); its width.
int Table(const std::vector<std::u16string>& texts, int width, std::string* bytes, const Origin& origin,
          Diagnostics* diagnostics) {
  std::string error;
  if (!textwrite::StringTable(texts, width, bytes, &error)) {
    diagnostics->Error(origin, error);
    return 0;
  }
  // The sixth byte of a finished table holds its offset width. A return of 0 therefore stands for
  // failure, and EmitTables relies on that.
  return static_cast<unsigned char>((*bytes)[5]);
}

// The plain text file: its lines, each ended by a zero unit, in the font's codes, and the offset
// of each line.
void EmitPlainText(const PlainTextSource& source, const std::vector<char16_t>& symbols, DataOutput* output,
                   Diagnostics* diagnostics) {
  std::u16string text;
  std::vector<uint16_t> offsets;
  for (const std::u16string& line : source.lines) {
    // Offsets are stored in 16 bits, so 65535 is the last place a line can start. The test comes
    // before the line is added, so the last line may run past that limit.
    if (text.size() > 0xFFFF) {
      diagnostics->Error(source.origin, "the text passes the last offset a line can have");
      return;
    }
    offsets.push_back(static_cast<uint16_t>(text.size()));
    text += textwrite::ToIndexed(line, symbols);
    text += u'\0';
  }
  std::string bytes;
  auto put = [&bytes](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
  // Serves for the text units and for the offsets, which both take 2 bytes.
  const uint8_t unitSize = 2;
  const int32_t length = static_cast<int32_t>(text.size());
  const int32_t lines = static_cast<int32_t>(offsets.size());
  // The header is 1 + 4 + 1 + 4 = 10 bytes, in the machine's byte order. Two lines of 2 and 1
  // codes give 5 units with their zeros and the offsets 0 and 3, so the whole takes 10 + 10 + 4 =
  // 24 bytes.
  put(&unitSize, 1);
  put(&length, 4);
  put(&unitSize, 1);
  put(&lines, 4);
  put(text.data(), text.size() * 2);
  put(offsets.data(), offsets.size() * 2);
  using namespace pelago::names;
  output->AddEntry(toolcommon::NameOf(kStringsFolder) +
                       toolcommon::NameOf(kTextFile, {source.code, "." + source.part, toolcommon::NameOf(kIndexedTextSuffix)}),
                   bytes, source.origin, diagnostics);
}

// Converts both sections to font codes and writes each as a table of its own, in two passes so
// that the offset widths come out equal.
void EmitTables(const LanguageStrings& language, const std::vector<char16_t>& symbols, DataOutput* output,
                Diagnostics* diagnostics) {
  using namespace pelago::names;
  std::vector<std::u16string> game, commons;
  for (const std::u16string& text : Texts(language.game)) game.push_back(textwrite::ToIndexed(text, symbols));
  for (const std::u16string& text : Texts(language.commons)) commons.push_back(textwrite::ToIndexed(text, symbols));
  // The strings manager joins the two tables only when their offsets have one width.
  std::string gameBytes, commonsBytes;
  // The first pass lets each table pick its smallest width: if the game table needs 2 and the
  // commons table 1, width becomes 2 and both are written again with it.
  const int width = std::max(Table(game, 0, &gameBytes, language.origin, diagnostics),
                             Table(commons, 0, &commonsBytes, language.origin, diagnostics));
  // Zero is left only when both tables failed, and Table has already reported why.
  if (width == 0) return;
  Table(game, width, &gameBytes, language.origin, diagnostics);
  Table(commons, width, &commonsBytes, language.origin, diagnostics);
  const std::string folder = toolcommon::NameOf(kStringsFolder);
  const std::string suffix = toolcommon::NameOf(kIndexedTextSuffix);
  output->AddEntry(folder + toolcommon::NameOf(kTextFile, {language.code, "", suffix}), gameBytes, language.origin,
                   diagnostics);
  output->AddEntry(folder + toolcommon::NameOf(kTextFile, {language.code, toolcommon::NameOf(kCommonsPart), suffix}),
                   commonsBytes, language.origin, diagnostics);
}

}  // namespace

// Entry point for all text output. The order matters: font.symbols is empty until EmitCharset has
// succeeded.
void EmitTexts(const SampleSources& sources, const std::string& fontPath, uint32_t faceIndex, DataOutput* output,
               Diagnostics* diagnostics) {
  fontbake::CharsetFont font;
  if (!EmitCharset(sources, fontPath, faceIndex, &font, output, diagnostics)) return;
  for (const LanguageStrings& language : sources.languages) EmitTables(language, font.symbols, output, diagnostics);
  for (const PlainTextSource& text : sources.texts) EmitPlainText(text, font.symbols, output, diagnostics);
  // The symbol table comes from all languages together, so the first one lends its origin for
  // messages.
  const Origin origin = sources.languages.empty() ? Origin{"strings/en.txt", 0} : sources.languages.front().origin;
  output->AddEntry(toolcommon::NameOf(pelago::names::kStringsFolder) +
                       toolcommon::NameOf(pelago::names::kSymbolTableFile),
                   textwrite::SymbolTableFile(font.symbols), origin, diagnostics);
}

}  // namespace mkdata
