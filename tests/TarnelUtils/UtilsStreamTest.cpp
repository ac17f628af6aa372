/*
 * Runs the packer, memory and file streams through the same operations of opening, reading,
 * seeking, telling and closing, and checks where they differ. The packer streams share one archive
 * file through a record: a lookup fills the record, Open takes the entry from it, and from then on
 * each stream has to keep its own place. The file tests add the open modes and the byte order on
 * reading and writing, and the last test calls the swapping function directly.
 */
#include "TarnelUtils/UtilsStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsStream_Packer.h"
#include "pakbuild/PakWriter.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

// A refused read gives the text "<failed>", so one comparison checks both the result and the
// bytes.
std::string Read(CUtilsStream& stream, size_t bytes) {
  std::string out(bytes, '\0');
  if (!stream.Read(out.data(), 1, bytes)) return "<failed>";
  return out;
}

// An archive of two entries behind a few bytes of something else, opened through its record.
class PackerStreams : public testing::Test {
 protected:
  // The archive starts behind the four bytes of "head", so opening it with offset 4 also checks
  // that entry positions are counted from the archive's start and not from the file's.
  void SetUp() override {
    pak::PakWriter writer(kBuildScrambleKey);
    writer.AddEntry("one", "0123456789");
    writer.AddEntry("two", "abcdefghij");
    std::string bytes;
    ASSERT_TRUE(writer.Build(&bytes));
    test::WriteFileBytes(m_folder.File("data.pak"), "head" + bytes);
    ASSERT_EQ(RESULT_OK, PackerOpenArchive(&m_entry, test::ToUtf16(m_folder.File("data.pak")).c_str(), 4));
  }
  void TearDown() override { PackerCloseArchive(&m_entry); }

  // Finds the entry and opens a stream over it, as the readers do.
  void OpenEntry(CUtilsStream_Packer& stream, const char16_t* name) {
    // The lookup and Open belong together: the record holds one entry at a time, so another lookup
    // in between would make the stream open that entry instead.
    ASSERT_EQ(RESULT_OK, FindPackerEntry(name, &m_entry));
    ASSERT_EQ(RESULT_OK, stream.Open());
  }

  // Declared before the record and therefore destroyed after it; TearDown has closed the archive
  // by then, so the folder is removed with no open file in it.
  test::TempFolder m_folder;
  PackerEntry m_entry;
};

TEST_F(PackerStreams, InterleavedStreamsKeepTheirOwnPlace) {
  CUtilsStream_Packer one(kStreamRead, &m_entry);
  CUtilsStream_Packer two(kStreamRead, &m_entry);
  OpenEntry(one, u"one");
  OpenEntry(two, u"two");
  EXPECT_EQ("012", Read(one, 3));
  EXPECT_EQ("abcd", Read(two, 4));
  EXPECT_EQ("345", Read(one, 3));
  ASSERT_EQ(RESULT_OK, FindPackerEntry(u"two", &m_entry));  // a lookup moves the shared file
  EXPECT_EQ("6789", Read(one, 4));
  EXPECT_TRUE(two.Seek(-2, kStreamSeekEnd));
  EXPECT_EQ("ij", Read(two, 2));
  // 3 + 3 + 4 bytes were read. The reads and the seek of the other stream do not count here.
  EXPECT_EQ(10, one.Tell());
  EXPECT_EQ(RESULT_OK, one.Close());
  EXPECT_EQ(RESULT_OK, two.Close());
  EXPECT_EQ("<failed>", Read(one, 1));
}

// An entry several read-aheads long, read in small pieces that straddle the read-ahead's ends,
// with jumps back and forth and another stream moving the shared file in between, gives every
// byte where it lies; a read as long as the read-ahead goes to the file itself.
TEST(PackerStreamReadAhead, SmallReadsGiveEveryByteWhereItLies) {
  std::string long_(10000, '\0');
  // Steps of 7 run through all 26 letters, and i / 26 shifts each run against the one before. The
  // pattern repeats after 676 bytes, and 4096 is no multiple of that, so data taken from one
  // read-ahead too early or too late would differ.
  for (size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  pak::PakWriter writer(kBuildScrambleKey);
  writer.AddEntry("long", long_);
  writer.AddEntry("short", "0123456789");
  std::string bytes;
  ASSERT_TRUE(writer.Build(&bytes));
  test::TempFolder folder;
  test::WriteFileBytes(folder.File("data.pak"), bytes);
  PackerEntry entry;
  ASSERT_EQ(RESULT_OK, PackerOpenArchive(&entry, test::ToUtf16(folder.File("data.pak")).c_str(), 0));
  CUtilsStream_Packer stream(kStreamRead, &entry);
  CUtilsStream_Packer other(kStreamRead, &entry);
  ASSERT_EQ(RESULT_OK, FindPackerEntry(u"long", &entry));
  ASSERT_EQ(RESULT_OK, stream.Open());
  ASSERT_EQ(RESULT_OK, FindPackerEntry(u"short", &entry));
  ASSERT_EQ(RESULT_OK, other.Open());
  size_t otherAt = 0;
  // Pieces of 3 do not divide 4096: the one that starts at 4095 spans that boundary. The loop ends
  // after 9999 bytes and leaves the last one for the check below.
  for (size_t at = 0; at + 3 <= long_.size(); at += 3) {
    ASSERT_EQ(long_.substr(at, 3), Read(stream, 3)) << at;
    // Once in 100 reads the shared file is moved away, so the next refill has to seek back to the
    // stream's own place.
    if (at % 300 != 0) continue;
    // The other stream and a lookup move the shared file.
    if (otherAt == 10) {
      ASSERT_TRUE(other.Rewind());
      otherAt = 0;
    }
    ASSERT_EQ(std::string(1, static_cast<char>('0' + otherAt++)), Read(other, 1));
    ASSERT_EQ(RESULT_OK, FindPackerEntry(u"long", &entry));
  }
  EXPECT_EQ(long_.substr(9999), Read(stream, 1));
  EXPECT_EQ("<failed>", Read(stream, 1));
  EXPECT_TRUE(stream.Seek(4090, kStreamSeekStart));
  // Ends at 4102, so the seek by -3000 below lands on 1102.
  EXPECT_EQ(long_.substr(4090, 12), Read(stream, 12));
  EXPECT_TRUE(stream.Seek(-3000, kStreamSeekCurrent));
  EXPECT_EQ(long_.substr(4090 + 12 - 3000, 6), Read(stream, 6));
  ASSERT_TRUE(other.Rewind());
  EXPECT_EQ("0123", Read(other, 4));
  EXPECT_TRUE(stream.Rewind());
  EXPECT_EQ(long_.substr(0, 4096), Read(stream, 4096));
  // Follows the long read directly and shows that it moved the position on and left no old
  // read-ahead bytes to be served.
  EXPECT_EQ(long_.substr(4096, 2), Read(stream, 2));
  PackerCloseArchive(&entry);
}

TEST_F(PackerStreams, RewindGoesBackToTheEntrysFirstByte) {
  CUtilsStream_Packer two(kStreamRead, &m_entry);
  OpenEntry(two, u"two");
  EXPECT_EQ("abcdef", Read(two, 6));
  ASSERT_EQ(RESULT_OK, FindPackerEntry(u"one", &m_entry));
  // The record now describes "one", so the stream must use the start it took when it was opened.
  EXPECT_TRUE(two.Rewind());
  EXPECT_EQ(0, two.Tell());
  EXPECT_EQ("abc", Read(two, 3));
  // Three bytes were read, so a step of 2 leads to offset 5, the letter f.
  EXPECT_TRUE(two.Seek(2, kStreamSeekCurrent));
  EXPECT_EQ("fg", Read(two, 2));
}

TEST_F(PackerStreams, NeverReadsPastTheEntrysEnd) {
  CUtilsStream_Packer one(kStreamRead, &m_entry);
  OpenEntry(one, u"one");
  EXPECT_EQ("01234567", Read(one, 8));
  // A read that does not fit is refused as a whole: two bytes were left, but the position stays at
  // 8 and the end is not reported.
  EXPECT_EQ("<failed>", Read(one, 3));  // would run into the next entry's header
  EXPECT_EQ(8, one.Tell());
  EXPECT_FALSE(one.IsEOF());
  EXPECT_EQ("89", Read(one, 2));
  char bytes[2];
  EXPECT_FALSE(one.Read(bytes, SIZE_MAX, 2));  // size x count overflows
  // A position behind the end is allowed, here 10 + 1 = 11, and reading there fails. One before
  // the start or an unknown origin is refused and leaves the 11 as it was.
  EXPECT_TRUE(one.Seek(1, kStreamSeekEnd));
  EXPECT_TRUE(one.IsEOF());
  EXPECT_EQ("<failed>", Read(one, 1));
  EXPECT_FALSE(one.Seek(-1, kStreamSeekStart));
  EXPECT_FALSE(one.Seek(0, 3));
  EXPECT_EQ(11, one.Tell());
  EXPECT_FALSE(one.Write("x", 1, 1));

  // Write mode, a null record and a record without an open file are reported by Open, not by the
  // constructor.
  CUtilsStream_Packer writing(kStreamWrite, &m_entry);
  EXPECT_EQ(RESULT_FAILED, writing.Open());
  CUtilsStream_Packer noRecord(kStreamRead, nullptr);
  EXPECT_EQ(RESULT_FAILED, noRecord.Open());
  PackerEntry closed;
  CUtilsStream_Packer noFile(kStreamRead, &closed);
  EXPECT_EQ(RESULT_FAILED, noFile.Open());
}

TEST(MemoryStream, RefusesWhatLiesOutsideTheBlock) {
  char block[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  CUtilsStream_Memory stream(kStreamRead, block, sizeof block);
  ASSERT_EQ(RESULT_OK, stream.Open());
  char out[8];
  EXPECT_TRUE(stream.Read(out, 2, 4));
  EXPECT_EQ(0, memcmp(out, block, 8));
  EXPECT_FALSE(stream.Read(out, 1, 3));
  EXPECT_EQ(8, stream.Tell());
  EXPECT_TRUE(stream.Seek(12, kStreamSeekStart));
  EXPECT_TRUE(stream.IsEOF());
  EXPECT_FALSE(stream.Read(out, 1, 1));
  // From 12 back by 3 gives 9, the last byte. The position behind the block was really kept and
  // not cut to 10.
  EXPECT_TRUE(stream.Seek(-3, kStreamSeekCurrent));
  EXPECT_FALSE(stream.IsEOF());
  EXPECT_EQ("9", Read(stream, 1));
  EXPECT_TRUE(stream.Seek(-20, kStreamSeekEnd));  // before the block: allowed, nothing readable
  EXPECT_EQ("<failed>", Read(stream, 1));
  EXPECT_TRUE(stream.Seek(INT64_MAX, kStreamSeekStart));
  EXPECT_FALSE(stream.Seek(1, kStreamSeekCurrent));  // would overflow
  EXPECT_EQ(INT64_MAX, stream.Tell());
  // The product of the two sizes wraps around to 1, so it has to be checked before it is compared
  // with what is left.
  EXPECT_FALSE(stream.Read(out, SIZE_MAX, SIZE_MAX));
  EXPECT_TRUE(stream.Rewind());
  EXPECT_FALSE(stream.Write("x", 1, 1));  // made for reading: the block is never written
  EXPECT_EQ('0', block[0]);
  EXPECT_EQ(RESULT_OK, stream.Close());
  // A closed memory stream cannot be opened again.
  EXPECT_EQ(RESULT_FAILED, stream.Open());

  CUtilsStream_Memory writing(kStreamWrite, block, sizeof block);
  ASSERT_EQ(RESULT_OK, writing.Open());
  EXPECT_TRUE(writing.Seek(7, kStreamSeekStart));
  // Four bytes from offset 7 would reach 11 in a block of 10. Nothing is written and the position
  // stays, which is why the three bytes below still fit exactly.
  EXPECT_FALSE(writing.Write("abcd", 1, 4));
  EXPECT_TRUE(writing.Write("abc", 1, 3));
  EXPECT_EQ(std::string("0123456abc"), std::string(block, 10));
  CUtilsStream_Memory none(kStreamRead, nullptr, 10);
  EXPECT_EQ(RESULT_FAILED, none.Open());
}

// Reading together with writing needs an existing file, while writing alone creates one. Without
// either flag Open fails even though the file is there.
TEST(FileStream, OpensWithTheModeItsFlagsName) {
  test::TempFolder folder;
  const std::string existing = folder.File("existing.bin");
  test::WriteFileBytes(existing, "abcdef");
  const struct {
    int32_t flags;
    bool exists;
    bool opens;
  } cases[] = {
      {kStreamRead | kStreamWrite, false, false},
      {kStreamRead | kStreamWrite, true, true},
      {kStreamRead, false, false},
      {kStreamRead, true, true},
      {kStreamWrite, false, true},
      {0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string path = c.exists ? existing : folder.File("missing.bin");
    CUtilsStream_File stream(c.flags, test::ToUtf16(path).c_str());
    EXPECT_EQ(c.opens ? RESULT_OK : RESULT_FAILED, stream.Open());
    // Close succeeds after a failed Open as well.
    EXPECT_EQ(RESULT_OK, stream.Close());
    // The write-only row creates this file; removing it keeps "missing" true for a row that
    // follows.
    std::remove(folder.File("missing.bin").c_str());
  }

  // Reading and writing an existing file keeps what it held.
  CUtilsStream_File both(kStreamRead | kStreamWrite, test::ToUtf16(existing).c_str());
  ASSERT_EQ(RESULT_OK, both.Open());
  EXPECT_EQ(RESULT_FAILED, both.Open());  // already open
  EXPECT_EQ("abc", Read(both, 3));
  // A C stream opened for update needs a reposition between a read and a write; a seek by 0
  // provides it without moving.
  EXPECT_TRUE(both.Seek(0, kStreamSeekCurrent));
  EXPECT_TRUE(both.Write("XY", 1, 2));
  EXPECT_TRUE(both.Rewind());
  EXPECT_EQ("abcXYf", Read(both, 6));
  // Unlike the memory stream, a file stream standing at its end does not report it until a read
  // has run into it.
  EXPECT_FALSE(both.IsEOF());
  EXPECT_EQ("<failed>", Read(both, 1));
  EXPECT_TRUE(both.IsEOF());
  EXPECT_TRUE(both.Seek(-2, kStreamSeekEnd));
  EXPECT_EQ(4, both.Tell());
  EXPECT_EQ(RESULT_OK, both.Close());

  // A path of 260 characters is refused by Open; the constructor gives no sign of it.
  CUtilsStream_File tooLong(kStreamRead, std::u16string(260, u'a').c_str());
  EXPECT_EQ(RESULT_FAILED, tooLong.Open());
}

TEST(FileStream, SwapsBytesOnReadAndOnWrite) {
  test::TempFolder folder;
  const std::u16string path = test::ToUtf16(folder.File("swapped.bin"));
  const uint16_t shorts[2] = {0x0102, 0x0304};
  const uint32_t word = 0x0A0B0C0D;
  // More 2-byte elements than one pass of the writer's own buffer holds.
  std::vector<uint16_t> many(3000);
  // The two bytes of a value usually differ, as in 0x0102 for i = 1, so an element that was not
  // swapped is noticed.
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint16_t>(i * 0x0101 + 1);
  {
    CUtilsStream_File out(kStreamWrite | kStreamSwapOnWrite, path.c_str());
    ASSERT_EQ(RESULT_OK, out.Open());
    EXPECT_TRUE(out.Write(shorts, 2, 2));
    EXPECT_TRUE(out.Write(&word, 4, 1));
    EXPECT_TRUE(out.Write("xyz", 3, 1));  // other sizes go out as they are
    EXPECT_TRUE(out.Write(many.data(), 2, many.size()));
    EXPECT_EQ(RESULT_OK, out.Close());
  }
  // The swap on writing must work on a copy, since the caller passes the data as const and may go
  // on using it.
  EXPECT_EQ(0x0102, shorts[0]);  // the caller's buffer is unchanged
  EXPECT_EQ(0x0A0B0C0Du, word);
  const std::string bytes = test::ReadFileBytes(test::ToUtf8(path));
  // Two shorts, one word, three letters and 3000 shorts: 4 + 4 + 3 + 6000 bytes.
  ASSERT_EQ(4u + 4 + 3 + 6000, bytes.size());
  EXPECT_EQ(std::string("\x01\x02\x03\x04\x0A\x0B\x0C\x0Dxyz", 11), bytes.substr(0, 11));
  for (size_t i = 0; i < many.size(); ++i) {
    // The block of shorts starts at offset 11, and the high byte of each comes first in the file.
    ASSERT_EQ(static_cast<char>(many[i] >> 8), bytes[11 + 2 * i]) << i;
  }

  CUtilsStream_File in(kStreamRead | kStreamSwapOnRead, path.c_str());
  ASSERT_EQ(RESULT_OK, in.Open());
  uint16_t readShorts[2];
  uint32_t readWord;
  EXPECT_TRUE(in.Read(readShorts, 2, 2));
  EXPECT_TRUE(in.Read(&readWord, 4, 1));
  EXPECT_EQ(0x0102, readShorts[0]);
  EXPECT_EQ(0x0304, readShorts[1]);
  EXPECT_EQ(0x0A0B0C0Du, readWord);
  // Read asks for elements of one byte, so the swap flag leaves them alone.
  EXPECT_EQ("xyz", Read(in, 3));
  EXPECT_EQ(RESULT_OK, in.Close());
}

TEST(StreamSwapBytes, ReversesOnlyTwoAndFourByteElementsWithTheFlag) {
  char block[1] = {};
  CUtilsStream_Memory plain(kStreamRead, block, 1);
  CUtilsStream_Memory swapping(kStreamRead | kStreamSwapOnRead, block, 1);
  uint16_t shorts[2] = {0x1122, 0x3344};
  // The return value says whether the elements were reversed; without the flag they stay as they
  // are.
  EXPECT_FALSE(plain.SwapBytes(shorts, 2, 2));
  EXPECT_EQ(0x1122, shorts[0]);
  EXPECT_TRUE(swapping.SwapBytes(shorts, 2, 2));
  EXPECT_EQ(0x2211, shorts[0]);
  EXPECT_EQ(0x4433, shorts[1]);
  uint64_t wide = 0x0102030405060708;
  EXPECT_FALSE(swapping.SwapBytes(&wide, 8, 1));
  EXPECT_EQ(0x0102030405060708u, wide);
  uint8_t unaligned[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  // Starts at an odd offset, so elements need not be aligned: 1 2 3 4 becomes 4 3 2 1, and 5 6 7 8
  // becomes 8 7 6 5.
  EXPECT_TRUE(swapping.SwapBytes(unaligned + 1, 4, 2));
  EXPECT_EQ(4, unaligned[1]);
  EXPECT_EQ(5, unaligned[8]);
}

}  // namespace
