/*
 * Checks how entries are found by name in a pak archive. PakWriter builds the bytes, ArchiveFile
 * puts them into a temporary file and opens it, and the answer of FindPackerEntry is compared with
 * ReferenceLookup, a second implementation working on the same bytes, and in places with
 * PackerScanLinear. A successful lookup leaves the file at the entry's first data byte and its
 * size in the record, and a Hit is made from these two. Further tests cover the written format, a
 * changing archive, failing allocations and opening.
 */
#include "TarnelUtils/UtilsPacker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "pakbuild/PakWriter.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

using pak::PakWriter;

// Where a lookup found its entry: the first data byte and the data size.
struct Hit {
  int64_t dataOffset;
  uint32_t dataSize;
  // Lets whole optionals be compared, where two misses are equal as well.
  bool operator==(const Hit&) const = default;
};

// The archive's rules written out plainly over its bytes, as the reference for every lookup.
std::optional<Hit> ReferenceLookup(const std::string& bytes, size_t start, const std::string& wanted) {
  if (wanted.empty() || wanted.size() >= 260) return std::nullopt;
  uint8_t key[4];
  KeyBytes(kBuildScrambleKey, key);
  // Folds only A to Z; bytes above 0x7F stay as they are.
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const int64_t size = static_cast<int64_t>(bytes.size());
  int64_t pos = static_cast<int64_t>(start);
  // How many entries may still be read. -1 means that no count has been seen and there is no
  // limit.
  int64_t left = -1;
  for (;;) {
    // A record begins with two little-endian words, the data size and the name length. Fewer than
    // eight bytes left ends the search.
    if (left == 0 || pos >= size || size - pos < 8) return std::nullopt;
    const uint32_t d = ReadLE32(data + pos);
    const uint32_t n = ReadLE32(data + pos + 4);
    // The remaining bytes are found by subtraction, so a huge length in a damaged header cannot
    // overflow a sum.
    if (n >= 260 || size - pos - 8 < n) return std::nullopt;
    std::string name(bytes, static_cast<size_t>(pos + 8), n);
    // The key starts again at its first byte for each name, wherever the name lies in the file.
    for (uint32_t i = 0; i < n; ++i) name[i] = static_cast<char>(name[i] ^ key[i % 4]);
    const int64_t dataStart = pos + 8 + n;
    if (name.rfind("*=", 0) == 0) {
      // Order matters: a missing number, other characters and more than ten digits are ruled out
      // before std::stoll runs, so it cannot throw. 2147483647 is the largest count accepted;
      // 2147483648 ends the search.
      if (name.size() < 3 || name.find_first_not_of("0123456789", 2) != std::string::npos ||
          name.size() > 12 || std::stoll(name.substr(2)) > INT32_MAX) {
        return std::nullopt;
      }
      left = std::stoll(name.substr(2));
      // A count entry has no data, so the next record follows its name directly. It does not use
      // up the count itself.
      pos = dataStart;
      continue;
    }
    if (d > INT32_MAX || d > size - dataStart) return std::nullopt;
    // The wanted text needs only to be the beginning of the entry's name, so "tex" finds
    // "Textures/Wood.png".
    bool match = name.size() >= wanted.size();
    for (size_t i = 0; match && i < wanted.size(); ++i) {
      match = lower(static_cast<unsigned char>(name[i])) == lower(static_cast<unsigned char>(wanted[i]));
    }
    if (match) return Hit{dataStart, d};
    pos = dataStart + d;
    // Entries passed over use up the count, while -1 stays unlimited. After "*=2", two entries
    // bring it to 0 and a third is not reached.
    if (left > 0) --left;
  }
}

// Going through unsigned char turns the byte 0xE9 into the unit 0x00E9; a signed char would be
// widened to 0xFFE9.
std::u16string Wide(const std::string& bytes) {
  std::u16string wide;
  for (char c : bytes) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

std::string Build(const PakWriter& writer) {
  std::string bytes;
  EXPECT_TRUE(writer.Build(&bytes));
  return bytes;
}

// One archive file, opened through the record the engine keeps.
class ArchiveFile {
 public:
  // Keeps a copy of the bytes, so that a Hit can be checked without reading the file again.
  explicit ArchiveFile(const std::string& bytes, int32_t startOffset = 0) : m_bytes(bytes) {
    test::WriteFileBytes(m_folder.File("data.pak"), bytes);
    EXPECT_EQ(RESULT_OK, PackerOpenArchive(&entry, test::ToUtf16(m_folder.File("data.pak")).c_str(), startOffset));
  }
  // The destructor body runs before the members are destroyed, so the archive is closed before its
  // temporary folder goes away.
  ~ArchiveFile() { PackerCloseArchive(&entry); }

  std::string Path() const { return m_folder.File("data.pak"); }
  const std::string& Bytes() const { return m_bytes; }

  // The indexed lookup's answer; on success also checks what the record and the file say.
  std::optional<Hit> Find(const std::u16string& name, TResult (*lookup)(const char16_t*, PackerEntry*) = FindPackerEntry) {
    if (lookup(name.c_str(), &entry) != RESULT_OK) return std::nullopt;
    // The record keeps the name as it was asked for, not the one stored in the archive; the two
    // differ for prefixes and for other letter case.
    EXPECT_EQ(name, std::u16string(entry.entryName));
    // Nothing may read from the file between the lookup and this line, as the position is part of
    // the answer.
    const int64_t at = ftello(entry.file);
    EXPECT_LE(static_cast<uint64_t>(at) + entry.entrySize, m_bytes.size());
    return Hit{at, static_cast<uint32_t>(entry.entrySize)};
  }
  std::string Data(const Hit& hit) const { return m_bytes.substr(static_cast<size_t>(hit.dataOffset), hit.dataSize); }

  PackerEntry entry;

 private:
  test::TempFolder m_folder;
  std::string m_bytes;
};

TEST(PakWriter, WritesTheGoldenBytesOfATwoEntryArchive) {
  PakWriter writer(0x11223344);
  ASSERT_TRUE(writer.AddEntry("a.txt", "hi"));
  ASSERT_TRUE(writer.AddEntry("B", "xyz"));
  // Names are scrambled and data stays plain. With the key bytes 44 33 22 11, 'a' is 0x61 ^ 0x44 =
  // 0x25, and the fifth letter uses 0x44 again. The explicit lengths are needed because the
  // headers contain zero bytes.
  const std::string twoEntries =
      std::string("\x02\0\0\0\x05\0\0\0", 8) + "\x25\x1d\x56\x69\x30" "hi" +
      std::string("\x03\0\0\0\x01\0\0\0", 8) + "\x06" "xyz";
  EXPECT_EQ(twoEntries, Build(writer));
  writer.SetLeadingCount(true);
  // The leading record is "*=2" for the two entries, with a data size of 0: 0x2A ^ 0x44 = 0x6E,
  // 0x3D ^ 0x33 = 0x0E, 0x32 ^ 0x22 = 0x10.
  EXPECT_EQ(std::string("\0\0\0\0\x03\0\0\0", 8) + "\x6e\x0e\x10" + twoEntries, Build(writer));

  // The parameter stores recognise the text by its plain length word and unscramble it whole.
  const std::string text = pak::ScrambleParameterText("K=1\n", 0x11223344);
  // The length word counts the whole text: 4 bytes for itself, 1 for the added line feed and 4 for
  // "K=1\n" make 9.
  EXPECT_EQ(std::string("\x09\0\0\0", 4) + "\x4e\x78\x1f\x20\x4e", text);
  std::string plain = text;
  uint8_t key[4];
  KeyBytes(0x11223344, key);
  // This also alters the plain length word, which is why the comparison starts at byte 4. Since
  // the key is four bytes long, it begins anew exactly there.
  XorBuffer(plain.data(), plain.size(), key, 4);
  EXPECT_EQ("\nK=1\n", plain.substr(4));
}

TEST(FindPackerEntry, AnswersTheLookupTable) {
  const std::string longName = "L" + std::string(258, 'n');  // 259 bytes, the longest
  PakWriter writer(kBuildScrambleKey, PakWriter::Mode::Permissive);
  // The order is part of the test: the first two names differ only in case, and the earlier one
  // must win. The entry without a name is never found, because an empty request is refused.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"Textures/Wood.png", "W1"}, {"textures/wood.png", "W2"}, {"textures/stone.png", "S"}, {"text.txt", "T"},
      {"Readme", "R"},             {"\xE9t\xE9.txt", "E"},        {longName, "LONG"},         {"", "empty"},
  };
  for (const auto& [name, data] : entries) writer.AddEntry(name, data);
  ArchiveFile archive(Build(writer));

  std::string upperLong = longName;
  upperLong[1] = 'N';
  const struct {
    std::u16string wanted;
    std::optional<std::string> data;
  } cases[] = {
      {u"Textures/Wood.png", "W1"},
      {u"TEXTURES/WOOD.PNG", "W1"},
      {u"textures/wood.png", "W1"},  // the first match in file order wins
      {u"textures/", "W1"},           // a prefix finds the first entry that begins with it
      {u"textures/s", "S"},
      {u"tex", "W1"},
      {u"text.", "T"},
      {u"readme", "R"},
      {u"README.md", std::nullopt},   // longer than the entry's name
      {Wide("\xE9T"), "E"},
      {Wide("\xC9t"), std::nullopt},  // only ASCII letters fold
      {u"\u0152eadme", "R"},          // units are narrowed to their low byte (0x52 'R')
      {Wide(longName), "LONG"},
      {Wide(upperLong), "LONG"},
      {Wide(longName + "x"), std::nullopt},  // 260 units
      {u"", std::nullopt},
      {u"nothing", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::ToUtf8(c.wanted));
    // The reference works on bytes, so the units are narrowed here as the lookup does it: 0x0152
    // becomes 0x52.
    std::string narrow;
    for (char16_t unit : c.wanted) narrow.push_back(static_cast<char>(unit & 0xFF));
    const std::optional<Hit> found = archive.Find(c.wanted);
    // The lookup is held against the reference and then against the data written in the table, so
    // a mistake shared by both implementations would still show.
    EXPECT_EQ(ReferenceLookup(archive.Bytes(), 0, narrow), found);
    ASSERT_EQ(c.data.has_value(), found.has_value());
    if (found) {
      EXPECT_EQ(*c.data, archive.Data(*found));
    }
  }
}

TEST(FindPackerEntry, StopsAtCountsAndDamagedHeaders) {
  using Make = void (*)(PakWriter&);
  // Each case builds one archive and lists names with whether they must be found. The common rule
  // is that a used-up count or a damaged header ends the search: entries in front of it stay
  // reachable, those behind it do not. A count entry is never an answer itself, as the "*" lookup
  // shows.
  const struct {
    const char* what;
    Make make;
    std::vector<std::pair<std::u16string, bool>> lookups;
  } cases[] = {
      {"count 2", [](PakWriter& w) { w.AddCountEntry("*=2"), w.AddEntry("a", "1"), w.AddEntry("b", "2"), w.AddEntry("c", "3"); },
       {{u"a", true}, {u"b", true}, {u"c", false}}},
      {"count 0", [](PakWriter& w) { w.AddCountEntry("*=0"), w.AddEntry("a", "1"); }, {{u"a", false}}},
      {"count after an entry", [](PakWriter& w) { w.AddEntry("a", "1"), w.AddCountEntry("*=1"), w.AddEntry("b", "2"), w.AddEntry("c", "3"); },
       {{u"a", true}, {u"b", true}, {u"c", false}, {u"*", false}}},
      {"count with letters", [](PakWriter& w) { w.AddEntry("a", "1"), w.AddCountEntry("*=5abc"), w.AddEntry("b", "2"); },
       {{u"a", true}, {u"b", false}}},
      {"negative count", [](PakWriter& w) { w.AddEntry("a", "1"), w.AddCountEntry("*=-5"), w.AddEntry("b", "2"); },
       {{u"a", true}, {u"b", false}}},
      {"count without number", [](PakWriter& w) { w.AddEntry("a", "1"), w.AddCountEntry("*="), w.AddEntry("b", "2"); },
       {{u"a", true}, {u"b", false}}},
      {"count beyond 31 bits", [](PakWriter& w) { w.AddEntry("a", "1"), w.AddCountEntry("*=2147483648"), w.AddEntry("b", "2"); },
       {{u"a", true}, {u"b", false}}},
      {"name of 260 bytes", [](PakWriter& w) { w.AddEntry("a", "1"), w.AddRaw(1, 260, "b" + std::string(259, 'x'), "2"), w.AddEntry("c", "3"); },
       {{u"a", true}, {u"b", false}, {u"c", false}}},
      {"header cut short", [](PakWriter& w) { w.AddEntry("a", "1"), w.AddBytes(std::string("\x01\0\0", 3)); },
       {{u"a", true}, {u"b", false}}},
      {"name cut short", [](PakWriter& w) { w.AddEntry("a", "1"), w.AddRaw(0, 10, "bcd", ""); },
       {{u"a", true}, {u"bcd", false}}},
      {"data past the end", [](PakWriter& w) { w.AddEntry("a", "1"), w.AddRaw(100, 1, "b", "xy"); },
       {{u"a", true}, {u"b", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PakWriter writer(kBuildScrambleKey, PakWriter::Mode::Permissive);
    c.make(writer);
    ArchiveFile archive(Build(writer));
    for (const auto& [wanted, found] : c.lookups) {
      SCOPED_TRACE(test::ToUtf8(wanted));
      const std::optional<Hit> hit = archive.Find(wanted);
      EXPECT_EQ(found, hit.has_value());
      EXPECT_EQ(ReferenceLookup(archive.Bytes(), 0, test::ToUtf8(wanted)), hit);
      // The linear scan must give the same hit as the index and the reference.
      EXPECT_EQ(hit, archive.Find(wanted, PackerScanLinear));
    }
  }
}

// Random archives of names that are prefixes of one another, with counts and damage, at random
// start offsets: the indexed lookup must give exactly the reference's answer.
TEST(FindPackerEntry, MatchesTheReferenceOnRandomArchives) {
  // The fixed seed makes every run build the same archives, so a failing round can be repeated.
  std::mt19937 random(20240611);
  const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  // Five characters, among them 'a' and 'A', make prefixes, duplicates and names differing only in
  // case frequent.
  const char alphabet[] = "aAb/.";
  const auto randomName = [&] {
    std::string name;
    for (int length = pick(6); length > 0; --length) name.push_back(alphabet[pick(5)]);
    return name;
  };
  for (int round = 0; round < 150; ++round) {
    PakWriter writer(kBuildScrambleKey, PakWriter::Mode::Permissive);
    std::vector<std::string> names;
    for (int i = pick(40); i > 0; --i) {
      // One record in thirty on average is a count, from 0 to 11, at any place in the archive.
      const int kind = pick(30);
      if (kind == 0) {
        writer.AddCountEntry("*=" + std::to_string(pick(12)));
      } else {
        names.push_back(randomName());
        writer.AddEntry(names.back(), std::string(static_cast<size_t>(pick(5)), 'd'));
      }
    }
    // At most seven stray bytes, too few for a header, so the archive then ends in a cut record.
    if (pick(4) == 0) writer.AddBytes(std::string(static_cast<size_t>(pick(8)), '\x7f'));
    const size_t start = static_cast<size_t>(pick(3) * 5);
    // The archive begins at 0, 5 or 10, and the same offset goes to the record and to the
    // reference.
    ArchiveFile archive(std::string(start, '\x01') + Build(writer), static_cast<int32_t>(start));

    std::vector<std::string> wanted = {"", "zz"};
    for (const std::string& name : names) {
      // Asks for every prefix of every name, the full name included. The name with an "a" added is
      // longer than its own entry but may still begin another one.
      for (size_t length = 1; length <= name.size(); ++length) wanted.push_back(name.substr(0, length));
      wanted.push_back(name + "a");
    }
    for (int i = 0; i < 20; ++i) wanted.push_back(randomName());
    for (const std::string& name : wanted) {
      SCOPED_TRACE("round " + std::to_string(round) + " name " + name);
      const std::optional<Hit> expected = ReferenceLookup(archive.Bytes(), start, name);
      ASSERT_EQ(expected, archive.Find(Wide(name)));
      ASSERT_EQ(expected, archive.Find(Wide(name), PackerScanLinear));
    }
  }
}

TEST(FindPackerEntry, RebuildsTheIndexWhenTheArchiveChanges) {
  // The same two names each time with different data for "x", so an index left over from another
  // archive would give itself away.
  const auto archiveWith = [](const std::string& data) {
    PakWriter writer(kBuildScrambleKey);
    writer.AddEntry("x", data);
    writer.AddEntry("y", "y");
    return Build(writer);
  };
  test::TempFolder folder;
  const std::string path = folder.File("main.pak");
  const std::u16string path16 = test::ToUtf16(path);
  PackerEntry entry;
  // Reads from where the lookup left the file, and so checks position and size together.
  const auto dataOf = [&](const char16_t* name) -> std::string {
    if (FindPackerEntry(name, &entry) != RESULT_OK) return "<none>";
    std::string data(static_cast<size_t>(entry.entrySize), '\0');
    EXPECT_EQ(data.size(), fread(data.data(), 1, data.size(), entry.file));
    return data;
  };

  test::WriteFileBytes(path, archiveWith("first"));
  ASSERT_EQ(RESULT_OK, PackerOpenArchive(&entry, path16.c_str(), 0));
  EXPECT_EQ("first", dataOf(u"x"));

  // Closed and another archive opened in its place (the runtime may hand out the same FILE*).
  PackerCloseArchive(&entry);
  // The index belongs to the open archive and has to go with it.
  EXPECT_EQ(nullptr, entry.index);
  test::WriteFileBytes(path, archiveWith("second!"));
  ASSERT_EQ(RESULT_OK, PackerOpenArchive(&entry, path16.c_str(), 0));
  EXPECT_EQ("second!", dataOf(u"x"));

  // The owner swaps the file under the record without closing it through the record.
  fclose(entry.file);
  test::WriteFileBytes(folder.File("other.pak"), archiveWith("third"));
  // The record holds a closed FILE* until this assignment, so no lookup may come in between. The
  // next one has to notice that its index describes another file.
  entry.file = fopen(folder.File("other.pak").c_str(), "rb");
  EXPECT_EQ("third", dataOf(u"x"));

  // Two archives in one file: the start offset selects one.
  const std::string one = archiveWith("one");
  test::WriteFileBytes(folder.File("both.pak"), one + archiveWith("two"));
  ASSERT_EQ(RESULT_OK, PackerOpenArchive(&entry, test::ToUtf16(folder.File("both.pak")).c_str(), 0));
  EXPECT_EQ("one", dataOf(u"x"));
  // The file stays the same and only the offset moves, so the index has to depend on both. From
  // offset 0 the search can run on into the second archive, but the "x" of the first comes
  // earlier.
  entry.startOffset = static_cast<int32_t>(one.size());
  EXPECT_EQ("two", dataOf(u"x"));
  entry.startOffset = 0;
  EXPECT_EQ("one", dataOf(u"x"));
  EXPECT_EQ("y", dataOf(u"y"));
  PackerCloseArchive(&entry);
  PackerCloseArchive(&entry);  // a second close is harmless
  EXPECT_EQ(nullptr, entry.file);
}

TEST(FindPackerEntry, WalksTheFileWhenTheIndexCannotBeBuilt) {
  PakWriter writer(kBuildScrambleKey, PakWriter::Mode::Permissive);
  for (const char* name : {"b/one", "a/two", "B/ONE/x", "c"}) writer.AddEntry(name, name);
  const std::u16string lookups[] = {u"b/one", u"B", u"a", u"c", u"missing"};
  // Every allocation the index makes fails in turn, the first lookup answering from the file.
  for (uint64_t failing = 1; failing <= 8; ++failing) {
    SCOPED_TRACE(failing);
    ArchiveFile archive(Build(writer));
    // Armed after the archive was opened, so that the count covers the lookups. A round whose
    // number is higher than the allocations made is just an ordinary lookup.
    MemoryFailNthAllocation(failing);
    for (const std::u16string& name : lookups) {
      EXPECT_EQ(ReferenceLookup(archive.Bytes(), 0, test::ToUtf8(name)), archive.Find(name));
    }
    // Turned off before the next round opens its archive.
    MemoryFailNthAllocation(0);
  }
}

TEST(PackerOpenArchive, OpensAtAnOffsetAndRefusesWhatCannotBeOpened) {
  test::TempFolder folder;
  PakWriter writer(kBuildScrambleKey);
  writer.AddEntry("entry", "payload");
  // The bytes before the archive would read as a damaged header.
  const std::string junk = "\xff\xff\xff\xff\xff\xff\xff";
  test::WriteFileBytes(folder.File("offset.pak"), junk + Build(writer));
  const std::u16string path = test::ToUtf16(folder.File("offset.pak"));

  PackerEntry entry;
  ASSERT_EQ(RESULT_OK, PackerOpenArchive(&entry, path.c_str(), static_cast<int32_t>(junk.size())));
  EXPECT_EQ(path, std::u16string(entry.archivePath));
  ASSERT_EQ(RESULT_OK, FindPackerEntry(u"ENTRY", &entry));
  EXPECT_EQ(7, entry.entrySize);
  // 7 bytes in front, 8 of header and 5 of name put the data at 20.
  EXPECT_EQ(static_cast<int64_t>(junk.size() + 8 + 5), ftello(entry.file));

  // The record still holds the archive opened above. A failed opening must leave it without file
  // and index, so that the next lookup fails instead of answering from the old archive.
  EXPECT_EQ(RESULT_FAILED, PackerOpenArchive(&entry, test::ToUtf16(folder.File("missing.pak")).c_str(), 0));
  EXPECT_EQ(nullptr, entry.file);
  EXPECT_EQ(nullptr, entry.index);
  EXPECT_EQ(RESULT_FAILED, FindPackerEntry(u"entry", &entry));
  EXPECT_EQ(RESULT_FAILED, PackerOpenArchive(&entry, path.c_str(), -1));
  EXPECT_EQ(RESULT_FAILED, PackerOpenArchive(&entry, std::u16string(260, u'a').c_str(), 0));
  EXPECT_EQ(nullptr, entry.file);
  // A missing record is refused as well.
  EXPECT_EQ(RESULT_FAILED, FindPackerEntry(u"entry", nullptr));
}

}  // namespace
