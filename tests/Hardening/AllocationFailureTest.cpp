// Every loader and factory outside the renderers' devices, run with each of its allocations
// failing in turn: it fails as promised (a negative result, or null with 0x80000002 as the
// world's last result), leaves its object empty or as it was, and works again once memory is
// back. The sanitizer build's leak checker sees whatever a failing run leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FaultRun.h"
#include "Font/Font.h"
#include "Font/FontEx.h"
#include "HardeningFixtures.h"
#include "RecordingScene.h"
#include "RendererFaultCases.h"
#include "Strings/RawStreamSource.h"
#include "Strings/StringsManager.h"
#include "Strings/StringsRaw.h"
#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DModifierList.h"
#include "Tarnel3D/3DObjectModifier.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/ObjImport.h"
#include "Tarnel3D/RawModelData.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "TarnelAudio/AudioEngineDX81.h"
#include "TarnelNetwork/CreateNetworkOS.h"
#include "Textures/TextureLoaders.h"
#include "TarnelNetwork/NetworkEngineOS.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters_File.h"
#include "TarnelUtils/UtilsParameters_Packer.h"
#include "TarnelUtils/UtilsParameters_Static.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsStream_Packer.h"
#include "platform/dsound/DirectSound.h"
#include "support/RecordingRenderer.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

using test::FaultRun;
using test::ForEveryFailingAllocation;

using test::Bytes;
using test::Case;
using test::RunCases;
using test::Size;

// Puts loaders, factories and module create functions through runs in which an allocation fails,
// and checks both the failing call and the recovery after it. A test builds a table of named cases
// and hands it to RunCases; a case prepares its inputs, calls Arm, makes the call under test,
// calls Disarm, then judges the outcome through ExpectLoad, ExpectMade or its own checks. What is
// prepared before Arm stays out of the failing span, and retries after Disarm have memory again.
// AllocationFailure supplies a temporary folder and a bare world; RecordingWorldFaults adds a
// scene for the work that needs a renderer.
std::unique_ptr<CWorldData> MakeWorldData() {
  auto world = std::make_unique<CWorldData>();
  world->dataPathLength = -1;
  return world;
}

// Every name opens the same bytes, as the managed world would serve a language's files.
class OneFileSource : public CRawStreamSource {
 public:
  explicit OneFileSource(const std::string& bytes) : m_bytes(bytes) {}
  int32_t GetRawSourceKind() override { return kSourcePacker; }
  // Ignores both the name and the number it is given and makes a new, already opened heap stream
  // over the shared bytes on each call, so reading one stream does not move another's position.
  CUtilsStream* OpenRawStream(const char16_t*, int32_t) override {
    auto* stream = new CUtilsStream_Memory(kStreamRead, m_bytes.data(), m_bytes.size());
    // This runs inside the armed span of the string cases, so the stream object itself may be the
    // allocation that fails; hence the null test. A stream that was made but would not open is
    // deleted here, or the leak checker would report it.
    if (stream != nullptr && stream->Open() != RESULT_OK) {
      delete stream;
      return nullptr;
    }
    return stream;
  }

 private:
  // A reference, not a copy: the string has to outlive the source. The symbol table case therefore
  // keeps its bytes in a local declared before the source.
  const std::string& m_bytes;
};

// Base fixture. A failing allocation is a process-wide setting, so TearDown puts it back to 0 and
// the next test does not inherit it.
class AllocationFailure : public ::testing::Test {
 protected:
  // Fixture data is made before a case arms a failure, which keeps its own allocations out of the
  // runs.
  void SetUp() override { test::MakeFixtures(); }
  void TearDown() override { MemoryFailNthAllocation(0); }

  // Writes the fixture archive into the temporary folder and returns its path. The file is
  // rewritten at each call, so call it before an archive is opened from it.
  std::string ArchivePath() {
    const std::string path = folder.File("data.pak");
    test::WriteFileBytes(path, test::ArchiveBytes());
    return path;
  }

  test::TempFolder folder;
  // One world serves all runs of a test. A case that reads lastResult has to set it to RESULT_OK
  // first, or a code left by an earlier run could pass for its own.
  std::unique_ptr<CWorldData> world = MakeWorldData();
};

TEST_F(AllocationFailure, ArchivesAndParameterStores) {
  // The files and their UTF-16 names are made once, ahead of RunCases; the cases capture the names
  // by reference and may run many times over them.
  const std::u16string archive = test::ToUtf16(ArchivePath());
  test::WriteFileBytes(folder.File("options.ini"), test::ParameterText());
  const std::u16string options = test::ToUtf16(folder.File("options.ini"));
  RunCases({
      {"archive open, lookup and entry read",
       [&](FaultRun& run) {
         PackerEntry entry;
         run.Arm();
         // Open, lookup and read form a chain in which a step runs only if the one before
         // succeeded, so result ends up holding the first failure and ExpectLoad judges that one.
         TResult result = PackerOpenArchive(&entry, archive.c_str(), 0);
         if (Succeeded(result)) result = FindPackerEntry(u"data/one.txt", &entry);
         std::string read;
         if (Succeeded(result)) {
           // The stream lives in this inner block, so its destruction also falls within the armed
           // span, ahead of Disarm.
           CUtilsStream_Packer stream(kStreamRead, &entry);
           result = stream.Open();
           char buffer[8] = {};
           if (Succeeded(result)) {
             result = stream.Read(buffer, 1, 3) ? RESULT_OK : RESULT_FAILED;
             // The copy is made whether or not Read succeeded; the buffer starts zeroed, so a
             // failed read gives defined characters, and the text is compared only when result is
             // a success.
             read.assign(buffer, 3);
             stream.Close();
           }
         }
         run.Disarm();
         run.ExpectLoad(result);
         if (Succeeded(result)) {
           EXPECT_EQ(read, "one");
         }
         // Whatever failed, the record still finds the entry once memory is back.
         if (entry.file != nullptr) {
           // A different entry from the one read above, looked up through the same record: this
           // shows that the record is still usable and that its fields are replaced by the new
           // find, here the size of the model file.
           EXPECT_EQ(FindPackerEntry(u"models/quad.3dx", &entry), RESULT_OK);
           EXPECT_EQ(entry.entrySize, static_cast<int32_t>(test::ModelFile().size()));
         }
         // Reached on the failure path as well, so a half-finished open is closed like a complete
         // one.
         PackerCloseArchive(&entry);
       }},
      {"parameter store over a block",
       [&](FaultRun& run) {
         run.Arm();
         // The store takes no world that could carry a last result, so the code ExpectMade wants
         // for a null store is passed in directly below.
         auto* store = new CUtilsParameters_Static(test::ParameterText().data(), Size(test::ParameterText()),
                                                   kBuildScrambleKey);
         run.Disarm();
         run.ExpectMade(store, RESULT_OUT_OF_MEMORY);
         if (store != nullptr) {
           const int32_t value = store->GetInt(u"S", u"K", -1);
           // A constructor returns no result, so a failure inside it shows up only here, as the
           // default. With the text read, K in section S is 7; the -1 handed to GetInt is accepted
           // only if the failing allocation was reached.
           EXPECT_TRUE(value == 7 || (run.Reached() && value == -1)) << value;
           delete store;
         }
       }},
      {"parameter store over a file",
       [&](FaultRun& run) {
         run.Arm();
         // This store sits on the stack, so there is no null object to expect: the allocations
         // made while it opens and reads the file are the ones that can fail, and the lookup after
         // Disarm shows whether the text arrived.
         CUtilsParameters_File store(options.c_str(), kBuildScrambleKey);
         run.Disarm();
         const int32_t value = store.GetInt(u"S", u"K", -1);
         EXPECT_TRUE(value == 7 || (run.Reached() && value == -1)) << value;
       }},
      {"parameter store over an archive entry",
       [&](FaultRun& run) {
         PackerEntry entry;
         // Opened before Arm, so the case covers the store's own lookup and read rather than the
         // opening of the archive.
         ASSERT_EQ(PackerOpenArchive(&entry, archive.c_str(), 0), RESULT_OK);
         run.Arm();
         {
           // The store is given a pointer to entry, so the enclosing block ends its life before
           // the archive is closed underneath it.
           CUtilsParameters_Packer store(u"options.ini", &FindPackerEntry, &entry, kBuildScrambleKey);
           run.Disarm();
           const int32_t value = store.GetInt(u"S", u"K", -1);
           EXPECT_TRUE(value == 7 || (run.Reached() && value == -1)) << value;
         }
         PackerCloseArchive(&entry);
       }},
      {"cached parameter lookups",
       [&](FaultRun& run) {
         CUtilsParameters_Static store(test::ParameterText().data(), Size(test::ParameterText()), kBuildScrambleKey);
         // Set before Arm: the armed lookups then work with the cache switched on, and it is the
         // cache, not the construction of the store, that meets the failure.
         store.SetCacheMode(1);
         run.Arm();
         const int32_t value = store.GetInt(u"S", u"K", -1);
         // A name that is absent goes through the same path and has to give back the caller's
         // default, -1, not a wrong hit.
         const int32_t missing = store.GetInt(u"S", u"NONE", -1);
         run.Disarm();
         // A cache that cannot grow still answers from the text.
         EXPECT_EQ(value, 7);
         EXPECT_EQ(missing, -1);
         // Asked a third time with memory back, to show that a failed cache insertion left nothing
         // that spoils later answers.
         EXPECT_EQ(store.GetInt(u"S", u"K", -1), 7);
       }},
  });
}

// Model, modifier list and picture readers. A refused load has to leave the target empty, which
// the cases check through a null data pointer, a null pixel pointer or a table without entries.
TEST_F(AllocationFailure, ModelsAndPictures) {
  test::WriteFileBytes(folder.File("quad.obj"), test::ObjFile());
  const std::u16string obj = test::ToUtf16(folder.File("quad.obj"));
  std::vector<Case> cases = {
      {".3dx read",
       [&](FaultRun& run) {
         C3DObjectRaw raw(world.get());
         run.Arm();
         const TResult result = raw.LoadFromMemory(test::ModelFile().data(), test::ModelFile().size(), u"quad.3dx");
         run.Disarm();
         run.ExpectLoad(result);
         if (Succeeded(result)) {
           ASSERT_NE(raw.GetData(), nullptr);
           EXPECT_EQ(raw.GetData()->vertexCount, 4u);
         } else {
           EXPECT_EQ(raw.GetData(), nullptr);  // refused and left freed
         }
         // Called after a failure too, so Free has to cope with an object that holds no data.
         raw.Free();
       }},
      {"OBJ import",
       [&](FaultRun& run) {
         C3DObjectRaw raw(world.get());
         run.Arm();
         const TResult result = ImportObj(&raw, obj.c_str());
         run.Disarm();
         run.ExpectLoad(result);
         if (Succeeded(result)) {
           ASSERT_NE(raw.GetData(), nullptr);
           // Group count is looked at only after a success; a failed import is judged by its
           // result code alone.
           EXPECT_EQ(raw.GetData()->groupCount, 1u);
         }
         raw.Free();
       }},
      {"animation list",
       [&](FaultRun& run) {
         // Zeroed so that the slots found filled afterwards are those the reader filled.
         C3DObjectModifier* table[14] = {};
         CUtilsStream_Memory stream(kStreamRead, test::AnimationList().data(), test::AnimationList().size());
         // Making and opening the stream happens before Arm; the failure is left to the reader and
         // the modifiers it creates.
         ASSERT_EQ(stream.Open(), RESULT_OK);
         run.Arm();
         const TResult result = ReadModifierList(&stream, world.get(), 2, nullptr, table);
         run.Disarm();
         run.ExpectLoad(result);
         int loaded = 0;
         for (C3DObjectModifier* modifier : table) loaded += modifier != nullptr ? 1 : 0;
         // All or nothing: the list holds three modifiers, and if the second or third cannot be
         // made, those already placed have to be released and their slots cleared. A count of 1 or
         // 2 would mean a half-read list was handed out.
         EXPECT_EQ(loaded, Succeeded(result) ? 3 : 0);
         // The count matches the table's 14 slots, so whichever slots were used get released.
         ReleaseModifiers(table, 14);
         stream.Close();
       }},
  };
  for (const char* extension : {"png", "jpg", "tga", "raw"}) {
    // The extension is captured by value because the case runs after this loop has ended.
    cases.push_back({extension, [this, extension](FaultRun& run) {
                       const std::string& picture = test::Picture(extension);
                       // The name is built before Arm to keep its string allocations out of the
                       // run. For "png" it reads picture.png.
                       const std::u16string name = u"picture." + test::ToUtf16(extension);
                       C3DTextureRaw image(world.get());
                       run.Arm();
                       const TResult result =
                           image.MakeFromAddress(Bytes(picture), static_cast<int32_t>(picture.size()), name.c_str());
                       run.Disarm();
                       run.ExpectLoad(result);
                       if (Succeeded(result)) {
                         EXPECT_NE(image.GetPixels(), nullptr);
                       } else {
                         // A decoder that failed halfway may not leave pixels behind, since a
                         // caller would take a non-null pointer for a picture.
                         EXPECT_EQ(image.GetPixels(), nullptr);
                       }
                       image.Release();
                     }});
  }
  // Set after the cases were built but before they run: a case touches the world only once
  // RunCases calls it, so these limits are in force for the picture loads.
  world->maxTextureWidth = 1024;
  world->maxTextureHeight = 1024;
  RunCases(cases);
}

TEST_F(AllocationFailure, StringTables) {
  std::vector<Case> cases;
  // Table variants of 1, 2 and 4, each giving its own case with the width captured by value; the
  // decoded strings have to be the same for all three.
  for (int width : {1, 2, 4}) {
    cases.push_back({"screen table", [this, width](FaultRun& run) {
                       const std::string& table = test::StringTable(width);
                       CUtilsStream_Memory stream(kStreamRead, table.data(), table.size());
                       ASSERT_EQ(stream.Open(), RESULT_OK);
                       CStringsRaw raw(world.get());
                       run.Arm();
                       const TResult result = raw.Load(&stream);
                       run.Disarm();
                       run.ExpectLoad(result);
                       if (Succeeded(result)) {
                         ASSERT_EQ(raw.m_count, 3);
                         // The last character is U+00E9, which is 233: outside ASCII but still
                         // within one byte, so it can be held at any of the three widths and shows
                         // a wrong widening or sign extension.
                         EXPECT_EQ(std::u16string(raw.GetString(1)), u"Caf\u00E9");
                       } else {
                         // Count and storage have to agree, so a failed load may not leave a count
                         // over strings that are absent.
                         EXPECT_EQ(raw.m_count, 0);
                       }
                       raw.Release();
                       stream.Close();
                     }});
  }
  cases.push_back({"language tables over the strings already read", [this](FaultRun& run) {
                     OneFileSource source(test::StringTable(2));
                     CStringsManager manager(world.get(), &source);
                     // The first load has to succeed unarmed; it provides the strings that the
                     // armed load below would replace.
                     ASSERT_EQ(manager.OnRawLanguage(0, u"strings/", 0, 1), RESULT_OK);
                     // Taken before the armed call so that an unchanged table can be told from one
                     // that was emptied or grew.
                     const int32_t before = manager.m_count;
                     run.Arm();
                     const TResult result = manager.OnRawLanguage(0, u"strings/", 0, 0);
                     run.Disarm();
                     run.ExpectLoad(result);
                     if (Failed(result)) {
                       ASSERT_EQ(manager.m_count, before);  // the previous strings stay
                       // Strings lie in one text block, found through an offset per string.
                       // Reading string 0 through both pointers shows that block and offsets were
                       // kept together, not just the count.
                       EXPECT_EQ(std::u16string(manager.m_pText + manager.m_pOffsets[0]), u"Bonjour");
                     }
                     // Repeated after success and failure alike: a reload over the old strings
                     // works from either state.
                     EXPECT_EQ(manager.OnRawLanguage(0, u"strings/", 0, 0), RESULT_OK);
                     manager.Release();
                   }});
  cases.push_back({"symbol table", [this](FaultRun& run) {
                     const std::string symbols = test::SymbolTable();
                     OneFileSource source(symbols);
                     CStringsManager manager(world.get(), &source);
                     run.Arm();
                     const TResult result = manager.OnRawSymbols(kFontKindCharset, u"strings/");
                     run.Disarm();
                     run.ExpectLoad(result);
                     if (Failed(result)) {
                       EXPECT_EQ(manager.m_pSymbols, nullptr);
                       // The retry is made on the same manager without a Release between, so the
                       // failed call has to leave it ready for another load.
                       EXPECT_EQ(manager.OnRawSymbols(kFontKindCharset, u"strings/"), RESULT_OK);
                     }
                     // Holds on both paths, as a failed first load has been made good by the
                     // retry.
                     EXPECT_GT(manager.m_symbolCount, 0);
                     manager.Release();
                   }});
  RunCases(cases);
}

TEST_F(AllocationFailure, SoundsAndNetworkClients) {
  RunCases({
      {"sound object and its WAVE",
       [&](FaultRun& run) {
         // A platform-wide switch rather than a setting of this engine, so the case turns it back
         // off at its end.
         platform::dsound::SetManualMix(true);
         CAudioEngineDX81 engine(world.get());
         // The engine wants a window handle; the address of a static serves as one and stays the
         // same over the runs.
         static int window;
         ASSERT_EQ(engine.Load(reinterpret_cast<platform::HWND>(&window)), RESULT_OK);
         world->lastResult = RESULT_OK;
         run.Arm();
         // Two steps share one armed span, so as the failing allocation moves on it first hits the
         // sound object and later the loading of its WAVE data.
         CAudioObject* sound = engine.CreateAudioObject(1, 0);
         // Starts as a failure but is judged only if a sound was made; without one there was no
         // load to judge.
         TResult loaded = RESULT_FAILED;
         if (sound != nullptr) loaded = sound->LoadFromMemory(Bytes(test::WaveFile()), Size(test::WaveFile()), u"a.wav");
         run.Disarm();
         run.ExpectMade(sound, world->lastResult);
         if (sound != nullptr) {
           run.ExpectLoad(loaded);
           if (Failed(loaded)) {
             EXPECT_EQ(sound->LoadFromMemory(Bytes(test::WaveFile()), Size(test::WaveFile()), u"a.wav"), RESULT_OK);
           }
           EXPECT_EQ(engine.DeleteAudioObject(sound), RESULT_OK);
         }
         // Checked after both outcomes: a sound that failed to be made must not stay listed, and a
         // deleted one must have been taken out.
         EXPECT_EQ(engine.m_plistSounds.GetCount(), 0u);
         engine.Release();
         platform::dsound::SetManualMix(false);
       }},
      {"HTTP client",
       [&](FaultRun& run) {
         CNetworkEngineOS engine(world.get());
         world->lastResult = RESULT_OK;
         run.Arm();
         CNetworkClientHTTPBase* client = engine.CreateClientHTTP(nullptr, nullptr);
         run.Disarm();
         run.ExpectMade(client, world->lastResult);
         // The list must match what the caller got. A client listed although null was returned
         // would be left with the engine, unknown to the caller.
         EXPECT_EQ(engine.m_listNertworkClientHTTP.GetCount(), client != nullptr ? 1u : 0u);
         if (client != nullptr) {
           EXPECT_EQ(engine.DeleteClientHTTP(client), RESULT_OK);
         }
         engine.Release();
       }},
  });
}

TEST_F(AllocationFailure, ModuleCreateFunctions) {
  const struct {
    const char* name;
    // The create functions share one signature, so renderers, audio and network can be driven by
    // the same case.
    ModuleCreateFunction create;
  } modules[] = {
      {"OpenGL renderer", &Create3DEngineGL},
      {"recording renderer", &test::RecordingRenderer::Create},
      {"DirectSound audio", &CreateAudioDX81},
      {"network", &CreateNetworkOS},
  };
  std::vector<Case> cases;
  for (const auto& module : modules) {
    // Capturing by reference is sound because module names an element of the local array, which
    // outlives RunCases at the end of this test.
    cases.push_back({module.name, [&module](FaultRun& run) {
                       // A new world for each run, so neither lastResult nor anything a module
                       // wrote into its world carries over to the next.
                       auto fresh = MakeWorldData();
                       run.Arm();
                       CRootObject* made = module.create(fresh.get());
                       run.Disarm();
                       run.ExpectMade(made, fresh->lastResult);
                       // Comes before fresh goes out of scope, so the module is destroyed while
                       // its world exists. Deleting null does nothing, which covers the failed
                       // runs.
                       delete made;
                     }});
  }
  RunCases(cases);
}

// Adds a recording scene to the base fixture. Tests here go through Data() and Engine(), which
// belong to the scene; the inherited world member is a separate one that has no part in the scene.
class RecordingWorldFaults : public AllocationFailure {
 protected:
  void SetUp() override {
    AllocationFailure::SetUp();
    // Without a working scene Engine() would be of no use, so the test stops here instead of
    // running its cases.
    ASSERT_TRUE(scene.ok);
  }
  CWorldData& Data() { return scene.Data(); }
  C3DEngine* Engine() { return scene.Engine(); }

  test::RecordingScene scene;
};

}  // namespace


namespace {

TEST_F(RecordingWorldFaults, EveryFactory) {
  // The case list is shared with the other renderers' tests, which is why engine and world are
  // passed as callables: each fixture supplies its own.
  RunCases(test::FactoryCases([this] { return Engine(); }, [this] { return &Data(); }));
}

TEST_F(RecordingWorldFaults, LoadsIntoResources) { RunCases(test::ResourceLoadCases([this] { return Engine(); })); }

TEST_F(RecordingWorldFaults, ParameterDrivenTextureLoads) {
  // Embedded data: every name is the PNG fixture.
  Data().embeddedLookup = [](const char16_t*, EmbeddedData* result) -> TResult {
    result->data = Bytes(test::Picture("png"));
    result->size = Size(test::Picture("png"));
    return RESULT_OK;
  };
  CUtilsParameters_Static store(test::ParameterText().data(), Size(test::ParameterText()), kBuildScrambleKey);
  RunCases({
      {"texture by file name",
       [&](FaultRun& run) {
         // Created before Arm, so the failing allocation falls in the load into an existing
         // texture.
         C3DTexture* texture = Engine()->CreateTexture(0, 0);
         ASSERT_NE(texture, nullptr);
         run.Arm();
         const TResult result = AutoLoadTexture(1, texture, u"picture.png", &Data());
         run.Disarm();
         run.ExpectLoad(result);
         if (Failed(result)) {
           // The same texture object is loaded again, so a failed load may not leave it unusable.
           EXPECT_EQ(AutoLoadTexture(1, texture, u"picture.png", &Data()), RESULT_OK);
         }
         EXPECT_TRUE(texture->HasSize());
         EXPECT_EQ(Engine()->DeleteTexture(texture, 1), RESULT_OK);
       }},
      {"cached texture by parameter",
       [&](FaultRun& run) {
         run.Arm();
         C3DTexture* texture = AutoLoadTextureFromParamEx(1, 1, 82, u"S", u"PICTURE", u"picture.png", &store, &Data());
         run.Disarm();
         // This call returns a texture, not a result code. If no allocation failed it has to be
         // there; if one did, null and a texture are both accepted, since the failure may have
         // been absorbed.
         if (!run.Reached()) {
           EXPECT_NE(texture, nullptr);
         }
         if (texture == nullptr) {
           // The name may already have been entered in a cache by the failed call; asking again
           // has to give a texture and not a remembered failure.
           texture = AutoLoadTextureFromParamEx(1, 1, 82, u"S", u"PICTURE", u"picture.png", &store, &Data());
           ASSERT_NE(texture, nullptr);
         }
         EXPECT_EQ(Engine()->DeleteTexture(texture, 1), RESULT_OK);
       }},
  });
}

TEST_F(RecordingWorldFaults, Fonts) {
  const std::string& ttf = test::TrueTypeFont();
  // The TrueType fixture can be empty; stopping here keeps a lack of font data from looking like a
  // failed load.
  ASSERT_FALSE(ttf.empty());
  RunCases({
      {"font mesh",
       [&](FaultRun& run) {
         CTarnelFont font(&Data());
         run.Arm();
         const TResult result = font.Create(1, 64);
         run.Disarm();
         run.ExpectLoad(result);
         // Released whether or not Create succeeded, so Release has to accept a partly created
         // font and the retry starts from a released object.
         font.Release();
         if (Failed(result)) {
           EXPECT_EQ(font.Create(1, 64), RESULT_OK);
           font.Release();
         }
       }},
      {"TrueType font",
       [&](FaultRun& run) {
         CTarnelFont font(&Data());
         // The mesh is made before Arm, as the case above already covers it; what can fail here is
         // the making of the font from its data.
         ASSERT_EQ(font.Create(1, 64), RESULT_OK);
         run.Arm();
         const TResult result = font.MakeFontTTFFromAddress(u"font.ttf", Bytes(ttf), Size(ttf), 16, 1);
         run.Disarm();
         run.ExpectLoad(result);
         if (Failed(result)) {
           // Unlike the mesh case there is no Release in between: the failed attempt has to leave
           // the mesh usable and the font open to a second attempt.
           EXPECT_EQ(font.MakeFontTTFFromAddress(u"font.ttf", Bytes(ttf), Size(ttf), 16, 1), RESULT_OK);
         }
         // The measurement is not compared with anything; the call makes the font use its glyph
         // data after a load or a retry, where a stale pointer would show in the sanitizer build.
         font.MeasureText(u"Az", 1.0f, 1.0f);
         font.Release();
       }},
      {"baked glyph font",
       [&](FaultRun& run) {
         const std::string& png = test::Picture("png");
         const std::string& table = test::GlyphTable();
         CTarnelFont font(&Data());
         ASSERT_EQ(font.Create(1, 64), RESULT_OK);
         run.Arm();
         // Takes two blocks, the picture and the table of glyphs, so the failure can strike after
         // one has been taken in and before the other.
         const TResult result = font.MakeFontGlyphFromAddress(Bytes(png), Size(png), Bytes(table), Size(table));
         run.Disarm();
         run.ExpectLoad(result);
         if (Failed(result)) {
           EXPECT_EQ(font.MakeFontGlyphFromAddress(Bytes(png), Size(png), Bytes(table), Size(table)), RESULT_OK);
         }
         font.MeasureText(u"Az", 1.0f, 1.0f);
         font.Release();
       }},
      {"charset font",
       [&](FaultRun& run) {
         const std::string& stream = test::CharsetStream();
         CTarnelFontEx font(&Data());
         ASSERT_EQ(font.Create(1, 64), RESULT_OK);
         run.Arm();
         // One stream holds the whole font here, and CTarnelFontEx reads it; the retry and the
         // measuring follow the same pattern as the fonts above.
         const TResult result = font.MakeFontCharsetFromAddress(Bytes(stream), Size(stream));
         run.Disarm();
         run.ExpectLoad(result);
         if (Failed(result)) {
           EXPECT_EQ(font.MakeFontCharsetFromAddress(Bytes(stream), Size(stream)), RESULT_OK);
         }
         font.MeasureText(u"Az", 1.0f, 1.0f);
         font.Release();
       }},
  });
}

}  // namespace
