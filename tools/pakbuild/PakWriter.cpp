/*
 * Collects the pieces of an archive in memory and writes them out in the order they were added. In
 * strict mode each entry's name and size are checked as it is added, while conflicts between names
 * wait for Build, when the whole set is known. Data entries, raw entries and the leading count
 * share one routine that lays out header, scrambled name and data; loose bytes go around it.
 * Building changes nothing in the writer, so it can be repeated or followed by more entries.
 */
#include "pakbuild/PakWriter.h"

#include <algorithm>
#include <fstream>

#include "TarnelUtils/UtilsBytes.h"
#include "platform/text/Utf.h"

namespace pak {
namespace {

constexpr size_t kMaxNameBytes = 259;
// 2^31 - 1, the largest size a signed 32-bit field can hold.
constexpr uint64_t kMaxDataBytes = INT32_MAX;

// Folds A to Z alone, whatever the locale. Bytes from 0x80 up stay as they are, so accented
// letters that differ in case remain different names.
std::string Lower(const std::string& name) {
  std::string lowered = name;
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

}  // namespace

bool NameFromUtf8(const std::string& utf8, std::string* name, std::string* error) {
  // UTF-16 needs no more units than UTF-8 has bytes, so one extra leaves room for the terminating
  // zero that ends the loop below.
  std::vector<char16_t> units(utf8.size() + 1);
  platform::Utf8ToUtf16(utf8.c_str(), units.data(), units.size());
  name->clear();
  for (const char16_t* unit = units.data(); *unit != 0; ++unit) {
    // Malformed bytes arrive as U+FFFD and are refused with the rest.
    if (*unit > 0xFF) return Fail(error, "name \"" + utf8 + "\" is not UTF-8 or has a character above U+00FF");
    name->push_back(static_cast<char>(*unit));
  }
  return true;
}

std::string NameToUtf8(const std::string& name) {
  std::string utf8;
  for (char c : name) {
    // Made unsigned first, because a negative char would bring its sign bits into the shift.
    const unsigned byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      // Values from 0x80 to 0xFF take two bytes: 0xE9 becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
      // 0xA9.
      utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return utf8;
}

std::string ScrambleParameterText(const std::string& text, uint32_t key) {
  std::string out(4, '\0');
  out += '\n';
  out += text;
  // Written once the text is in place, because the length counts the word and the line end too:
  // "abc" gives 4 + 1 + 3 = 8.
  WriteLE32(reinterpret_cast<uint8_t*>(out.data()), static_cast<uint32_t>(out.size()));
  uint8_t keyBytes[4];
  KeyBytes(key, keyBytes);
  // The reader XORs the whole text, word included; the word is stored plain so that the reader
  // recognises the text by it, and unscrambles to garbage on its own line.
  for (size_t i = 4; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ keyBytes[i % 4]);
  return out;
}

PakWriter::PakWriter(uint32_t key, Mode mode) : m_key(key), m_mode(mode) {}

bool PakWriter::AddEntry(const std::string& name, const std::string& data, std::string* error) {
  // The permissive mode skips these checks and takes the entry as it comes.
  if (m_mode == Mode::Strict) {
    const std::string shown = "\"" + NameToUtf8(name) + "\"";
    if (name.empty()) return Fail(error, "an entry name is empty");
    if (name.size() > kMaxNameBytes) return Fail(error, "name " + shown + " has 260 bytes or more");
    if (name.compare(0, 2, "*=") == 0) return Fail(error, "name " + shown + " begins \"*=\"");
    if (data.size() > kMaxDataBytes) return Fail(error, "entry " + shown + " has 2 GiB of data or more");
  }
  // In strict mode the limits above keep both casts exact. The kind Entry is what the count and
  // the prefix check go by.
  m_pieces.push_back({Kind::Entry, static_cast<uint32_t>(data.size()), static_cast<uint32_t>(name.size()), name, data});
  return true;
}

// Goes in as a raw piece, so it is refused in strict mode and does not add to the N of a leading
// count.
bool PakWriter::AddCountEntry(const std::string& name) {
  return AddRaw(0, static_cast<uint32_t>(name.size()), name, std::string());
}

bool PakWriter::AddRaw(uint32_t dataSizeField, uint32_t nameLengthField, const std::string& name,
                       const std::string& data) {
  if (m_mode == Mode::Strict) return false;
  m_pieces.push_back({Kind::Raw, dataSizeField, nameLengthField, name, data});
  return true;
}

bool PakWriter::AddBytes(const std::string& bytes) {
  if (m_mode == Mode::Strict) return false;
  m_pieces.push_back({Kind::Bytes, 0, 0, std::string(), bytes});
  return true;
}

bool PakWriter::CheckPrefixes(std::string* error) const {
  // Pairs the folded name, used for sorting and comparing, with the original spelling, used in the
  // message.
  std::vector<std::pair<std::string, const std::string*>> names;
  for (const Piece& piece : m_pieces) {
    if (piece.kind == Kind::Entry) names.emplace_back(Lower(piece.name), &piece.name);
  }
  std::sort(names.begin(), names.end());
  // In sorted order every name that begins with another follows it directly or follows a name
  // that also begins with it, so neighbours suffice.
  for (size_t i = 1; i < names.size(); ++i) {
    // For "ab", "abc", "b" the first pair is the conflict. A name shorter than its neighbour
    // cannot match, as the comparison covers the neighbour's full length.
    if (names[i].first.compare(0, names[i - 1].first.size(), names[i - 1].first) == 0) {
      const std::string a = NameToUtf8(*names[i - 1].second);
      const std::string b = NameToUtf8(*names[i].second);
      return Fail(error, names[i].first == names[i - 1].first
                             ? "names \"" + a + "\" and \"" + b + "\" are the same without regard to case"
                             : "name \"" + a + "\" begins name \"" + b + "\": a lookup of it would be ambiguous");
    }
  }
  return true;
}

void PakWriter::AppendEntry(std::string* out, uint32_t dataSizeField, uint32_t nameLengthField,
                            const std::string& name, const std::string& data) const {
  // Only the name is scrambled; header and data go out plain. A 5-byte name with 10 bytes of data
  // takes 8 + 5 + 10 = 23 bytes.
  uint8_t header[8];
  WriteLE32(header, dataSizeField);
  WriteLE32(header + 4, nameLengthField);
  out->append(reinterpret_cast<const char*>(header), sizeof header);
  std::string scrambled = name;
  uint8_t keyBytes[4];
  KeyBytes(m_key, keyBytes);
  XorBuffer(scrambled.data(), scrambled.size(), keyBytes, sizeof keyBytes);
  out->append(scrambled);
  out->append(data);
}

bool PakWriter::Build(std::string* archive, std::string* error) const {
  if (m_mode == Mode::Strict && !CheckPrefixes(error)) return false;
  // Cleared after the check, so a refused build leaves the caller's string as it was.
  archive->clear();
  if (m_leadingCount) {
    const size_t entries = std::count_if(m_pieces.begin(), m_pieces.end(),
                                         [](const Piece& piece) { return piece.kind == Kind::Entry; });
    // Built here and not through AddEntry, which refuses such a name in strict mode. Three entries
    // give "*=3", with a name length of 3 and no data.
    const std::string count = "*=" + std::to_string(entries);
    AppendEntry(archive, 0, static_cast<uint32_t>(count.size()), count, std::string());
  }
  for (const Piece& piece : m_pieces) {
    if (piece.kind == Kind::Bytes) archive->append(piece.data);
    else AppendEntry(archive, piece.dataSizeField, piece.nameLengthField, piece.name, piece.data);
  }
  return true;
}

bool PakWriter::WriteFile(const std::string& path, std::string* error) const {
  std::string archive;
  // Built before the file is opened, so a refused archive does not truncate an existing one.
  if (!Build(&archive, error)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) return Fail(error, "cannot write " + path);
  return true;
}

}  // namespace pak
