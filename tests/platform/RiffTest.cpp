/*
 * Checks the RIFF reader with WAVE files that are made by sox or put together byte by byte. Small
 * helpers build chunks, so that a test can state wrong sizes, leave out a pad byte or reorder
 * chunks. ReadWave then goes through the file as a WAVE reader does: descend into the RIFF chunk,
 * find and read the format, ascend, find the samples and copy them through the handle's buffer.
 * Position, current chunk and buffer belong to the handle, so each call depends on the ones before
 * it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/riff/RiffFile.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

using namespace platform::riff;

// Low byte first, as RIFF stores its numbers: 0x1234 becomes 34 12.
std::string LE16(uint16_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8)};
}
std::string LE32(uint32_t value) {
  return LE16(static_cast<uint16_t>(value)) + LE16(static_cast<uint16_t>(value >> 16));
}

// A chunk with its pad byte when the payload is odd.
std::string Chunk(const std::string& id, const std::string& payload) {
  // The size field counts the payload without the pad byte: "abc" is stored with size 3 but takes
  // 4 + 4 + 3 + 1 = 12 bytes.
  return id + LE32(static_cast<uint32_t>(payload.size())) + payload +
         (payload.size() % 2 ? std::string(1, '\0') : "");
}
// Writes any size, true or not, and no pad byte, for files that are damaged or cut off.
std::string ChunkClaiming(const std::string& id, uint32_t size, const std::string& payload) {
  return id + LE32(size) + payload;
}
std::string Riff(const std::string& body) {
  // The size covers the form type and the body but not the 8 bytes of header before them, so an
  // empty body gives 4.
  return "RIFF" + LE32(static_cast<uint32_t>(4 + body.size())) + "WAVE" + body;
}
// The 16 bytes of a PCM format, beginning with format tag 1. For 2 channels at 44100 Hz and 16
// bits, a frame takes 4 bytes and a second 176400.
std::string PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return LE16(1) + LE16(channels) + LE32(rate) + LE32(rate * align) + LE16(align) + LE16(bits);
}
uint16_t Field16(const std::string& bytes, size_t at) {
  // The casts to uint8_t come first because char may be signed: a byte such as 0x88 would
  // otherwise turn negative and set the upper bits of the result.
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}
uint32_t Field32(const std::string& bytes, size_t at) {
  return Field16(bytes, at) | static_cast<uint32_t>(Field16(bytes, at + 2)) << 16;
}

// Keeps failure and end apart: no value when Read fails, a string shorter than count, or empty,
// when the chunk or file has no more.
std::optional<std::string> ReadCount(RiffFile* file, int32_t count) {
  std::string bytes(static_cast<size_t>(count), '\0');
  const int32_t got = Read(file, bytes.data(), count);
  if (got < 0) return std::nullopt;
  bytes.resize(static_cast<size_t>(got));
  return bytes;
}

// Copies count bytes through the handle's buffer the way the sample reader does: byte by byte,
// advancing whenever the view is used up; an advance that brings nothing is a failure.
std::optional<std::string> ReadBuffered(RiffFile* file, uint32_t count) {
  BufferInfo info;
  if (GetInfo(file, &info, 0) != kOk) return std::nullopt;
  std::string bytes;
  for (uint32_t i = 0; i < count; ++i) {
    // The view is the range from next to endRead, and next moves on with each byte copied. An
    // Advance that succeeds but leaves the range empty means the data ended before count bytes
    // were copied.
    if (info.next == info.endRead) {
      if (Advance(file, &info, kRead) != kOk || info.next == info.endRead) return std::nullopt;
    }
    bytes.push_back(static_cast<char>(*info.next++));
  }
  // Hands the moved view back to the file. Until then the handle does not know how many bytes were
  // taken, and a later Read would start at the wrong place.
  if (SetInfo(file, &info, 0) != kOk) return std::nullopt;
  return bytes;
}

// Back to the start of the samples: behind the form type, then the "data" chunk.
bool FindData(RiffFile* file, const ChunkInfo& riff, ChunkInfo* data) {
  // The id to look for goes in through the same structure that receives the chunk found. The
  // search starts from a fixed place, the first chunk inside the RIFF chunk, so it works wherever
  // the file stood before and whichever order the chunks have.
  data->id = kFourCCData;
  return Seek(file, riff.dataOffset + 4, kSeekSet) == riff.dataOffset + 4 &&
         Descend(file, data, &riff, kFindChunk) == kOk;
}

// What ReadWave found. It returns at the first step that fails, so unless ok is true only the
// members filled before that step mean anything.
struct Wave {
  bool ok = false;
  ChunkInfo riff, fmt, data;
  std::string format;
  std::string samples;
};

// The sequence of calls the WAVE reader makes on a file.
Wave ReadWave(RiffFile* file) {
  Wave wave;
  // The first descent has no parent and no search: the file must begin with the RIFF chunk itself.
  if (Descend(file, &wave.riff, nullptr, 0) != kOk || wave.riff.id != kFourCCRiff ||
      wave.riff.type != kFourCCWave) {
    return wave;
  }
  wave.fmt.id = kFourCCFmt;
  if (Descend(file, &wave.fmt, &wave.riff, kFindChunk) != kOk || wave.fmt.size < 16) return wave;
  const std::optional<std::string> format = ReadCount(file, 16);
  // Leaving the format chunk is required before going on, because reads stay limited to the chunk
  // last entered.
  if (!format || format->size() != 16 || Ascend(file, &wave.fmt, 0) != kOk) return wave;
  wave.format = *format;
  if (!FindData(file, wave.riff, &wave.data)) return wave;
  // Uses the size that Descend reported, which may be smaller than the one written in the file.
  const std::optional<std::string> samples = ReadBuffered(file, wave.data.size);
  if (!samples) return wave;
  wave.samples = *samples;
  wave.ok = true;
  return wave;
}

// Owns the handles a test opens and the folder their files lie in. TearDown runs before the
// members are destroyed, so the files are closed before folder_ goes.
class RiffTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (RiffFile* file : open_) Close(file);
  }

  RiffFile* OpenBytes(const std::string& bytes) {
    // The number of handles open so far keeps the names apart: file0.wav, file1.wav and so on.
    const std::string path = folder_.File("file" + std::to_string(open_.size()) + ".wav");
    test::WriteFileBytes(path, bytes);
    return Track(Open(test::ToUtf16(path).c_str(), kAllocBuffer | kRead));
  }

  RiffFile* Track(RiffFile* file) {
    // Null is passed on but not kept, so a test can check a refused Open and TearDown never closes
    // a null handle.
    if (file != nullptr) open_.push_back(file);
    return file;
  }

  // Moving by 0 from the current place changes nothing and returns the position.
  int64_t Position(RiffFile* file) { return Seek(file, 0, kSeekCur); }

  test::TempFolder folder_;

 private:
  std::vector<RiffFile*> open_;
};

TEST_F(RiffTest, FindsFormatAndSamplesOfSoxFilesBetweenOtherChunks) {
  struct Format {
    uint32_t rate;
    uint16_t bits, channels;
  } formats[] = {{22050, 8, 1}, {22050, 16, 2}, {44100, 8, 2}, {44100, 16, 1}};
  // "hand-edited" has 11 characters and "odd" has 3, so both inner chunks need a pad byte.
  const std::string info = Chunk("LIST", "INFO" + Chunk("ISFT", "hand-edited"));
  const std::string odd = Chunk("LIST", "INFO" + Chunk("INAM", "odd"));

  for (const Format& f : formats) {
    const std::string name =
        std::to_string(f.rate) + "-" + std::to_string(f.bits) + "-" + std::to_string(f.channels);
    SCOPED_TRACE(name);
    const std::string wav = folder_.File(name + ".wav");
    const std::string raw = folder_.File(name + ".raw");
    const std::string make = "sox -n -r " + std::to_string(f.rate) + " -b " +
                             std::to_string(f.bits) + " -c " + std::to_string(f.channels) + " '" +
                             wav + "' synth 0.5 sine 440 && sox '" + wav + "' -t raw '" + raw + "'";
    ASSERT_EQ(0, std::system(make.c_str()));
    const std::string made = test::ReadFileBytes(wav);
    const std::string samples = test::ReadFileBytes(raw);
    ASSERT_GT(samples.size(), 8192u);  // longer than the handle's buffer
    const size_t dataAt = made.find("data");
    ASSERT_NE(std::string::npos, dataAt);
    // Drops the 12 bytes of "RIFF", size and "WAVE"; Riff writes them anew with a size that fits
    // the changed body.
    const std::string body = made.substr(12);
    const std::string fmt = made.substr(12, dataAt - 12);
    const std::string data = made.substr(dataAt);

    // The extra chunk is absent, before the format, between format and samples, and behind the
    // samples.
    const std::string variants[] = {made, Riff(info + body), Riff(fmt + odd + data),
                                    Riff(body + info)};
    for (const std::string& bytes : variants) {
      RiffFile* file = OpenBytes(bytes);
      ASSERT_NE(nullptr, file);
      const Wave wave = ReadWave(file);
      ASSERT_TRUE(wave.ok);
      EXPECT_EQ(16u, wave.fmt.size);
      EXPECT_EQ(1, Field16(wave.format, 0));
      EXPECT_EQ(f.channels, Field16(wave.format, 2));
      EXPECT_EQ(f.rate, Field32(wave.format, 4));
      EXPECT_EQ(f.bits, Field16(wave.format, 14));
      // The raw file holds the same samples without any header, so it gives both the expected size
      // and the expected bytes.
      EXPECT_EQ(samples.size(), wave.data.size);
      EXPECT_TRUE(wave.samples == samples);

      // Going back to the samples again and again works every time, also through plain reads.
      ChunkInfo data;
      for (int reset = 0; reset < 20; ++reset) ASSERT_TRUE(FindData(file, wave.riff, &data));
      // Asks for 100 bytes more than the chunk holds. In the last variant a LIST chunk follows the
      // samples, and none of it may be returned.
      EXPECT_TRUE(ReadCount(file, static_cast<int32_t>(samples.size()) + 100) == samples);
    }
  }
}

// A chunk of odd size is followed by a pad byte that its size leaves out; a reader that forgets it
// looks for the next header one byte too early. In the "odd fmt" case the reader takes 16 of 17
// bytes, and Ascend has to skip both the rest and the pad byte.
TEST_F(RiffTest, SkipsOddChunksWithTheirPadByteAndFindsDataBeforeFormat) {
  const std::string format = PcmFormat(1, 22050, 8);
  struct Case {
    const char* name;
    std::string bytes;
    std::string samples;
  } cases[] = {
      {"odd chunks",
       Riff(Chunk("junk", "abc") + Chunk("fmt ", format) + Chunk("LIST", "INFOx") +
            Chunk("data", "12345")),
       "12345"},
      {"data first", Riff(Chunk("data", "xyz") + Chunk("fmt ", format)), "xyz"},
      {"odd fmt", Riff(Chunk("fmt ", format + "e") + Chunk("data", "ok")), "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Wave wave = ReadWave(OpenBytes(c.bytes));
    ASSERT_TRUE(wave.ok);
    EXPECT_EQ(format, wave.format);
    EXPECT_EQ(c.samples, wave.samples);
  }
}

TEST_F(RiffTest, CutsChunksLongerThanTheirParentOrTheFile) {
  // Takes 24 bytes, 8 of header and 16 of format. A RIFF size of 40 is thus 4 for the form type,
  // 24 for this chunk, 8 for the data header and 4 samples; with six samples it is 42.
  const std::string fmt = Chunk("fmt ", PcmFormat(2, 44100, 16));
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t riffSize;
    std::string samples;
  } cases[] = {
      // A recording cut off: the sizes promise more than the file holds.
      {"data past the file", Riff(fmt + ChunkClaiming("data", 0xFFFFFFF0u, "abcd")), 40, "abcd"},
      {"riff past the file", "RIFF" + LE32(0x7FFFFFFF) + "WAVE" + fmt + Chunk("data", "abcd"), 40,
       "abcd"},
      {"both at the maximum",
       "RIFF" + LE32(0xFFFFFFFF) + "WAVE" + fmt + ChunkClaiming("data", 0xFFFFFFFFu, "abcdef"), 42,
       "abcdef"},
      // Bytes behind the RIFF chunk do not belong to its last chunk.
      {"data past the riff", Riff(fmt + ChunkClaiming("data", 1000, "abcd")) + "trailing", 40,
       "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RiffFile* file = OpenBytes(c.bytes);
    const Wave wave = ReadWave(file);
    ASSERT_TRUE(wave.ok);
    // Descend reports the size cut to what is really there, not the size written in the file.
    EXPECT_EQ(c.riffSize, wave.riff.size);
    EXPECT_EQ(c.samples.size(), wave.data.size);
    EXPECT_EQ(c.samples, wave.samples);
    // Nothing lies beyond: a plain read and a refill both come back empty.
    EXPECT_EQ(std::string(), ReadCount(file, 10));
    BufferInfo info;
    ASSERT_EQ(kOk, GetInfo(file, &info, 0));
    // Advancing at the end is no error; it succeeds with an empty view, and callers must compare
    // next with endRead.
    ASSERT_EQ(kOk, Advance(file, &info, kRead));
    EXPECT_EQ(info.next, info.endRead);
  }
}

TEST_F(RiffTest, RefusesWhatCannotBeFound) {
  const std::string fmt = Chunk("fmt ", PcmFormat(1, 22050, 16));
  // The sizes decide even when the bytes are there. A LIST claiming 5000 bytes hides the good
  // chunks behind it, and a "data" chunk behind the end of the RIFF chunk does not count as part
  // of it.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"header cut", "RIFF" + LE32(4)},
      {"no form type", "RIFF" + LE32(2) + "WA"},
      {"not wave", "RIFF" + LE32(4 + fmt.size()) + "AVI " + fmt},
      {"skipped chunk past the parent",
       Riff(ChunkClaiming("LIST", 5000, "INFO") + fmt + Chunk("data", "ab"))},
      {"riff ends before data",
       "RIFF" + LE32(4 + static_cast<uint32_t>(fmt.size())) + "WAVE" + fmt + Chunk("data", "ab")},
      {"data header cut", Riff(fmt + "data" + "\x02")},
      {"no data", Riff(fmt + Chunk("LIST", "INFO"))},
      {"no fmt", Riff(Chunk("data", "abcd"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RiffFile* file = OpenBytes(c.bytes);
    // Opening does not look at the content: even an empty file gives a handle, and it is the
    // descent that fails.
    ASSERT_NE(nullptr, file);
    EXPECT_FALSE(ReadWave(file).ok);
  }

  // A failed search leaves the position where it was.
  RiffFile* file = OpenBytes(Riff(fmt));
  ChunkInfo riff, data;
  ASSERT_EQ(kOk, Descend(file, &riff, nullptr, 0));
  data.id = kFourCCData;
  EXPECT_EQ(kChunkNotFound, Descend(file, &data, &riff, kFindChunk));
  // Behind "RIFF", the size and "WAVE", where the search began.
  EXPECT_EQ(12, Position(file));
}

TEST_F(RiffTest, KeepsReadsInsideTheChunk) {
  const std::string name = Chunk("INAM", "Title");
  RiffFile* file = OpenBytes(Riff(Chunk("fmt ", PcmFormat(1, 8000, 8)) +
                                  Chunk("LIST", "INFO" + name) + Chunk("data", "samples")));
  ChunkInfo riff, fmt, list, title, data;
  ASSERT_EQ(kOk, Descend(file, &riff, nullptr, 0));
  fmt.id = kFourCCFmt;
  ASSERT_EQ(kOk, Descend(file, &fmt, &riff, kFindChunk));
  // The size of the extra part after the 16 bytes is not there to be read.
  EXPECT_EQ(16, ReadCount(file, 18)->size());
  // The end of the chunk holds until Ascend: reading again still gives nothing, although the file
  // goes on.
  EXPECT_EQ(std::string(), ReadCount(file, 2));
  ASSERT_EQ(kOk, Ascend(file, &fmt, 0));

  list.id = kFourCCList;
  ASSERT_EQ(kOk, Descend(file, &list, &riff, kFindChunk));
  EXPECT_EQ(MakeFourCC('I', 'N', 'F', 'O'), list.type);
  title.id = MakeFourCC('I', 'N', 'A', 'M');
  ASSERT_EQ(kOk, Descend(file, &title, &list, kFindChunk));
  // Five characters of the 100 asked for; the pad byte is not part of the payload.
  EXPECT_EQ("Title", ReadCount(file, 100));
  ASSERT_EQ(kOk, Ascend(file, &title, 0));
  // Behind the pad byte, at the end of the list: nothing more to read in it.
  EXPECT_EQ(list.dataOffset + list.size, Position(file));
  EXPECT_EQ(std::string(), ReadCount(file, 4));
  ASSERT_EQ(kOk, Ascend(file, &list, 0));
  // Back at the RIFF level the next chunk's header is readable again.
  EXPECT_EQ("data", ReadCount(file, 4));

  // The read above used up part of the data header, which does not matter because FindData seeks
  // back before it searches.
  ASSERT_TRUE(FindData(file, riff, &data));
  // Six of the seven bytes go through the buffer, and the plain read after it gets just the last
  // one: both ways of reading share one position.
  EXPECT_EQ("sample", ReadBuffered(file, 6));
  EXPECT_EQ("s", ReadCount(file, 10));
}

TEST_F(RiffTest, AscendsNoFurtherThanTheFile) {
  // An odd last chunk whose pad byte the writer left out.
  const std::string bytes = "RIFF" + LE32(4 + 8 + 3) + "WAVE" + "data" + LE32(3) + "abc";
  RiffFile* file = OpenBytes(bytes);
  ChunkInfo riff, data;
  ASSERT_EQ(kOk, Descend(file, &riff, nullptr, 0));
  data.id = kFourCCData;
  ASSERT_EQ(kOk, Descend(file, &data, &riff, kFindChunk));
  ASSERT_EQ(kOk, Ascend(file, &data, 0));
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), Position(file));
  // Leaving the outer chunk from its very end does not move the position.
  ASSERT_EQ(kOk, Ascend(file, &riff, 0));
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), Position(file));
}

TEST_F(RiffTest, SeeksOnlyInsideTheFile) {
  RiffFile* file = OpenBytes(std::string(100, 'x'));
  // The cases share one handle and build on each other: 40, then 10 further to 50, then 50 back to
  // 0. Offset 100, just behind the last byte, is allowed; 101 is not. The two extreme offsets must
  // fail rather than wrap around, and 3 is no valid origin.
  struct Case {
    int64_t offset;
    int origin;
    int64_t result;
  } cases[] = {
      {40, kSeekSet, 40}, {10, kSeekCur, 50},        {-50, kSeekCur, 0},        {-1, kSeekCur, -1},
      {0, kSeekEnd, 100}, {1, kSeekEnd, -1},         {-100, kSeekEnd, 0},       {101, kSeekSet, -1},
      {-1, kSeekSet, -1}, {INT64_MAX, kSeekCur, -1}, {INT64_MIN, kSeekEnd, -1}, {0, 3, -1},
  };
  for (const Case& c : cases) {
    const int64_t before = Position(file);
    const int64_t result = Seek(file, c.offset, c.origin);
    EXPECT_EQ(c.result, result) << c.offset << " from " << c.origin;
    // A refused seek leaves the position as it was.
    EXPECT_EQ(result >= 0 ? result : before, Position(file));
  }
}

TEST_F(RiffTest, OpensWindowsPathsAndRefusesWhatItCannotRead) {
  // On disk the name has a capital S and the ending ".WAV"; the path used to open it has both in
  // lower case.
  test::WriteFileBytes(folder_.File("Sound \xc3\xa9t\xc3\xa9.WAV"), Riff(Chunk("data", "ab")));
  // Backslashes, UTF-16 and a name whose ASCII letters differ in case.
  const std::u16string path = test::ToWindowsPath(folder_.File("sound \xc3\xa9t\xc3\xa9.wav"));
  RiffFile* file = Track(Open(path.c_str(), kAllocBuffer | kRead));
  ASSERT_NE(nullptr, file);
  ChunkInfo riff;
  EXPECT_EQ(kOk, Descend(file, &riff, nullptr, 0));
  // The file can be opened a second time while the first handle is still open, and without
  // kAllocBuffer.
  EXPECT_NE(nullptr, Track(Open(path.c_str(), kRead)));

  EXPECT_EQ(nullptr, Track(Open(path.c_str(), kAllocBuffer | 0x1)));
  EXPECT_EQ(nullptr, Track(Open(path.c_str(), 0x2)));
  EXPECT_EQ(nullptr, Track(Open(test::ToUtf16(folder_.File("missing.wav")).c_str(), kRead)));
  // A folder exists but cannot be read as a file, so it is refused like a missing one.
  EXPECT_EQ(nullptr, Track(Open(test::ToUtf16(folder_.path()).c_str(), kRead)));
  EXPECT_EQ(nullptr, Track(Open(nullptr, kRead)));
}

TEST_F(RiffTest, RefusesBadArguments) {
  RiffFile* file = OpenBytes(Riff(Chunk("data", "abcdef")));
  ChunkInfo chunk;
  BufferInfo info;
  char byte;
  EXPECT_EQ(kInvalidArgument, Descend(nullptr, &chunk, nullptr, 0));
  EXPECT_EQ(kInvalidArgument, Descend(file, nullptr, nullptr, 0));
  EXPECT_EQ(kInvalidArgument, Descend(file, &chunk, nullptr, 0x20));
  EXPECT_EQ(kInvalidArgument, Ascend(file, &chunk, 1));
  EXPECT_EQ(-1, Read(nullptr, &byte, 1));
  EXPECT_EQ(-1, Read(file, &byte, -1));
  EXPECT_EQ(-1, Read(file, nullptr, 1));
  EXPECT_EQ(-1, Seek(nullptr, 0, kSeekSet));
  EXPECT_EQ(kInvalidArgument, GetInfo(file, nullptr, 0));
  EXPECT_EQ(kInvalidArgument, Close(nullptr));

  ChunkInfo far;
  // The file has 26 bytes, so a chunk that starts at 1000 cannot belong to it, neither as a parent
  // nor as the chunk to leave.
  far.dataOffset = 1000;
  EXPECT_EQ(kInvalidArgument, Descend(file, &chunk, &far, kFindChunk));
  EXPECT_EQ(kInvalidArgument, Ascend(file, &far, 0));

  // A view must stay inside the buffer that was handed out.
  ASSERT_EQ(kOk, GetInfo(file, &info, 0));
  ASSERT_EQ(kOk, Advance(file, &info, kRead));
  EXPECT_EQ(kInvalidArgument, Advance(file, &info, 1));
  // Changes are made to a copy, so info keeps the last good view to start the next attempt from.
  BufferInfo moved = info;
  moved.next = info.endRead + 1;
  EXPECT_EQ(kInvalidArgument, SetInfo(file, &moved, 0));
  // One byte before the start of the view that Advance just filled.
  moved.next = info.next - 1;
  EXPECT_EQ(kInvalidArgument, Advance(file, &moved, kRead));
  moved.next = info.next + 4;
  EXPECT_EQ(kOk, SetInfo(file, &moved, 0));
  // The view began at the start of the file and 4 of its bytes count as used, so the position is
  // 4. The refused calls before it moved nothing.
  EXPECT_EQ(4, Position(file));
}

}  // namespace
