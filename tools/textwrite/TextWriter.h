#pragma once
// Writers of the engine's text data files: string tables (plain UCS-2 or indexed charset-font
// codes), the symbol table, the sound list and the header of raw description files. All share
// the table layout {unit size 2, int32 L, offset width W, int32 N, L units, N offsets of W bytes},
// little-endian.
#include <cstdint>
#include <string>
#include <vector>

namespace textwrite {

// One text per line of UTF-8: LF or CR LF ends a line; "\n" stands for a line break and "\\" for
// a backslash inside a text. False, with a reason, for malformed UTF-8 or an unknown escape.
bool ParseLines(const std::string& utf8, std::vector<std::u16string>* lines, std::string* error);

// The table of the strings, each ending in a 0 unit, in order. width 0 takes the smallest of
// 1, 2 and 4 that holds every offset. False when a given width cannot hold them.
bool StringTable(const std::vector<std::u16string>& strings, int width, std::string* bytes, std::string* error);

// A symbol table for the characters the texts use: entry c is the indexed code of character c.
// The control codes 0 to 31 keep their own value (line feed and carriage return stay line breaks);
// the printable ASCII characters and every other character used get the codes 32, 33, ... in
// ascending order of character; characters not used map to 0xFFFF (no glyph). The table has as
// many entries as the highest character used plus one.
std::vector<char16_t> MakeSymbolTable(const std::vector<std::u16string>& texts);
std::string SymbolTableFile(const std::vector<char16_t>& symbols);
// Reads a symbol table file back; false for a malformed one.
bool ReadSymbolTableFile(const std::string& bytes, std::vector<char16_t>* symbols);
// The text in indexed codes: each character below the table's size replaced by its entry.
std::u16string ToIndexed(const std::u16string& text, const std::vector<char16_t>& symbols);

// The sound list: the names as a table with 2-byte offsets. False when an offset passes 65535.
bool SoundList(const std::vector<std::u16string>& names, std::string* bytes, std::string* error);

// uint16 version, uint32 n, n bytes of the 8-bit name ending in NUL. False for a name with a NUL
// or longer than 259 bytes.
bool RawFileHeader(const std::string& appName, uint16_t version, std::string* bytes, std::string* error);
constexpr uint16_t kRawFileVersion = 324;

}  // namespace textwrite
