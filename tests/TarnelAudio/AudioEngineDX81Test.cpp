/*
 * Tests the DirectSound audio engine at two levels. The engine tests work on a fixture with an
 * open device and check the listener, the reference-counted list of sounds and running out of
 * memory. The device tests make Load fail at different points and check that Release still cleans
 * up. The world tests register and select the module as a program would, then check that the world
 * starts it, or carries on without audio when no device opens.
 */
#include "TarnelAudio/AudioEngineDX81.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "AudioFixture.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/DestroyModule.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsTables.h"
#include "support/FakeClock.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TestWorld.h"
#include "support/WaveFiles.h"

namespace {

using namespace platform::dsound;
using test::AudioFixture;

constexpr int32_t kAudioDX81Id = 2;

// The sound driver SDL opens for a device that is not mixed by hand; unset again afterwards.
class ScopedAudioDriver {
 public:
  // SDL picks its driver from this variable when audio is opened, so the object must exist before
  // the engine loads.
  explicit ScopedAudioDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
  ~ScopedAudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

// The engine's list is keyed by the sound's address as an integer, so lookups and reference counts
// need this conversion.
uintptr_t ValueOf(CAudioObject* sound) { return reinterpret_cast<uintptr_t>(sound); }

using AudioEngineTest = AudioFixture;

TEST_F(AudioEngineTest, LoadOpensTheDeviceAndTakesTheListenerWithoutRollOffOrDoppler) {
  ASSERT_EQ(world->audioDevice, Block());
  ASSERT_NE(Block()->device, nullptr);
  ASSERT_NE(Block()->listener, nullptr);
  // Immediate mode makes listener changes take effect at once, with no separate commit of deferred
  // settings.
  EXPECT_EQ(Block()->applyMode, DS3D_IMMEDIATE);
  DS3DLISTENER parameters{};
  // DirectSound requires the structure's size to be filled in before the call.
  parameters.dwSize = sizeof parameters;
  ASSERT_EQ(Block()->listener->GetAllParameters(&parameters), DS_OK);
  // A factor of zero means that distance does not lower the volume; a zero Doppler factor likewise
  // means that speed does not shift the pitch.
  EXPECT_EQ(parameters.flRolloffFactor, 0.0f);
  EXPECT_EQ(parameters.flDopplerFactor, 0.0f);
  EXPECT_EQ(Block()->listenerParameters.dwSize, sizeof(DS3DLISTENER));
}

TEST_F(AudioEngineTest, ReleaseDeletesTheSoundsStillListedAndADeviceLessReleaseIsHarmless) {
  // One sound with a buffer and two without, so that Release has to deal with both states.
  CAudioObjectDX81* loaded = Loaded(test::PcmWave(1, 22050, 16, test::Samples16({1, 2, 3})));
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(Sound(), nullptr);
  ASSERT_NE(Sound(4, 1), nullptr);
  ASSERT_EQ(engine.m_plistSounds.GetCount(), 3u);
  // The buffers go before the device; the sanitizer build sees any sound left behind.
  EXPECT_EQ(engine.Release(), RESULT_OK);
  EXPECT_EQ(engine.m_plistSounds.GetCount(), 0u);
  EXPECT_EQ(Block()->device, nullptr);
  EXPECT_EQ(Block()->listener, nullptr);
  EXPECT_EQ(engine.Release(), RESULT_OK);
}

TEST_F(AudioEngineTest, SoundsAreListedWithTheirKindBitZero) {
  const struct {
    uint32_t kind;
    uint32_t value;
    // The list stores bit zero of the kind: 5 is binary 101 and gives 1, while 2 is binary 10 and
    // gives 0. The value plays no part in this; it decides looping.
    uint8_t data;
  } cases[] = {{1, 0, 1}, {2, 1, 0}, {5, 0, 1}};
  for (const auto& c : cases) {
    CAudioObjectDX81* sound = Sound(c.kind, c.value);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetKindFlags(), c.kind);
    EXPECT_EQ(sound->IsLooping(), c.value == 1);
    EXPECT_EQ(sound->GetBuffer(), nullptr);  // creating loads nothing
    // Find also makes the found entry the current one, which GetCurrentData then reads, so the
    // order matters.
    ASSERT_NE(engine.m_plistSounds.Find(ValueOf(sound)), nullptr);
    EXPECT_EQ(engine.m_plistSounds.GetCurrentData(), c.data);
    EXPECT_EQ(engine.m_plistSounds.GetRefCount(ValueOf(sound)), 1);
  }
}

TEST_F(AudioEngineTest, DeleteDropsOneUseAndLeavesUnlistedSoundsAlone) {
  EXPECT_EQ(engine.DeleteAudioObject(nullptr), RESULT_FAILED);

  auto otherWorld = test::MakeWorldData();
  // A second engine on its own world has its own list, so its sound is unknown to the first
  // engine.
  CAudioEngineDX81 other(otherWorld.get());
  CAudioObject* foreign = other.CreateAudioObject(1, 0);
  ASSERT_NE(foreign, nullptr);
  // Without any data the load still succeeds and sets the name, with the folder removed. That
  // gives the sound something to recognize it by later.
  ASSERT_EQ(foreign->LoadFromMemory(nullptr, 0, u"sounds/foreign.wav"), RESULT_OK);
  // Success here means only that nothing went wrong: a sound that is not in this engine's list is
  // left untouched, and its owner must delete it.
  EXPECT_EQ(engine.DeleteAudioObject(foreign), RESULT_OK);
  EXPECT_EQ(std::u16string(foreign->GetName()), u"foreign.wav");  // not deleted
  EXPECT_EQ(other.m_plistSounds.GetCount(), 1u);
  EXPECT_EQ(other.DeleteAudioObject(foreign), RESULT_OK);
  EXPECT_EQ(other.m_plistSounds.GetCount(), 0u);

  CAudioObjectDX81* shared = Loaded(test::PcmWave(1, 22050, 8, "\x10\x20\x30\x40"));
  ASSERT_NE(shared, nullptr);
  // Creation counts as the first use and this adds a second. Each delete takes one away, and the
  // sound goes when none is left.
  EXPECT_EQ(engine.m_plistSounds.AddRef(ValueOf(shared)), 2);
  EXPECT_EQ(engine.DeleteAudioObject(shared), RESULT_OK);
  ASSERT_EQ(engine.m_plistSounds.GetCount(), 1u);  // one use is left: still listed, still whole
  EXPECT_EQ(engine.m_plistSounds.GetRefCount(ValueOf(shared)), 1);
  EXPECT_NE(shared->GetBuffer(), nullptr);
  EXPECT_EQ(engine.DeleteAudioObject(shared), RESULT_OK);
  EXPECT_EQ(engine.m_plistSounds.GetCount(), 0u);
}

TEST_F(AudioEngineTest, OutOfMemoryMakesNoSoundAndNoModule) {
  // 1: the sound itself; 2: its list node.
  for (uint64_t failing : {1, 2}) {
    SCOPED_TRACE(failing);
    // Reset on each pass, or the second would find the error code left by the first.
    world->lastResult = RESULT_OK;
    MemoryFailNthAllocation(failing);
    EXPECT_EQ(engine.CreateAudioObject(1, 0), nullptr);
    // Zero ends the forced failure, so that later allocations work normally again.
    MemoryFailNthAllocation(0);
    EXPECT_EQ(world->lastResult, RESULT_OUT_OF_MEMORY);
    // When the list node cannot be made, the finished sound must not stay behind in the list.
    EXPECT_EQ(engine.m_plistSounds.GetCount(), 0u);
  }
  auto fresh = test::MakeWorldData();
  MemoryFailNthAllocation(1);
  EXPECT_EQ(CreateAudioDX81(fresh.get()), nullptr);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(fresh->lastResult, RESULT_OUT_OF_MEMORY);
  EXPECT_EQ(fresh->audioDevice, nullptr);
}

TEST(AudioEngineDeviceTest, ADeviceThatCannotOpenFailsTheLoadAndReleaseCleansUp) {
  // Declared before the engine, so the driver name stays set until the engine is gone.
  const ScopedAudioDriver driver("no-such-driver");
  auto world = test::MakeWorldData();
  CAudioEngineDX81 engine(world.get());
  EXPECT_EQ(engine.Load(test::TestWindow()), RESULT_FAILED);
  // The failed load leaves the block in place and only its device pointer is null, so the block
  // can still be read.
  EXPECT_EQ(static_cast<AudioDevice*>(world->audioDevice)->device, nullptr);
  EXPECT_EQ(engine.Release(), RESULT_OK);
  EXPECT_EQ(engine.Release(), RESULT_OK);
}

TEST(AudioEngineDeviceTest, ALoadWithoutAWindowFailsAndReleasesTheDevice) {
  // Manual mixing needs no real output, so the device itself opens and the load fails only later,
  // at the missing window.
  platform::dsound::SetManualMix(true);
  auto world = test::MakeWorldData();
  CAudioEngineDX81 engine(world.get());
  EXPECT_EQ(engine.Load(nullptr), RESULT_FAILED);  // the cooperative level needs the window
  platform::dsound::SetManualMix(false);
  auto* block = static_cast<AudioDevice*>(world->audioDevice);
  EXPECT_NE(block->device, nullptr);  // left for Release
  EXPECT_EQ(engine.Release(), RESULT_OK);
  // Release clears the device pointer but keeps the block, which is why it can be read here.
  EXPECT_EQ(block->device, nullptr);
}

// The world loads the module through its entry and runs without it when the device is missing.
class AudioWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetScript(); }
  void TearDown() override { test::ResetScript(); }

  // A world with the recording renderer and this module selected, loaded with SDL opening
  // `driver` (or, with manual, no output at all).
  static TResult Load(test::TestWorld* world, const char* driver, bool manual) {
    CWorldData& data = *world->GetWorldData();
    // Both modules have to be registered before ValidPlatform can select them by id. The chain
    // stops at the first failure.
    if (test::RegisterRecordingRenderer(&data.modules) == nullptr ||
        RegisterAudioDX81(&data.modules) == nullptr ||
        Failed(ValidPlatform(test::kRecordingRendererId, kAudioDX81Id, 0, 1, &data.modules))) {
      return RESULT_FAILED;
    }
    // Lasts until this function returns, so the driver name covers the load but not what the test
    // does with the world later.
    const ScopedAudioDriver scoped(driver);
    platform::dsound::SetManualMix(manual);
    const TResult loaded = world->Load(test::TestWindow(), 800, 600, 32, 0, 0, 0, 1, u"data",
                                       kWorldSizeFromVirtual, kWorldSizeFromVirtual);
    platform::dsound::SetManualMix(false);
    return loaded;
  }

  test::FakeClock clock;
};

TEST_F(AudioWorldTest, LoadStartsTheModuleOnAnOpenDevice) {
  // The first pass mixes by hand with no output, and the second opens SDL's dummy driver, so both
  // ways of starting the device are covered.
  for (const bool manual : {true, false}) {
    SCOPED_TRACE(manual ? "manual mix" : "SDL's dummy output");
    test::TestWorld world;
    ASSERT_EQ(Load(&world, "dummy", manual), RESULT_OK);
    const ModuleEntry& entry = world.GetWorldData()->modules.selected[MODULE_AUDIO];
    ASSERT_NE(entry.descriptor, nullptr);
    EXPECT_EQ(entry.descriptor->id, kAudioDX81Id);
    EXPECT_EQ(std::u16string(entry.descriptor->shortName), u"DX81");
    EXPECT_EQ(std::u16string(entry.descriptor->longName), u"DirectX Audio 8.1");
    ASSERT_NE(world.m_pAudioEngine, nullptr);
    CAudioObject* sound = world.m_pAudioEngine->CreateAudioObject(1, 0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->MakeFromRaw(2, 44100, 0, nullptr, nullptr), RESULT_OK);
    EXPECT_EQ(world.Release(), RESULT_OK);  // the sound goes with the module
    EXPECT_EQ(world.m_pAudioEngine, nullptr);
    EXPECT_EQ(world.GetWorldData()->audioDevice, nullptr);
  }
}

TEST_F(AudioWorldTest, ADeviceThatCannotOpenLeavesTheWorldWithoutAudio) {
  test::TestWorld world;
  // The load succeeds although the audio device cannot open. The world drops the audio engine and
  // its device block, and keeps the renderer.
  ASSERT_EQ(Load(&world, "no-such-driver", false), RESULT_OK);
  EXPECT_EQ(world.m_pAudioEngine, nullptr);
  EXPECT_EQ(world.GetWorldData()->audioDevice, nullptr);
  EXPECT_EQ(std::u16string(world.GetWorldData()->lastError), u"No audio device was found");
  // Missing audio does not count as an error of the world: the message is set, but the result code
  // stays OK. Callers notice it by the null m_pAudioEngine or the text.
  EXPECT_EQ(world.GetWorldData()->lastResult, RESULT_OK);
  EXPECT_NE(world.m_p3DEngine, nullptr);
  world.Release();
}

}  // namespace
