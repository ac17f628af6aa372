/*
 * Exercises the world object against real temporary files: its start values, the paths it keeps,
 * where raw data comes from, the design size against the window size, and the loading of managers.
 * Most cases write m_sourceSelector directly, open a raw stream or a parameter entry, and compare
 * the bytes or values that come back. The archives they read are built on the spot with the pak
 * writer. State set in the world or through Data() carries over from one step of a case to the
 * next, so the order of steps within a case matters.
 */
#include "ManagedWorld/ManagedWorld.h"

#include <gtest/gtest.h>

#include <string>

#include "Brightness/BrightnessManager.h"
#include "ManagedWorldFixture.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsStream.h"
#include "pakbuild/PakWriter.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

constexpr int32_t kRawFromFiles = 0x4000;
constexpr int32_t kRawFromArchive = 0x2000;

// Builds the start of a raw file: the version in two bytes and the length in four, both low byte
// first, then the name exactly as given. The length counts what is passed, so a wanted NUL must be
// part of the string: std::string("Pelago", 7) writes 7, std::string("Pelago") writes 6. Version
// 324 is 0x0144 and becomes the bytes 44 01.
std::string Header(uint16_t version, const std::string& nameWithNul) {
  std::string bytes;
  bytes += static_cast<char>(version & 0xFF);
  bytes += static_cast<char>(version >> 8);
  const uint32_t length = static_cast<uint32_t>(nameWithNul.size());
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((length >> shift) & 0xFF);
  return bytes + nameWithNul;
}

// Builds the same header, then overwrites bytes 2 to 5, so that the stated length can disagree
// with the name behind it. With 200 and a 7-byte name the field holds C8 00 00 00 while only 7
// bytes follow.
std::string Header(uint16_t version, uint32_t lengthField, const std::string& name) {
  std::string bytes = Header(version, name);
  for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<char>((lengthField >> (8 * i)) & 0xFF);
  return bytes;
}

class ManagedWorldTest : public test::ManagedWorldFixture {
 protected:
  // Reads byte by byte until Read returns zero, so the size need not be known. It then closes and
  // deletes the stream, so the caller must not touch the pointer afterwards.
  std::string ReadRest(CUtilsStream* stream) {
    std::string rest;
    char unit;
    while (stream->Read(&unit, 1, 1)) rest += unit;
    stream->Close();
    delete stream;
    return rest;
  }

  test::TempFolder folder;
};

TEST_F(ManagedWorldTest, ConstructionDefaults) {
  EXPECT_EQ(world.m_sourceSelector, 0x40400);
  EXPECT_EQ(world.m_platformIndex, 15);
  EXPECT_EQ(world.m_speedFactor, 1.0f);
  EXPECT_EQ(world.m_fontKind, 3);
  EXPECT_EQ(world.m_charsetFontSwitch, 1);
  EXPECT_EQ(world.m_menuTextStyle.color, -1);
  EXPECT_EQ(world.m_hostEvent(21, 0), RESULT_FAILED);
  EXPECT_EQ(world.m_externalPacker.file, nullptr);
  EXPECT_EQ(world.GetRawSourceKind(), 0);  // no raw source before SetPaths
}

TEST_F(ManagedWorldTest, SetPathsKeepsNamesAndDataFolderAndRefusesWhatDoesNotFit) {
  ASSERT_EQ(world.SetPaths(0x42422, u"Pelago", u"PelagoApp", u"/data/", 6), RESULT_OK);
  // The selector's 0x2000 digit is the one that makes an archive the raw source, which is why
  // 0x42422 reports the packer kind.
  EXPECT_EQ(world.GetRawSourceKind(), kSourcePacker);
  EXPECT_EQ(test::ToUtf8(Data().dataPath), "/data/");
  EXPECT_EQ(Data().dataPathLength, 6);
  char name[kAppNameUnits];
  // The returned count leaves out the NUL: "PelagoApp" has nine letters.
  EXPECT_EQ(world.GetAppName8(name), 9u);
  EXPECT_STREQ(name, "PelagoApp");
  // The title has 40 units and is refused. The selector checked next shows that a refused call
  // leaves the earlier value in place instead of storing 0x4000.
  EXPECT_EQ(world.SetPaths(0x4000, u"a title far longer than thirty-two units", u"x", u"/d/", 3), RESULT_FAILED);
  EXPECT_EQ(world.m_sourceSelector, 0x42422);
}

TEST_F(ManagedWorldTest, RawFileHeaderTable) {
  world.m_sourceSelector = kRawFromFiles;
  const std::string wrongVersion = "The raw version files changed,\na new construction must be made";
  // Each failing case spoils one thing about the header. Only the wrong version leaves a message;
  // a wrong name, a bad length or a file that ends too early fails with lastError still empty. The
  // one byte of the last case, 0x44, is the low half of version 324.
  struct Case {
    const char* label;
    std::string bytes;
    bool opens;
    std::string lastError;
  } cases[] = {
      {"match", Header(324, std::string("Pelago", 7)) + "DATA", true, ""},
      {"version 323", Header(323, std::string("Pelago", 7)) + "DATA", false, wrongVersion},
      {"name in another case", Header(324, std::string("pelago", 7)) + "DATA", false, ""},
      {"name without its NUL", Header(324, std::string("Pelago")) + "DATA", false, ""},
      {"length 261", Header(324, 261, std::string(261, 'P')), false, ""},
      {"length beyond the file", Header(324, 200, std::string("Pelago", 7)), false, ""},
      {"version cut short", std::string(1, '\x44'), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared for each case, since the message of the version 323 case would otherwise still be
    // there for the later cases that expect none.
    Data().lastError[0] = 0;
    const std::string path = folder.File("screen.raw");
    test::WriteFileBytes(path, c.bytes);
    CUtilsStream* stream = world.OpenRawFile(test::ToUtf16(path).c_str(), kRawFileVersion, "Pelago", kRawOpenAny);
    EXPECT_EQ(stream != nullptr, c.opens);
    if (stream != nullptr) {
      // The stream is handed over standing behind the header: 2 + 4 + 7 bytes are already
      // consumed, and only the payload is left.
      EXPECT_EQ(ReadRest(stream), "DATA");
    }
    EXPECT_EQ(test::ToUtf8(Data().lastError), c.lastError);
  }
  EXPECT_EQ(world.OpenRawFile(test::ToUtf16(folder.File("missing.raw")).c_str(), kRawFileVersion, "Pelago", 0),
            nullptr);
  EXPECT_EQ(test::ToUtf8(Data().lastError), "Invalid construction,\na new construction must be made");
}

TEST_F(ManagedWorldTest, RawStreamsBySourceKind) {
  const std::string path = folder.File("loose.raw");
  test::WriteFileBytes(path, "LOOSE");
  world.m_sourceSelector = kRawFromFiles;
  CUtilsStream* stream = world.OpenRawStream(test::ToUtf16(path).c_str(), kRawOpenAny);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadRest(stream), "LOOSE");

  // Static storage lets the lambda below name the array without a capture and keeps the bytes
  // alive for as long as a stream reads them.
  static const char embedded[] = "EMBEDDED";
  Data().embeddedLookup = [](const char16_t* name, EmbeddedData* result) -> TResult {
    if (std::u16string(name) != u"inside") return RESULT_FAILED;
    result->data = reinterpret_cast<const uint8_t*>(embedded);
    // Eight counts the letters only. With sizeof, the literal's NUL would be read as a ninth byte.
    result->size = 8;
    return RESULT_OK;
  };
  world.m_sourceSelector = 0x1000;
  stream = world.OpenRawStream(u"inside", kRawOpenAny);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadRest(stream), "EMBEDDED");
  EXPECT_EQ(world.OpenRawStream(u"outside", kRawOpenAny), nullptr);

  world.m_sourceSelector = 0x3000;  // no kind
  EXPECT_EQ(world.OpenRawStream(test::ToUtf16(path).c_str(), kRawOpenAny), nullptr);
}

TEST_F(ManagedWorldTest, ExternalArchiveComesFirstAndModeTwoStaysInIt) {
  // Both archives hold both.raw with different contents, so the bytes tell which archive answered.
  // Only the main one holds main.raw, which shows whether a search goes on after the external
  // archive.
  pak::PakWriter mainArchive(kBuildScrambleKey);
  ASSERT_TRUE(mainArchive.AddEntry("both.raw", "MAIN-BOTH"));
  ASSERT_TRUE(mainArchive.AddEntry("main.raw", "MAIN-ONLY"));
  ASSERT_TRUE(mainArchive.WriteFile(folder.File("main.pak")));
  pak::PakWriter external(kBuildScrambleKey);
  ASSERT_TRUE(external.AddEntry("both.raw", "EXTERNAL"));
  ASSERT_TRUE(external.WriteFile(folder.File("external.pak")));

  ASSERT_EQ(world.SetParameters(nullptr, nullptr, nullptr, test::ToUtf16(folder.File("main.pak")).c_str(), 0,
                                FindPackerEntry, nullptr),
            RESULT_OK);
  world.m_sourceSelector = kRawFromArchive;
  // Without an external archive both modes read the main one.
  CUtilsStream* stream = world.OpenRawStream(u"main.raw", kRawOpenExternalOnly);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadRest(stream), "MAIN-ONLY");

  ASSERT_EQ(world.SetExternalPacker(test::ToUtf16(folder.File("external.pak")).c_str(), 0, nullptr), RESULT_OK);
  ASSERT_NE(world.m_externalPacker.file, nullptr);
  stream = world.OpenRawStream(u"both.raw", kRawOpenAny);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadRest(stream), "EXTERNAL");
  // The external archive lacks this name, so the external-only mode ends with null, while the next
  // call, in the other mode, goes on to the main archive and finds it.
  EXPECT_EQ(world.OpenRawStream(u"main.raw", kRawOpenExternalOnly), nullptr);
  stream = world.OpenRawStream(u"main.raw", kRawOpenAny);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadRest(stream), "MAIN-ONLY");
  EXPECT_EQ(world.OpenRawStream(u"absent.raw", kRawOpenAny), nullptr);

  // A missing external archive leaves the record without a file: the main archive serves again.
  ASSERT_EQ(world.SetExternalPacker(test::ToUtf16(folder.File("none.pak")).c_str(), 0, nullptr), RESULT_OK);
  // SetExternalPacker reported success although no archive was opened, so whether one is in use
  // can be told only from the file field, not from the result.
  EXPECT_EQ(world.m_externalPacker.file, nullptr);
  stream = world.OpenRawStream(u"both.raw", kRawOpenExternalOnly);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadRest(stream), "MAIN-BOTH");
}

TEST_F(ManagedWorldTest, ExternalParametersFromTheArchiveOnlyWithRawDataThere) {
  pak::PakWriter archive(kBuildScrambleKey);
  // The text is scrambled before it is packed, and the load has to undo that before it can parse
  // the section and find LIVES.
  ASSERT_TRUE(archive.AddEntry("extra.txt", pak::ScrambleParameterText("[GAME]\nLIVES=7\n", kBuildScrambleKey)));
  ASSERT_TRUE(archive.WriteFile(folder.File("main.pak")));
  ASSERT_EQ(world.SetParameters(nullptr, nullptr, nullptr, test::ToUtf16(folder.File("main.pak")).c_str(), 0,
                                FindPackerEntry, nullptr),
            RESULT_OK);
  // The archive and its entry are already in place here, so the failure that follows comes from
  // the source kind alone.
  world.m_sourceSelector = kRawFromFiles;
  EXPECT_EQ(world.LoadExternalParam_FromPacker(u"extra.txt"), RESULT_FAILED);
  world.m_sourceSelector = kRawFromArchive;
  EXPECT_EQ(world.LoadExternalParam_FromPacker(u"missing.txt"), RESULT_FAILED);
  // Checked after both failures and before the first success, so it proves that neither failed
  // call created a store.
  EXPECT_EQ(world.m_pExternalParameters, nullptr);
  ASSERT_EQ(world.LoadExternalParam_FromPacker(u"extra.txt"), RESULT_OK);
  ASSERT_NE(world.m_pExternalParameters, nullptr);
  EXPECT_EQ(world.m_pExternalParameters->GetInt(u"GAME", u"LIVES", 0), 7);
  // Embedded parameters need the embedded raw source and a lookup that finds them.
  EXPECT_EQ(world.LoadExternalParam_FromStatic(u"extra.txt"), RESULT_FAILED);
  world.m_sourceSelector = 0x1000;
  EXPECT_EQ(world.LoadExternalParam_FromStatic(u"extra.txt"), RESULT_FAILED);
  EXPECT_NE(world.m_pExternalParameters, nullptr);  // a failed lookup keeps the old store
}

TEST_F(ManagedWorldTest, VirtualSizeReplacesTheWindowSizeAndTheFactorsGiveItBack) {
  // The window is half the design size each way: 512 / 1024 and 384 / 768 both give 0.5. After
  // loading, the virtual size holds the design and the real size holds the window.
  ASSERT_EQ(LoadWorld(512, 384), RESULT_OK);
  EXPECT_EQ(Data().virtualWidth, 1024);
  EXPECT_EQ(Data().virtualHeight, 768);
  EXPECT_EQ(Data().realWidth, 512);
  EXPECT_EQ(Data().realHeight, 384);
  EXPECT_EQ(Data().factorX, 0.5f);
  EXPECT_EQ(Data().factorY, 0.5f);
  EXPECT_EQ(Data().factorZ, 1.0f);
}

TEST_F(ManagedWorldTest, UpdateScalesTheFrameTimeAndLetsInputThroughAgain) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  world.m_speedFactor = 2.0f;
  // A block on input lasts until the next Update, which clears it; code that wants to keep input
  // out for longer has to set it again.
  world.m_inputBlocked = 1;
  Data().timeFactor = 1.5;
  ASSERT_EQ(world.Update(), RESULT_OK);
  EXPECT_EQ(Data().timeFactor, 3.0);
  EXPECT_EQ(world.m_inputBlocked, 0);
}

TEST_F(ManagedWorldTest, ManagerLoadersReplaceTheirManager) {
  world.m_platformIndex = 7;  // no device ramp: the brightness manager still loads
  ASSERT_EQ(world.LoadBrightnessManager(), RESULT_OK);
  // Valid only until the second load, which replaces the manager this points to.
  CBrightnessManager* first = world.m_pBrightnessManager;
  ASSERT_NE(first, nullptr);
  // Marks the first manager. The level read after the second load shows a fresh one, which
  // comparing addresses could not prove, since the new object may get the old address. The mark
  // must differ from kBrightnessDefault.
  first->m_level = 40;
  ASSERT_EQ(world.LoadBrightnessManager(), RESULT_OK);
  ASSERT_NE(world.m_pBrightnessManager, nullptr);
  EXPECT_EQ(world.m_pBrightnessManager->m_level, kBrightnessDefault);
  ASSERT_EQ(world.LoadStringsManager(), RESULT_OK);
  EXPECT_NE(world.m_pStringsManager, nullptr);
}

}  // namespace
