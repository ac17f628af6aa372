/*
 * Registers modules in a ModuleRegistry, lets ValidPlatform choose among them, and checks the
 * fixed tables for renderers, audio, network, resolutions, languages and platforms. The registry
 * tests share one path: Add fills a row through RegisterModule, ValidPlatform takes the wanted ids
 * for 3D, audio, input and network in that order, and the outcome is read from registry.selected.
 * A successful choice frees the rows, so a test that needs their content must read it before that.
 * The table tests use no fixture and compare the tables with values written out here.
 */
#include "TarnelUtils/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsTables.h"
#include "support/Text16.h"

namespace {

// The tests compare these functions by address only, so returning null is enough. Having two
// creators lets a test tell apart two entries that carry the same descriptor.
CRootObject* CreateA(CWorldData*) { return nullptr; }
CRootObject* CreateB(CWorldData*) { return nullptr; }
void DestroyA(CRootObject*) {}

class ModuleRegistryTest : public ::testing::Test {
 protected:
  // The failure switch is a free function whose state outlives the fixture, so it is turned off
  // first. Otherwise a test that ended early could leave it armed for the next one. The rows that
  // are still registered are released afterwards.
  void TearDown() override {
    MemoryFailNthAllocation(0);
    UnregisterModules(&registry);
  }

  // Registers a zeroed entry and then fills it in place, so the returned pointer is the very one
  // the row holds. The descriptor is kept by address and must live as long as it is used. A failed
  // registration is reported without stopping the test, because a fatal assertion cannot be used
  // in a function that returns a value.
  ModuleEntry* Add(int32_t row, const ModuleDescriptor* descriptor,
                   ModuleCreateFunction create = CreateA) {
    ModuleEntry* entry = RegisterModule(row, &registry);
    EXPECT_NE(nullptr, entry);
    if (entry != nullptr) *entry = {descriptor, create, DestroyA};
    return entry;
  }

  // Copies a row into a vector for easy comparison. A row is an array of entry pointers ended by a
  // null pointer, and a row nobody has used is itself null; both the unused and the
  // terminator-only row come out as an empty vector.
  std::vector<ModuleEntry*> Row(int32_t row) const {
    std::vector<ModuleEntry*> entries;
    for (ModuleEntry** p = registry.rows[row]; p != nullptr && *p != nullptr; ++p) entries.push_back(*p);
    return entries;
  }

  // Value-initialised, so that all rows and selections start out null.
  ModuleRegistry registry{};
};

TEST_F(ModuleRegistryTest, SelectsEachKindByIdWhateverTheRegistrationOrder) {
  // The id 2 renderer is paired with CreateA and the id 4 one with CreateB in both passes; only
  // the order in which they are added changes. The expectations below can therefore stay the same
  // for both.
  for (bool glFirst : {false, true}) {
    SCOPED_TRACE(glFirst);
    // The rows are released before the assignment, which would otherwise overwrite the only
    // pointers to them. The assignment also clears the selections of the first pass, so the second
    // cannot succeed on old results.
    UnregisterModules(&registry);
    registry = {};
    const ModuleDescriptor* dx81 = &kRendererDescriptors[2];
    const ModuleDescriptor* gl = &kRendererDescriptors[4];
    Add(MODULE_3D, glFirst ? gl : dx81, glFirst ? CreateB : CreateA);
    Add(MODULE_3D, glFirst ? dx81 : gl, glFirst ? CreateA : CreateB);
    Add(MODULE_AUDIO, &kAudioDescriptors[1]);
    Add(MODULE_AUDIO, &kAudioDescriptors[2]);
    Add(MODULE_NETWORK, &kNetworkDescriptors[1]);

    // Asks for 3D 2, audio 2, input 0 and network 1. Audio id 2 was added after id 1, so taking
    // the first entry of the row would fail here. The input row is empty, which leaves its
    // selection null without failing the call.
    ASSERT_EQ(RESULT_OK, ValidPlatform(2, 2, 0, 1, &registry));
    EXPECT_EQ(dx81, registry.selected[MODULE_3D].descriptor);
    EXPECT_EQ(CreateA, registry.selected[MODULE_3D].create);
    EXPECT_EQ(DestroyA, registry.selected[MODULE_3D].destroy);
    EXPECT_EQ(&kAudioDescriptors[2], registry.selected[MODULE_AUDIO].descriptor);
    EXPECT_EQ(nullptr, registry.selected[MODULE_INPUT].descriptor);
    EXPECT_EQ(&kNetworkDescriptors[1], registry.selected[MODULE_NETWORK].descriptor);
  }
}

TEST_F(ModuleRegistryTest, TakesTheFirstOfEqualIds) {
  Add(MODULE_3D, &kRendererDescriptors[4], CreateA);
  Add(MODULE_3D, &kRendererDescriptors[4], CreateB);
  // Both entries share one descriptor with id 4, so the create function is the only sign of which
  // was taken.
  ASSERT_EQ(RESULT_OK, ValidPlatform(4, 0, 0, 0, &registry));
  EXPECT_EQ(CreateA, registry.selected[MODULE_3D].create);
}

TEST_F(ModuleRegistryTest, ComparesIdsInSixteenBits) {
  // The low sixteen bits of 0x70004 are 4, so this entry answers a request for audio id 4.
  const ModuleDescriptor wide = {0x70004, u"W", u"Wide id", 0x10000, kModuleFlagRenderer};
  Add(MODULE_3D, &kRendererDescriptors[4]);
  Add(MODULE_3D, &kRendererDescriptors[2]);
  Add(MODULE_AUDIO, &wide);
  // 0x10002 is cut to 2 and selects the second renderer added. Compared in full width, neither the
  // renderer nor the audio id would match anything.
  ASSERT_EQ(RESULT_OK, ValidPlatform(0x10002, 0x4, 0, 0, &registry));
  EXPECT_EQ(&kRendererDescriptors[2], registry.selected[MODULE_3D].descriptor);
  EXPECT_EQ(&wide, registry.selected[MODULE_AUDIO].descriptor);
}

TEST_F(ModuleRegistryTest, RunsWithoutTheKindsNobodyRegistered) {
  Add(MODULE_3D, &kRendererDescriptors[2]);
  Add(MODULE_AUDIO, &kAudioDescriptors[2]);
  // The audio row has an entry, but with id 2 while 3 is asked for. That counts as absent, just
  // like the empty input and network rows, and only a missing renderer makes the call fail.
  ASSERT_EQ(RESULT_OK, ValidPlatform(2, 3, 0, 1, &registry));
  EXPECT_EQ(&kRendererDescriptors[2], registry.selected[MODULE_3D].descriptor);
  for (int kind : {MODULE_AUDIO, MODULE_INPUT, MODULE_NETWORK}) {
    EXPECT_EQ(nullptr, registry.selected[kind].descriptor);
    EXPECT_EQ(nullptr, registry.selected[kind].create);
  }
}

TEST_F(ModuleRegistryTest, WithoutTheAskedRendererFailsAndKeepsTheRows) {
  ModuleEntry* gl = Add(MODULE_3D, &kRendererDescriptors[4]);
  ModuleEntry* audio = Add(MODULE_AUDIO, &kAudioDescriptors[2]);
  // Renderer 2 is asked for while only 4 is registered. After the failure the rows must still hold
  // the same entry pointers, unlike after a success, which frees them.
  EXPECT_EQ(RESULT_FAILED, ValidPlatform(2, 2, 0, 1, &registry));
  EXPECT_EQ(std::vector<ModuleEntry*>{gl}, Row(MODULE_3D));
  EXPECT_EQ(std::vector<ModuleEntry*>{audio}, Row(MODULE_AUDIO));
  EXPECT_EQ(nullptr, registry.selected[MODULE_3D].descriptor);
  // The kinds found before the renderer was looked for stay selected.
  EXPECT_EQ(&kAudioDescriptors[2], registry.selected[MODULE_AUDIO].descriptor);

  // With the selection cleared and the rows gone, the call has nothing to fall back on and fails.
  // Empty rows succeed only when a renderer was selected earlier, as the next test shows.
  registry.selected[MODULE_AUDIO] = {};
  UnregisterModules(&registry);
  EXPECT_EQ(RESULT_FAILED, ValidPlatform(2, 2, 0, 1, &registry));
}

TEST_F(ModuleRegistryTest, SuccessFreesTheRowsAndASecondCallKeepsTheSelections) {
  Add(MODULE_3D, &kRendererDescriptors[2]);
  Add(MODULE_AUDIO, &kAudioDescriptors[2]);
  // A row does not check where a descriptor comes from; this audio descriptor serves as an input
  // module because its id 0 is the one asked for.
  Add(MODULE_INPUT, &kAudioDescriptors[0]);
  Add(MODULE_NETWORK, &kNetworkDescriptors[1]);
  ASSERT_EQ(RESULT_OK, ValidPlatform(2, 2, 0, 1, &registry));
  for (ModuleEntry** row : registry.rows) EXPECT_EQ(nullptr, row);

  // A copy by value, since the next call works on the registry itself. That call asks for quite
  // different ids with all rows empty, and must answer RESULT_OK while leaving the earlier choices
  // alone.
  const ModuleRegistry before = registry;
  EXPECT_EQ(RESULT_OK, ValidPlatform(4, 1, 1, 0, &registry));
  for (size_t kind = 0; kind < kModuleKindCount; ++kind) {
    EXPECT_EQ(before.selected[kind].descriptor, registry.selected[kind].descriptor);
    EXPECT_EQ(before.selected[kind].create, registry.selected[kind].create);
  }
}

TEST_F(ModuleRegistryTest, AppendsZeroedEntriesAndRefusesUnknownRows) {
  ModuleEntry* entry = RegisterModule(MODULE_NETWORK, &registry);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(nullptr, entry->descriptor);
  EXPECT_EQ(nullptr, entry->create);
  EXPECT_EQ(nullptr, entry->destroy);
  EXPECT_EQ(std::vector<ModuleEntry*>{entry}, Row(MODULE_NETWORK));
  // The row numbers just outside the valid range on either side, -1 and 4, give null instead of
  // touching memory beside the rows.
  EXPECT_EQ(nullptr, RegisterModule(-1, &registry));
  EXPECT_EQ(nullptr, RegisterModule(4, &registry));
}

TEST_F(ModuleRegistryTest, AnAllocationFailureLeavesTheRowAsItWas) {
  // The second registration grows a row that already exists; the first creates it.
  for (size_t existing : {0u, 2u}) {
    // A registration makes at least two allocations, and the failure of either must make it return
    // null. When the second fails, the effect of the first must not show in the row.
    for (uint64_t failing = 1; failing <= 2; ++failing) {
      SCOPED_TRACE(testing::Message() << existing << " entries, allocation " << failing);
      UnregisterModules(&registry);
      for (size_t i = 0; i < existing; ++i) Add(MODULE_AUDIO, &kAudioDescriptors[i]);
      const std::vector<ModuleEntry*> before = Row(MODULE_AUDIO);

      // Armed only after the existing entries were added, because the count of allocations starts
      // at this call.
      MemoryFailNthAllocation(failing);
      EXPECT_EQ(nullptr, RegisterModule(MODULE_AUDIO, &registry));
      MemoryFailNthAllocation(0);
      EXPECT_EQ(before, Row(MODULE_AUDIO));
      // Row gives an empty vector both for a null row and for one holding just its terminator, so
      // the null pointer is checked separately.
      if (existing == 0) {
        EXPECT_EQ(nullptr, registry.rows[MODULE_AUDIO]);
      }

      // The next registration must land directly behind the old entries, with no gap left by the
      // failed attempt.
      ModuleEntry* added = Add(MODULE_AUDIO, &kAudioDescriptors[5]);
      std::vector<ModuleEntry*> expected = before;
      expected.push_back(added);
      EXPECT_EQ(expected, Row(MODULE_AUDIO));
    }
  }
}

TEST(UtilsTables, ModuleDescriptorsCarryTheirIdsAndBits) {
  // Each case refers to the table row itself. The names are compared as strings below, since
  // comparing the pointers would say nothing about the text.
  struct Case {
    const ModuleDescriptor& descriptor;
    int32_t id;
    const char16_t* shortName;
    const char16_t* longName;
    int32_t version;
    int32_t flags;
  } cases[] = {
      {kRendererDescriptors[0], 0, u"DX10", u"DirectX 10.0", 0x10000, 0x1000004},
      {kRendererDescriptors[2], 2, u"DX81", u"DirectX 8.1", 0x10000, 0x1000001},
      {kRendererDescriptors[4], 4, u"GL", u"OpenGL 1.2", 0x10000, 0x1000010},
      {kRendererDescriptors[10], 10, u"FLASH3D", u"FlashStage3D", 0x10000, 0x1000400},
      {kAudioDescriptors[0], 0, u"", u"-Disabled-", 0, 0x2000000},
      {kAudioDescriptors[2], 2, u"DX81", u"DirectX Audio 8.1", 0x10000, 0x2020000},
      {kAudioDescriptors[5], 5, u"FMOD4", u"FMOD 4.38.07", 0x10000, 0x2100000},
      {kNetworkDescriptors[0], 0, u"", u"-Disabled-", 0, 0x8000000},
      {kNetworkDescriptors[1], 1, u"OS", u"Default OS Network", 0x10000, 0x18000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::ToUtf8(c.longName));
    EXPECT_EQ(c.id, c.descriptor.id);
    EXPECT_EQ(std::u16string(c.shortName), c.descriptor.shortName);
    EXPECT_EQ(std::u16string(c.longName), c.descriptor.longName);
    EXPECT_EQ(c.version, c.descriptor.version);
    EXPECT_EQ(c.flags, c.descriptor.flags);
  }
  // Rows are looked up by id.
  for (size_t i = 0; i < kRendererDescriptorCount; ++i) EXPECT_EQ(int32_t(i), kRendererDescriptors[i].id);
  for (size_t i = 0; i < kAudioDescriptorCount; ++i) EXPECT_EQ(int32_t(i), kAudioDescriptors[i].id);
}

TEST(UtilsTables, ResolutionsAndColourDepths) {
  for (size_t i = 0; i < kResolutionCount; ++i) {
    const ResolutionInfo& row = kResolutions[i];
    EXPECT_EQ(i, row.index);
    // The label has to agree with the numbers of its own row; 1024 and 768 must give "1024 x 768".
    EXPECT_EQ(std::to_string(row.width) + " x " + std::to_string(row.height), test::ToUtf8(row.label));
  }
  EXPECT_EQ(1024, kResolutions[kDefaultResolutionRow].width);
  EXPECT_EQ(768u, kResolutions[kDefaultResolutionRow].height);
  EXPECT_EQ(845, kResolutions[13].width);
  EXPECT_EQ(1536u, kResolutions[21].height);

  EXPECT_EQ(16, kColourDepths[0].bitsPerPixel);
  EXPECT_EQ(32, kColourDepths[kDefaultColourDepthRow].bitsPerPixel);
  EXPECT_EQ(u"32 bits", std::u16string(kColourDepths[1].label));
}

TEST(UtilsTables, LanguagesInTheirIndexOrder) {
  // The position in this list is the language's index, so inserting a language in the middle
  // shifts all that follow. The array takes its size from kLanguageCount: a language added to the
  // table without a code here leaves a null pointer at the end.
  const char* codes[kLanguageCount] = {"en", "fr", "es", "de", "it", "jp",
                                       "ch", "ko", "ru", "nl", "pt", "sv"};
  const uint32_t masks[kLanguageCount] = {1, 1, 1, 1, 1, 4, 8, 0x10, 2, 1, 1, 1};
  for (size_t i = 0; i < kLanguageCount; ++i) {
    SCOPED_TRACE(codes[i]);
    EXPECT_EQ(codes[i], test::ToUtf8(kLanguages[i].code));
    EXPECT_EQ(masks[i], kLanguages[i].charsetMask);
    // Only rows 5 to 7, "jp", "ch" and "ko", have the field set; row 4 "it" and row 8 "ru" on
    // either side do not.
    EXPECT_EQ(i >= 5 && i <= 7 ? 1u : 0u, kLanguages[i].wrapAnywhere);
  }
}

TEST(UtilsTables, PlatformsInTheirIndexOrder) {
  const char* names[kPlatformCount] = {"WIN32", "MACOS", "LINUX", "IPHONE", "IPAD",
                                       "IOS", "ANDROID", "FLASHMANAGED", "FLASHSTAGE3D", "XBOX360",
                                       "PS3", "WII", "WINCE", "S60", "PSP"};
  const int32_t resolutions[kPlatformCount] = {5, 16, 16, 5, 16, 16, 11, 16, 16, 16, 20, 16, 9, 8, 4};
  for (size_t i = 0; i < kPlatformCount; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(names[i], test::ToUtf8(kPlatforms[i].name));
    // True for IPHONE (3), ANDROID (6) and the last three, WINCE, S60 and PSP. IPAD (4) and IOS
    // (5) are expected to have 0.
    const bool handheld = i == 3 || i == 6 || i >= 12;
    EXPECT_EQ(handheld ? 1 : 0, kPlatforms[i].flag);
    EXPECT_EQ(resolutions[i], kPlatforms[i].defaultResolution);
  }
  EXPECT_EQ(u"Win32", std::u16string(kPlatforms[0].mixedCaseName));
  EXPECT_EQ(u"FlashStage3D", std::u16string(kPlatforms[8].mixedCaseName));
  EXPECT_EQ(u"iPhone", std::u16string(kPlatforms[3].mixedCaseName));
}

}  // namespace
