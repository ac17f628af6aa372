// The inline word reads of the streams: ReadElement4 and CUtilsStreamWords give what Read
// (buffer, 4, 1) gives, and the stream's position stays what its other operations see.
#include "TarnelUtils/UtilsStreamWords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

const unsigned char kBytes[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 9, 9};

uint32_t Word(const unsigned char* bytes) {
  uint32_t value;
  memcpy(&value, bytes, 4);
  return value;
}

TEST(StreamWords, MemoryWindowFollowsEveryOtherOperation) {
  CUtilsStream_Memory stream(kStreamRead, kBytes, sizeof(kBytes));
  unsigned char word[4];
  ASSERT_TRUE(stream.ReadElement4(word));
  EXPECT_EQ(Word(word), 1u);
  EXPECT_EQ(stream.Tell(), 4);
  ASSERT_TRUE(stream.Read(word, 4, 1));
  EXPECT_EQ(Word(word), 2u);
  ASSERT_TRUE(stream.Seek(12, kStreamSeekStart));
  ASSERT_TRUE(stream.ReadElement4(word));
  EXPECT_EQ(Word(word), 0x11223344u);
  // Two bytes are left: a word read fails and moves nothing.
  EXPECT_FALSE(stream.ReadElement4(word));
  EXPECT_EQ(stream.Tell(), 16);
  ASSERT_TRUE(stream.Rewind());
  {
    CUtilsStreamWords words(&stream);
    for (uint32_t expected : {1u, 2u, 3u}) {
      ASSERT_TRUE(words.Read4(word));
      EXPECT_EQ(Word(word), expected);
    }
  }
  EXPECT_EQ(stream.Tell(), 12);
  // A position beyond the block has no window; reads fail until the position comes back.
  ASSERT_TRUE(stream.Seek(100, kStreamSeekStart));
  EXPECT_FALSE(stream.ReadElement4(word));
  EXPECT_TRUE(stream.IsEOF());
  ASSERT_TRUE(stream.Seek(-96, kStreamSeekCurrent));
  ASSERT_TRUE(stream.ReadElement4(word));
  EXPECT_EQ(Word(word), 2u);
  stream.Close();
  EXPECT_FALSE(stream.ReadElement4(word));
}

TEST(StreamWords, SwappingStreamsAndStreamsWithoutAWindowGoThroughRead) {
  CUtilsStream_Memory swapping(kStreamRead | kStreamSwapOnRead, kBytes, sizeof(kBytes));
  unsigned char word[4];
  ASSERT_TRUE(swapping.Seek(12, kStreamSeekStart));
  ASSERT_TRUE(swapping.ReadElement4(word));
  EXPECT_EQ(Word(word), 0x44332211u);

  test::TempFolder folder;
  test::WriteFileBytes(folder.File("words.bin"), std::string(reinterpret_cast<const char*>(kBytes), sizeof(kBytes)));
  CUtilsStream_File file(kStreamRead, test::ToUtf16(folder.File("words.bin")).c_str());
  ASSERT_EQ(file.Open(), RESULT_OK);
  {
    CUtilsStreamWords words(&file);
    ASSERT_TRUE(words.Read4(word));
    EXPECT_EQ(Word(word), 1u);
    ASSERT_TRUE(words.Read4(word));
    EXPECT_EQ(Word(word), 2u);
  }
  EXPECT_EQ(file.Tell(), 8);
  file.Close();
}

}  // namespace
