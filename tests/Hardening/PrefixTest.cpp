// Every prefix of a valid file, for the readers whose own tests do not cut their files: each
// prefix either fails with the reader's code or succeeds, and none reads past the end (each prefix
// lies in a block of exactly its size, which the sanitizer build watches), crashes or hangs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Font/FontEx.h"
#include "HardeningFixtures.h"
#include "ManagedWorld/ManagedWorld.h"
#include "RecordingScene.h"
#include "Strings/RawStreamSource.h"
#include "Strings/StringsManager.h"
#include "Strings/StringsRaw.h"
#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DModifierList.h"
#include "Tarnel3D/3DObjectModifier.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DVideo.h"
#include "Tarnel3D/WaveReader.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters_Static.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsStream_Packer.h"
#include "support/TempFolder.h"
#include "support/TestManagedWorld.h"
#include "support/Text16.h"
#include "textwrite/TextWriter.h"

namespace {

using test::Bytes;
using test::Size;

// A block of exactly the prefix's size.
struct Prefix {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;
};

// Copies the first size bytes of whole, so size must not exceed whole.size(). The copy is what
// makes an overrun visible: a read past a prefix inside the original string would still land in
// valid memory.
Prefix Cut(const std::string& whole, size_t size) {
  // An empty prefix gets a one-byte block, so readers are handed a real address together with a
  // size of 0.
  Prefix prefix{std::make_unique<uint8_t[]>(size == 0 ? 1 : size), size};
  for (size_t i = 0; i < size; ++i) prefix.bytes[i] = static_cast<uint8_t>(whole[i]);
  return prefix;
}

// Every name opens the prefix.
class PrefixSource : public CRawStreamSource {
 public:
  int32_t GetRawSourceKind() override { return kSourcePacker; }
  // Ignores the name and the kind and opens a new stream over the current prefix, so prefix must
  // be set before a load. A manager that asks for several files gets the same bytes each time.
  // Null tells the caller that the stream did not open.
  CUtilsStream* OpenRawStream(const char16_t*, int32_t) override {
    auto* stream = new CUtilsStream_Memory(kStreamRead, prefix->bytes.get(), prefix->size);
    if (stream != nullptr && stream->Open() != RESULT_OK) {
      delete stream;
      return nullptr;
    }
    return stream;
  }
  // Borrowed from the reader call in progress. ExpectEveryPrefix destroys the block once that call
  // returns, so this is set anew for each prefix.
  const Prefix* prefix = nullptr;
};

struct Reader {
  const char* name;
  std::string whole;
  // The reader's answer for a prefix.
  std::function<TResult(const Prefix&)> read;
  // The one code besides RESULT_OK that a cut file may give; another code fails the test.
  TResult failure = RESULT_FAILED;
};

class PrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::MakeFixtures();
    ASSERT_TRUE(scene.ok);
  }

  // Every prefix, then the whole file, which must succeed.
  void ExpectEveryPrefix(const Reader& reader) {
    SCOPED_TRACE(reader.name);
    ASSERT_FALSE(reader.whole.empty());
    // Both ends count: a file of 30 bytes gives 31 calls, from 0 to 30.
    for (size_t size = 0; size <= reader.whole.size(); ++size) {
      // The Prefix is a temporary that lives until the end of this statement, so a reader must
      // release whatever still points into the block before it returns.
      const TResult result = reader.read(Cut(reader.whole, size));
      if (size == reader.whole.size()) {
        EXPECT_EQ(result, RESULT_OK) << "the whole file";
      } else if (result != RESULT_OK && result != reader.failure) {
        ADD_FAILURE() << size << " of " << reader.whole.size() << " bytes: " << result;
        return;
      }
    }
  }

  // For readers that take a path. The same file is overwritten for each prefix, so only one lies
  // on disk at a time. Building the string from pointer and size keeps zero bytes.
  std::string WritePrefix(const Prefix& prefix) {
    const std::string path = folder.File("prefix");
    test::WriteFileBytes(path, std::string(reinterpret_cast<const char*>(prefix.bytes.get()), prefix.size));
    return path;
  }

  CWorldData& Data() { return scene.Data(); }

  test::TempFolder folder;
  test::RecordingScene scene;
};

TEST_F(PrefixTest, ArchivesAndTheirEntries) {
  ExpectEveryPrefix({"archive", test::ArchiveBytes(), [this](const Prefix& prefix) {
                       const std::string path = WritePrefix(prefix);
                       PackerEntry entry;
                       TResult result = PackerOpenArchive(&entry, test::ToUtf16(path).c_str(), 0);
                       if (Succeeded(result)) result = FindPackerEntry(u"models/quad.3dx", &entry);
                       if (Succeeded(result)) {
                         // An entry found reads its bytes whole or fails; never more than the file.
                         CUtilsStream_Packer stream(kStreamRead, &entry);
                         std::string data(test::ModelFile().size(), '\0');
                         // Success needs the full model content, so an entry that opens but reads
                         // short or gives other bytes counts as RESULT_FAILED. The order of the &&
                         // keeps Read from running on a stream that did not open.
                         result = Succeeded(stream.Open()) && stream.Read(data.data(), 1, data.size()) &&
                                          data == test::ModelFile()
                                      ? RESULT_OK
                                      : RESULT_FAILED;
                         stream.Close();
                       }
                       // Runs after a failed open or lookup too, so the archive code must leave an
                       // entry that can be closed.
                       PackerCloseArchive(&entry);
                       return result;
                     }});
}

TEST_F(PrefixTest, PicturesModelsAndAnimationLists) {
  // Builds a reader for one picture name. The pointer is kept, not the text, which works because
  // the names passed are string literals.
  const auto picture = [this](const char16_t* name) {
    return [this, name](const Prefix& prefix) {
      C3DTextureRaw image(&Data());
      const TResult result = image.MakeFromAddress(prefix.bytes.get(), static_cast<int32_t>(prefix.size), name);
      image.Release();
      return result;
    };
  };
  ExpectEveryPrefix({"TGA", test::Picture("tga"), picture(u"a.tga")});
  // The JPEG tests cut only the headers; a cut in the scan data must not read past it either.
  ExpectEveryPrefix({"JPEG", test::Picture("jpg"), picture(u"a.jpg")});
  // The raw reader takes its one size only.
  const std::string& raw = test::Picture("raw");
  // A full sweep would copy up to 196608 bytes 196609 times. These lengths stand for it: nothing,
  // one byte, one pixel of 3 bytes, one row of 768 bytes, and one byte short of the end.
  for (size_t size : {size_t{0}, size_t{1}, size_t{3}, size_t{256 * 3}, raw.size() - 1}) {
    EXPECT_EQ(picture(u"a.raw")(Cut(raw, size)), RESULT_FAILED) << size;
  }
  EXPECT_EQ(picture(u"a.raw")(Cut(raw, raw.size())), RESULT_OK);
  ExpectEveryPrefix({"OBJ", test::ObjFile(), [this](const Prefix& prefix) {
                       test::WriteFileBytes(folder.File("prefix.obj"),
                                            std::string(reinterpret_cast<const char*>(prefix.bytes.get()), prefix.size));
                       C3DObjectRaw raw(&Data());
                       const TResult result = raw.LoadFromFile(test::ToUtf16(folder.File("prefix.obj")).c_str());
                       raw.Free();
                       return result;
                     }});
  ExpectEveryPrefix({"animation list", test::AnimationList(), [this](const Prefix& prefix) {
                       C3DObjectModifier* table[14] = {};
                       CUtilsStream_Memory stream(kStreamRead, prefix.bytes.get(), prefix.size);
                       if (Failed(stream.Open())) return RESULT_FAILED;
                       const TResult result = ReadModifierList(&stream, &Data(), 2, nullptr, table);
                       for (C3DObjectModifier* modifier : table) {
                         // A failed read must leave every slot null, even when the cut comes after
                         // the first element's modifier was made. The table starts all null, so a
                         // slot that is set here was filled by the read.
                         EXPECT_TRUE(Succeeded(result) || modifier == nullptr);
                       }
                       ReleaseModifiers(table, 14);
                       stream.Close();
                       return result;
                     }});
}

TEST_F(PrefixTest, RawFileHeaders) {
  std::string header, error;
  ASSERT_TRUE(textwrite::RawFileHeader("Pelago", kRawFileVersion, &header, &error)) << error;
  test::TestManagedWorld world;
  world.m_sourceSelector = 0x1000;  // raw data from the embedded block
  // The lookup below captures nothing, so it finds the prefix through this static, which the
  // reader sets before each open.
  static const Prefix* current = nullptr;
  world.GetWorldData()->embeddedLookup = [](const char16_t*, EmbeddedData* result) -> TResult {
    result->data = current->bytes.get();
    result->size = static_cast<uint32_t>(current->size);
    return RESULT_OK;
  };
  // The four bytes after the header give the data part something to lose: a cut of one to four
  // bytes leaves the header whole and shows up only in the read.
  ExpectEveryPrefix({"raw file header", header + "DATA", [&world](const Prefix& prefix) {
                       current = &prefix;
                       CUtilsStream* stream = world.OpenRawFile(u"screen.raw", kRawFileVersion, "Pelago", kRawOpenAny);
                       if (stream == nullptr) return RESULT_FAILED;
                       // The stream opens once the header is whole; the data may still be cut.
                       char data[4] = {};
                       const bool whole = stream->Read(data, 1, 4) && std::string(data, 4) == "DATA";
                       stream->Close();
                       delete stream;
                       return whole ? RESULT_OK : RESULT_FAILED;
                     }});
}

TEST_F(PrefixTest, StringAndSymbolTables) {
  PrefixSource source;
  for (int width : {1, 2, 4}) {
    ExpectEveryPrefix({"screen table", test::StringTable(width), [this](const Prefix& prefix) {
                         CUtilsStream_Memory stream(kStreamRead, prefix.bytes.get(), prefix.size);
                         if (Failed(stream.Open())) return RESULT_FAILED;
                         CStringsRaw raw(&Data());
                         const TResult result = raw.Load(&stream);
                         // Walks each string to its terminator, so a missing one shows as a read
                         // past the string's memory. Succeeded in the condition keeps the loop
                         // away from the count of a failed load.
                         for (int32_t i = 0; Succeeded(result) && i < raw.m_count; ++i) {
                           for (const char16_t* s = raw.GetString(i); *s != 0; ++s) {
                           }
                         }
                         raw.Release();
                         stream.Close();
                         return result;
                       }});
    ExpectEveryPrefix({"language tables", test::StringTable(width), [this, &source](const Prefix& prefix) {
                         source.prefix = &prefix;
                         CStringsManager manager(&Data(), &source);
                         const TResult result = manager.OnRawLanguage(0, u"strings/", 0, 0);
                         manager.Release();
                         return result;
                       }});
  }
  ExpectEveryPrefix({"symbol table", test::SymbolTable(), [this, &source](const Prefix& prefix) {
                       source.prefix = &prefix;
                       CStringsManager manager(&Data(), &source);
                       const TResult result = manager.OnRawSymbols(kFontKindCharset, u"strings/");
                       char16_t text[] = u"Gr\u00FC\u00DFe";
                       // Both conversions run whatever the load returned: a table cut short must
                       // leave the manager in a state they can work on.
                       manager.SymbolsToText(text);
                       manager.TextToSymbols(text);
                       manager.Release();
                       return result;
                     }});
}

TEST_F(PrefixTest, FontTables) {
  ExpectEveryPrefix({".glyph table", test::GlyphTable(), [this](const Prefix& prefix) {
                       CTarnelFont font(&Data());
                       const TResult result =
                           font.MakeGlyphTableFromAddress(prefix.bytes.get(), static_cast<uint32_t>(prefix.size));
                       // Measured even after a failed load, so a half-read table must not leave
                       // lengths or offsets that lead outside it.
                       font.MeasureText(u"Az", 1.0f, 1.0f);
                       font.Release();
                       return result;
                     }});
  ExpectEveryPrefix({"charset stream", test::CharsetStream(), [this](const Prefix& prefix) {
                       CTarnelFontEx font(&Data());
                       const TResult result =
                           font.MakeFontCharsetFromAddress(prefix.bytes.get(), static_cast<uint32_t>(prefix.size));
                       font.MeasureText(u"Az", 1.0f, 1.0f);
                       font.Release();
                       return result;
                     }});
}

TEST_F(PrefixTest, SoundsAndVideos) {
  ExpectEveryPrefix({"WAVE", test::WaveFile(), [this](const Prefix& prefix) {
                       const std::string path = WritePrefix(prefix);
                       CWaveReader reader(&Data());
                       TResult result = reader.Open(test::ToUtf16(path).c_str());
                       if (Succeeded(result)) {
                         // What the header promises is there to read.
                         std::vector<uint8_t> samples(reader.GetDataSize());
                         uint32_t read = 0;
                         result = reader.Read(samples.data(), static_cast<uint32_t>(samples.size()), &read);
                         EXPECT_LE(read, samples.size());
                         // A short read counts as a failure: if Open accepts a header that
                         // promises 100 bytes and only 60 can be read, the result becomes
                         // RESULT_FAILED.
                         if (Succeeded(result) && read != samples.size()) result = RESULT_FAILED;
                       }
                       reader.Release();
                       return result;
                     }});
  ExpectEveryPrefix({"Ogg video", test::SilentVideoFile(), [this](const Prefix& prefix) {
                       C3DVideo* video = scene.Engine()->CreateVideo(0, 0);
                       if (video == nullptr) return RESULT_OUT_OF_MEMORY;
                       const TResult result =
                           video->LoadFromAddress(prefix.bytes.get(), static_cast<uint32_t>(prefix.size), u"a.ogv");
                       // Decoding goes on after the load, so a cut later in the file can be met
                       // here. The limit of 30 updates ends the loop for a video that never
                       // reports its end.
                       for (int i = 0; Succeeded(result) && i < 30 && !video->IsFinished(); ++i) video->Update();
                       // Deleted after a failed load as well, or each failing prefix would leave
                       // its video with the engine.
                       EXPECT_EQ(scene.Engine()->DeleteVideo(video), RESULT_OK);
                       return result;
                     }});
}

TEST_F(PrefixTest, ParameterTexts) {
  // Any prefix is a text; lookups stay inside it.
  const std::string text = "[S]\nK=7\n[T]\nNAME=value ; note\n";
  ExpectEveryPrefix({"parameter text", text, [](const Prefix& prefix) {
                       CUtilsParameters_Static store(prefix.bytes.get(), static_cast<int32_t>(prefix.size),
                                                     kBuildScrambleKey);
                       char16_t out[16];
                       // The value is not checked; the call is there to search for a section and
                       // key that most prefixes hold only in part or not at all.
                       store.GetString(u"T", u"NAME", u"", out, 16);
                       // The first 8 bytes are "[S]\nK=7\n". A shorter prefix passes whatever K
                       // reads as; from 8 on, only 7 gives RESULT_OK, and the default of -1 marks
                       // a key not found.
                       return store.GetInt(u"S", u"K", -1) == 7 || prefix.size < 8 ? RESULT_OK : RESULT_FAILED;
                     }});
}

}  // namespace
