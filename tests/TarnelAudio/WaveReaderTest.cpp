/*
 * Runs the wave reader over files written by sox and over files put together chunk by chunk, and
 * compares format, data size and samples with the bytes on disk. A test writes a file into the
 * temporary folder, opens it, and reads until a successful call hands out 0 bytes; Reset makes the
 * same data readable again. Malformed files must be refused and leave neither a format nor
 * readable data behind. The reader can also hand out a plain memory block, for which no header is
 * parsed.
 */
#include "Tarnel3D/WaveReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/Text16.h"
#include "support/WaveFiles.h"

namespace {

using namespace platform::dsound;
using test::LE16;
using test::LE32;
using test::RiffChunk;
using test::RiffWave;

std::string Bytes(size_t count, uint8_t seed) {
  std::string bytes(count, '\0');
  // The factor 7 is odd, so the pattern repeats only after 256 bytes, and a shifted, skipped or
  // repeated piece shows up in a comparison.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(seed + i * 7);
  return bytes;
}

class WaveReaderTest : public ::testing::Test {
 protected:
  void TearDown() override { reader.Release(); }

  std::u16string Path(const std::string& name) const { return test::ToUtf16(folder.File(name)); }

  TResult OpenBytes(const std::string& bytes) {
    // The same file name is written again each time. Several loops call this without a Release in
    // between, so Open has to take over a reader that is already open.
    test::WriteFileBytes(folder.File("in.wav"), bytes);
    return reader.Open(Path("in.wav").c_str());
  }

  // Everything Read hands out from here on, piece bytes at a time.
  std::string ReadAll(uint32_t piece = 4096) {
    std::string all;
    std::vector<uint8_t> buffer(piece);
    for (;;) {
      // The start value is larger than any piece used here. If Read fails without setting the
      // count, the check below still ends the loop.
      uint32_t got = 0xFFFFFFFF;
      EXPECT_EQ(reader.Read(buffer.data(), piece, &got), RESULT_OK);
      if (got == 0 || got > piece) break;
      all.append(reinterpret_cast<const char*>(buffer.data()), got);
    }
    return all;
  }

  std::string Extension() {
    const WAVEFORMATEX* format = reader.GetFormat();
    // The extra format bytes lie directly behind the fixed 18-byte record, and cbSize tells how
    // many there are.
    return std::string(reinterpret_cast<const char*>(format) + sizeof(WAVEFORMATEX),
                       format->cbSize);
  }

  test::TempFolder folder;
  CWaveReader reader{nullptr};
};

// What sox is asked to write, followed by the format tag and the number of extra format bytes the
// reader must report for that file.
struct SoxCase {
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
  const char* options;
  uint16_t tag;
  uint16_t extra;
};

// sox writes WAVE_FORMAT_EXTENSIBLE (with a "fact" chunk) for more than 2 channels or 16 bits,
// plain PCM when told -t wavpcm.
const SoxCase kSoxCases[] = {
    {1, 22050, 8, "", WAVE_FORMAT_PCM, 0},
    {2, 22050, 8, "", WAVE_FORMAT_PCM, 0},
    {1, 44100, 16, "", WAVE_FORMAT_PCM, 0},
    {2, 44100, 16, "-t wavpcm", WAVE_FORMAT_PCM, 0},
    {2, 44100, 24, "", WAVE_FORMAT_EXTENSIBLE, 22},
    {2, 44100, 24, "-t wavpcm", WAVE_FORMAT_PCM, 0},
    {4, 22050, 16, "", WAVE_FORMAT_EXTENSIBLE, 22},
    {4, 22050, 16, "-t wavpcm", WAVE_FORMAT_PCM, 0},
};

TEST_F(WaveReaderTest, ReadsTheFormatAndSamplesOfSoxFiles) {
  constexpr uint32_t kFrames = 1001;  // odd: the 8-bit mono data chunk has a pad byte
  for (const SoxCase& c : kSoxCases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.rate) + " Hz, " +
                 std::to_string(c.bits) + " bits " + c.options);
    const std::string path = folder.File("sox.wav");
    ASSERT_TRUE(test::SoxSine(path, c.channels, c.rate, c.bits, kFrames, c.options));
    const std::string file = test::ReadFileBytes(path);
    ASSERT_EQ(reader.Open(Path("sox.wav").c_str()), RESULT_OK);
    const WAVEFORMATEX* format = reader.GetFormat();
    ASSERT_NE(format, nullptr);
    // Bytes per frame: 24-bit stereo gives 2 x 24 / 8 = 6, so its 1001 frames make 6006 bytes.
    const uint16_t align = static_cast<uint16_t>(c.channels * c.bits / 8);
    EXPECT_EQ(format->wFormatTag, c.tag);
    EXPECT_EQ(format->nChannels, c.channels);
    EXPECT_EQ(format->nSamplesPerSec, c.rate);
    EXPECT_EQ(format->nAvgBytesPerSec, c.rate * align);
    EXPECT_EQ(format->nBlockAlign, align);
    EXPECT_EQ(format->wBitsPerSample, c.bits);
    EXPECT_EQ(format->cbSize, c.extra);
    if (c.extra > 0) {
      // Valid bits, channel mask and the PCM sub-format, as the file holds them.
      EXPECT_EQ(Extension(), test::ChunkPayload(file, "fmt ").substr(18, c.extra));
      EXPECT_EQ(Extension().substr(0, 2), LE16(c.bits));
      // The sub-format follows 2 bytes of valid bits and 4 of channel mask: 2 + 4 + 16 = 22.
      EXPECT_EQ(std::memcmp(Extension().data() + 6, &KSDATAFORMAT_SUBTYPE_PCM, 16), 0);
    }
    // The size must leave out the pad byte, so the 8-bit mono file reports 1001 and not 1002.
    EXPECT_EQ(reader.GetDataSize(), kFrames * align);
    EXPECT_EQ(ReadAll(), test::ChunkPayload(file, "data"));
    reader.Release();
  }
}

TEST_F(WaveReaderTest, SkipsListChunksWhereverTheyStand) {
  const std::string path = folder.File("sox.wav");
  ASSERT_TRUE(test::SoxSine(path, 2, 44100, 16, 500));
  const std::string sox = test::ReadFileBytes(path);
  // An odd payload: the chunk search must step over its pad byte.
  const std::string list = RiffChunk("LIST", "INFOICMT" + LE32(5) + "notes");
  // In front of "fmt " the extra chunk gets in the way of the search for the format, in front of
  // "data" in the way of the search for the samples.
  for (const char* before : {"fmt ", "data"}) {
    SCOPED_TRACE(before);
    ASSERT_EQ(OpenBytes(test::InsertChunkBefore(sox, before, list)), RESULT_OK);
    EXPECT_EQ(reader.GetFormat()->nChannels, 2);
    EXPECT_EQ(reader.GetDataSize(), 2000u);
    EXPECT_EQ(ReadAll(), test::ChunkPayload(sox, "data"));
  }
}

TEST_F(WaveReaderTest, RefusesFilesThatAreNotWaveOrLackFormatOrSamples) {
  const std::string format = RiffChunk("fmt ", test::PcmFormat(1, 22050, 8));
  const std::string data = RiffChunk("data", Bytes(10, 1));
  // Each case breaks one thing in an otherwise good file. The 14-byte format lacks the bits per
  // sample. The cut at 30 keeps the 12-byte RIFF header, the 8-byte chunk header and 10 of the
  // format's 16 bytes.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"not RIFF", "RIFX" + RiffWave(format + data).substr(4)},
      {"not WAVE", RiffWave(format + data).replace(8, 4, "AVI ")},
      {"no format", RiffWave(data)},
      {"14-byte format", RiffWave(RiffChunk("fmt ", test::PcmFormat(1, 22050, 8).substr(0, 14)) +
                                  data)},
      {"no data", RiffWave(format)},
      {"empty data", RiffWave(format + RiffChunk("data", ""))},
      {"cut inside the format", RiffWave(format + data).substr(0, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OpenBytes(c.bytes), RESULT_FAILED);
    // The reader is shared by all cases, so a refused file must not leave a half-read format for
    // the next one.
    EXPECT_EQ(reader.GetFormat(), nullptr);
    uint8_t byte;
    uint32_t got = 0;
    EXPECT_EQ(reader.Read(&byte, 1, &got), RESULT_FAILED);  // nothing was left open
  }
  EXPECT_EQ(reader.Open(Path("missing.wav").c_str()), RESULT_FAILED);
}

TEST_F(WaveReaderTest, KeepsOnlyTheExtraFormatBytesTheChunkHolds) {
  // Dropping the tag lets each case put its own in front of the same 14 bytes.
  const std::string head = test::PcmFormat(1, 22050, 16).substr(2);  // all but the tag
  const struct {
    const char* what;
    std::string chunk;
    uint16_t extra;
  } cases[] = {
      // PCM has no extra bytes, whatever the field behind the record says.
      {"PCM with an extra size", LE16(WAVE_FORMAT_PCM) + head + LE16(22), 0},
      // A 16-byte chunk has no extra-size field to read.
      {"16-byte float format", LE16(3) + head, 0},
      {"18-byte float format", LE16(3) + head + LE16(0), 0},
      // 22 extra bytes claimed, 6 held.
      {"short extension", LE16(WAVE_FORMAT_EXTENSIBLE) + head + LE16(22) + Bytes(6, 9), 6},
  };
  const std::string samples = Bytes(64, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(OpenBytes(RiffWave(RiffChunk("fmt ", c.chunk) + RiffChunk("data", samples))),
              RESULT_OK);
    EXPECT_EQ(reader.GetFormat()->cbSize, c.extra);
    // The size check matters because substr throws when its start lies beyond the end, as 18 does
    // for a 16-byte chunk.
    EXPECT_EQ(Extension(), c.chunk.size() > 18 ? c.chunk.substr(18, c.extra) : "");
    EXPECT_EQ(ReadAll(), samples);
  }
}

TEST_F(WaveReaderTest, AcceptsSamplesBeforeTheFormat) {
  // 31 bytes is odd, so the search for the format has to step over a pad byte, and then the reader
  // has to come back to the samples it passed.
  const std::string samples = Bytes(31, 5);
  ASSERT_EQ(OpenBytes(RiffWave(RiffChunk("data", samples) +
                               RiffChunk("fmt ", test::PcmFormat(1, 22050, 8)))),
            RESULT_OK);
  EXPECT_EQ(reader.GetFormat()->nSamplesPerSec, 22050u);
  EXPECT_EQ(reader.GetDataSize(), 31u);
  EXPECT_EQ(ReadAll(), samples);
}

TEST_F(WaveReaderTest, ClampsTheSamplesToWhatTheFileAndTheRiffChunkHold) {
  const std::string format = RiffChunk("fmt ", test::PcmFormat(2, 44100, 16));
  const std::string samples = Bytes(40, 11);
  std::string riffShort = RiffWave(format + RiffChunk("data", samples));
  // The size at offset 4 counts the form type (4), the format chunk (8 + 16), the data chunk's
  // header (8) and 10 sample bytes. The file itself still holds all 40.
  riffShort.replace(4, 4, LE32(4 + 24 + 8 + 10));  // the RIFF chunk ends 10 bytes into the data
  const struct {
    const char* what;
    std::string bytes;
    uint32_t held;
  } cases[] = {
      {"data longer than the file",
       RiffWave(format + test::RiffChunkClaiming("data", 100000, samples)), 40},
      {"data longer than the RIFF chunk", riffShort, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(OpenBytes(c.bytes), RESULT_OK);
    EXPECT_EQ(reader.GetDataSize(), c.held);
    // Pieces of 7 do not divide either size: 10 bytes come as 7 + 3, so the last read has to be
    // cut short at the clamped end.
    EXPECT_EQ(ReadAll(7), samples.substr(0, c.held));
    // Reset must go back to the clamped size, not to the one the chunk claims.
    ASSERT_EQ(reader.Reset(), RESULT_OK);
    EXPECT_EQ(ReadAll(), samples.substr(0, c.held));
  }
}

TEST_F(WaveReaderTest, ReadsWhatRemainsAndResetMakesEverythingReadableAgain) {
  // More than the chunk reader's buffer, so reads cross its refills.
  const std::string samples = Bytes(20000, 17);
  ASSERT_EQ(OpenBytes(test::PcmWave(2, 44100, 16, samples)), RESULT_OK);
  // Asks for more than there is: the read succeeds with a short count of 20000, and the end is
  // then reported as success with 0 bytes.
  std::vector<uint8_t> buffer(30000);
  uint32_t got = 0;
  ASSERT_EQ(reader.Read(buffer.data(), 30000, &got), RESULT_OK);
  ASSERT_EQ(got, 20000u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got), samples);
  EXPECT_EQ(reader.Read(buffer.data(), 1, &got), RESULT_OK);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(reader.Reset(), RESULT_OK);
  // 60 pieces of 333 make 19980, which leaves 20 for the last one.
  EXPECT_EQ(ReadAll(333), samples);
  // A null destination is an error even here, where no samples are left to copy.
  EXPECT_EQ(reader.Read(nullptr, 1, &got), RESULT_FAILED);
}

TEST_F(WaveReaderTest, MemoryModeHandsOutTheRawBlock) {
  // Opens a file first so that the switch from file to memory is covered too.
  ASSERT_EQ(OpenBytes(test::PcmWave(1, 22050, 8, Bytes(8, 1))), RESULT_OK);
  const std::string block = Bytes(10, 40);
  ASSERT_EQ(reader.OpenFromMemory(reinterpret_cast<const uint8_t*>(block.data()), 10, 0),
            RESULT_OK);
  EXPECT_EQ(reader.GetFormat(), nullptr);  // the file is closed, no header parsed
  EXPECT_EQ(ReadAll(4), block);
  ASSERT_EQ(reader.Reset(), RESULT_OK);
  EXPECT_EQ(ReadAll(), block);
  uint32_t got = 0;
  // Makes the block readable again, so the failure below comes from the null destination and not
  // from the end of the data.
  ASSERT_EQ(reader.Reset(), RESULT_OK);
  EXPECT_EQ(reader.Read(nullptr, 4, &got), RESULT_FAILED);

  // A null block is accepted when opened and refused only when it is read.
  ASSERT_EQ(reader.OpenFromMemory(nullptr, 10, 0), RESULT_OK);
  EXPECT_EQ(reader.Read(reinterpret_cast<uint8_t*>(&got), 4, &got), RESULT_FAILED);
}

TEST_F(WaveReaderTest, ArchiveEntriesAndUnopenedReadersFail) {
  PackerEntry entry;
  // The entry is refused and opens nothing, so Read and Reset then fail as on a reader that was
  // never opened.
  EXPECT_EQ(reader.OpenFromPacker(&entry), RESULT_FAILED);
  uint8_t byte;
  uint32_t got = 0;
  EXPECT_EQ(reader.Read(&byte, 1, &got), RESULT_FAILED);
  EXPECT_EQ(reader.Reset(), RESULT_FAILED);
}

}  // namespace
