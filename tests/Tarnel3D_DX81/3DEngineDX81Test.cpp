// The Direct3D 8.1 renderer on the recording back end: device creation, presentation
// parameters, the lost-device cycle and the gamma ramp.
#include "Tarnel3D_DX81/3DEngineDX81.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "DX81Fixture.h"
#include "Tarnel3D_DX81/3DViewportDX81.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "TarnelUtils/UtilsTables.h"

namespace {

namespace d3d = platform::d3d8;
using d3d::CallKind;

// Tests that drive the engine through the fixture's scripted backend and read the results from its
// call log, the shared Data() block and a clock that adds up the time slept.
class EngineDX81Test : public test::DX81Fixture {
 protected:
  // (device type, behaviour flags) of every CreateDevice call.
  std::vector<std::pair<uint32_t, uint32_t>> Attempts() const {
    std::vector<std::pair<uint32_t, uint32_t>> attempts;
    for (uint32_t i = 0; i < backend.CallCount(); ++i) {
      const d3d::LoggedCall& call = backend.CallAt(i);
      // The log may hold calls from before the step under test, so a test that compares whole
      // sequences clears it first.
      if (call.kind == CallKind::CreateDevice) attempts.emplace_back(call.args[1], call.args[2]);
    }
    return attempts;
  }
};

TEST_F(EngineDX81Test, ModuleEntryMakesARendererThatPublishesItsDeviceBlock) {
  // The fixture's own renderer goes first, so the device block checked below can only be the one
  // published by the renderer made here.
  engine.reset();
  CRootObject* made = CreateRendererDX81(&Data());
  ASSERT_NE(made, nullptr);
  auto* renderer = static_cast<C3DEngineDX81*>(made);
  EXPECT_EQ(Data().rendererDevice, renderer->GetDevice());
  DestroyModule(made);
  // Destroying the renderer must also withdraw the published pointer, or Data() would keep naming
  // a dead device block.
  EXPECT_EQ(Data().rendererDevice, nullptr);
  EXPECT_EQ(kRendererDescriptors[2].id, 2);
  EXPECT_EQ(std::u16string(kRendererDescriptors[2].shortName), u"DX81");
  EXPECT_EQ(std::u16string(kRendererDescriptors[2].longName), u"DirectX 8.1");
}

TEST_F(EngineDX81Test, LoadsTheDeviceAndPublishesLimitsAndDesktop) {
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  ASSERT_NE(Device(), nullptr);
  EXPECT_EQ(Data().desktopWidth, 1024);
  EXPECT_EQ(Data().desktopHeight, 768);
  EXPECT_EQ(Data().maxTextureWidth, 2048u);
  EXPECT_EQ(Data().maxTextureHeight2, 2048u);
  EXPECT_NE(engine->GetDevice()->stateBlock, 0u);
  EXPECT_NE(engine->GetViewport(), nullptr);
  EXPECT_EQ(engine->CheckStencilSupport(), RESULT_OK);
}

TEST_F(EngineDX81Test, WithoutAWindowOrDirect3DLoadFails) {
  EXPECT_EQ(engine->Load(nullptr), RESULT_MODULE_MISSING);
  EXPECT_EQ(Data().lastResult, RESULT_MODULE_MISSING);
  // The null window is tried while the backend is still installed, so the two failures have
  // separate causes and separate result codes.
  d3d::SetBackend(nullptr);
  EXPECT_EQ(engine->Load(window), RESULT_PLATFORM_OBJECT_FAILED);
  EXPECT_EQ(std::u16string(Data().lastError), u"No compatible DirectX 8.1 was found");
}

TEST_F(EngineDX81Test, DeviceCreationWalksTheBehaviourFlagsOnHardwareThenReference) {
  constexpr uint32_t HAL = d3d::D3DDEVTYPE_HAL, REF = d3d::D3DDEVTYPE_REF;
  // The full order of attempts, four per device type. The first flag value is tried twice on each,
  // so an attempt's index is not simply the number of distinct flag values before it.
  const std::vector<std::pair<uint32_t, uint32_t>> all = {{HAL, 0x40}, {HAL, 0x40}, {HAL, 0x80}, {HAL, 0x20},
                                                          {REF, 0x40}, {REF, 0x40}, {REF, 0x80}, {REF, 0x20}};
  struct Case {
    uint32_t failures;
    TResult result;
  };
  const Case cases[] = {{0, RESULT_OK}, {1, RESULT_OK}, {3, RESULT_OK}, {4, RESULT_OK},
                        {7, RESULT_OK}, {8, RESULT_PLATFORM_OBJECT_FAILED}};
  for (const Case& c : cases) {
    // Each row needs an engine that has not loaded yet, so the fixture is rebuilt by hand inside
    // the loop.
    TearDown();
    SetUp();
    backend.ClearLog();
    if (c.failures != 0) backend.Script(CallKind::CreateDevice, d3d::D3DERR_NOTAVAILABLE, c.failures);
    EXPECT_EQ(engine->Load(window), c.result) << c.failures;
    // N failures mean N + 1 attempts, the last one succeeding: after 4 failures the fifth attempt
    // is the first on the reference device. With 8 failures the list is used up and there is no
    // ninth attempt.
    const uint32_t made = c.failures < 8 ? c.failures + 1 : 8;
    EXPECT_EQ(Attempts(), std::vector(all.begin(), all.begin() + made)) << c.failures;
    EXPECT_EQ(Device() != nullptr, c.result == RESULT_OK) << c.failures;
  }
}

TEST_F(EngineDX81Test, ReleaseLetsGoOfTheDeviceEvenWhenABufferStillHoldsIt) {
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  // A Direct3D 8 resource holds a reference to its device, so this buffer keeps the device alive
  // after the engine has dropped its own pointers. The device is destroyed when the buffer's last
  // reference goes.
  d3d::IDirect3DIndexBuffer8* left = nullptr;
  ASSERT_EQ(Device()->CreateIndexBuffer(8, 0, d3d::D3DFMT_INDEX16, d3d::D3DPOOL_SYSTEMMEM, &left), d3d::D3D_OK);
  EXPECT_EQ(engine->Release(), RESULT_OK);
  EXPECT_EQ(engine->GetDevice()->device, nullptr);
  EXPECT_EQ(engine->GetDevice()->direct3D, nullptr);
  EXPECT_EQ(backend.CountOf(CallKind::DestroyDevice), 0u) << "the buffer's reference remains";
  left->Release();
  EXPECT_EQ(backend.CountOf(CallKind::DestroyDevice), 1u);
}

TEST_F(EngineDX81Test, ADeviceWhoseCooperativeLevelFailsIsNoSuccess) {
  // CreateDevice itself succeeds here; the level test that follows turns down the first two
  // devices. The third attempt in the order is kept, which is why the mixed flag is expected
  // below.
  backend.Script(CallKind::TestCooperativeLevel, d3d::D3DERR_DEVICELOST, 2);
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  EXPECT_EQ(Attempts().size(), 3u);
  EXPECT_EQ(engine->GetDevice()->behaviorFlags, d3d::D3DCREATE_MIXED_VERTEXPROCESSING);
  EXPECT_EQ(backend.CountOf(CallKind::DestroyDevice), 2u) << "the refused devices are released";
}

TEST_F(EngineDX81Test, PresentationParametersFollowTheMode) {
  struct Case {
    uint8_t fullScreen, vsync, depth;
    d3d::D3DFORMAT format;
    d3d::D3DSWAPEFFECT swap;
    uint32_t interval;
  };
  // In a window the format stays X8R8G8B8 even at depth 16, and vertical sync is expressed through
  // the swap effect with an interval of 0. In full screen the depth picks the format and the
  // interval carries vertical sync, while the swap effect stays DISCARD.
  const Case cases[] = {
      {0, 0, 32, d3d::D3DFMT_X8R8G8B8, d3d::D3DSWAPEFFECT_DISCARD, 0},
      {0, 1, 16, d3d::D3DFMT_X8R8G8B8, d3d::D3DSWAPEFFECT_COPY_VSYNC, 0},
      {1, 1, 32, d3d::D3DFMT_X8R8G8B8, d3d::D3DSWAPEFFECT_DISCARD, d3d::D3DPRESENT_INTERVAL_ONE},
      {1, 0, 16, d3d::D3DFMT_R5G6B5, d3d::D3DSWAPEFFECT_DISCARD, d3d::D3DPRESENT_INTERVAL_IMMEDIATE},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // A desktop unlike the 800 by 600 expected below shows that the back buffer size is not taken
    // from the display mode.
    backend.SetDisplayMode({1280, 1024, 60, d3d::D3DFMT_X8R8G8B8});
    Data().fullScreen = c.fullScreen;
    Data().verticalSync = c.vsync;
    Data().colorDepth = c.depth;
    ASSERT_EQ(engine->Load(window), RESULT_OK);
    const d3d::D3DPRESENT_PARAMETERS& p = Device()->PresentParameters();
    // The reference points into the array, so the difference of addresses is the row number;
    // iterating by value would break this.
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(p.BackBufferWidth, 800u) << row;
    EXPECT_EQ(p.BackBufferHeight, 600u) << row;
    EXPECT_EQ(p.Windowed, c.fullScreen == 0 ? 1 : 0) << row;
    EXPECT_EQ(p.BackBufferFormat, c.format) << row;
    EXPECT_EQ(p.SwapEffect, c.swap) << row;
    EXPECT_EQ(p.FullScreen_PresentationInterval, c.interval) << row;
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.AutoDepthStencilFormat, d3d::D3DFMT_D24S8);
    EXPECT_EQ(p.EnableAutoDepthStencil, 1);
    EXPECT_EQ(p.Flags, d3d::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
    EXPECT_EQ(p.hDeviceWindow, window);
  }
}

TEST_F(EngineDX81Test, ALostDeviceWaitsThenResetsAtTheBackBufferSizeItHad) {
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  ASSERT_EQ(engine->BeginScene(), RESULT_OK);
  // The loss first shows at Present, so EndScene is the call that reports it, and it waits 100
  // before returning.
  backend.Script(CallKind::Present, d3d::D3DERR_DEVICELOST);
  EXPECT_EQ(engine->EndScene(), RESULT_FAILED);
  EXPECT_EQ(clock.slept, 100u);

  // Scripted answers are used up in order: two polls say lost, the third says the device can be
  // reset. Each lost poll costs one BeginScene and a wait of 100, so the clock reaches 100 + 2 *
  // 100 = 300 with no reset yet.
  backend.Script(CallKind::TestCooperativeLevel, d3d::D3DERR_DEVICELOST, 2);
  backend.Script(CallKind::TestCooperativeLevel, d3d::D3DERR_DEVICENOTRESET, 1);
  EXPECT_EQ(engine->BeginScene(), RESULT_FAILED);
  EXPECT_EQ(engine->BeginScene(), RESULT_FAILED);
  EXPECT_EQ(clock.slept, 300u);
  EXPECT_EQ(backend.CountOf(CallKind::Reset), 0u);
  EXPECT_EQ(engine->BeginScene(), RESULT_FAILED) << "the frame that resets draws nothing";
  EXPECT_EQ(backend.CountOf(CallKind::Reset), 1u);
  EXPECT_EQ(Device()->PresentParameters().BackBufferWidth, 800u);
  EXPECT_EQ(Device()->PresentParameters().BackBufferHeight, 600u);
  EXPECT_EQ(Data().virtualWidth, 1024) << "the world keeps its design size";
  // A state block does not survive a Direct3D 8 reset, so the engine must hold one again before
  // the next scene.
  EXPECT_NE(engine->GetDevice()->stateBlock, 0u);
  EXPECT_EQ(engine->BeginScene(), RESULT_OK);
  EXPECT_EQ(engine->EndScene(), RESULT_OK);
}

TEST_F(EngineDX81Test, ARefusedResetPollsForTheNotResetAnswerOnce) {
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  // The first reset is refused, two polls of 100 each answer lost, and the third answer allows the
  // second reset. That gives the 200 slept and the two resets counted below.
  backend.Script(CallKind::Reset, d3d::D3DERR_DEVICELOST, 1);
  backend.Script(CallKind::TestCooperativeLevel, d3d::D3DERR_DEVICELOST, 2);
  backend.Script(CallKind::TestCooperativeLevel, d3d::D3DERR_DEVICENOTRESET, 1);
  ASSERT_EQ(engine->ReleaseMode(1), RESULT_OK);
  EXPECT_EQ(engine->ChangeMode(window, 1024, 768, 0, 32, 1), RESULT_OK);
  EXPECT_EQ(clock.slept, 200u);
  EXPECT_EQ(backend.CountOf(CallKind::Reset), 2u);

  // This time no not-reset answer is scripted, so the polling runs out after ten waits of 100 and
  // the mode change fails. The clock is cumulative, hence the 200 from the first half in the sum.
  backend.Script(CallKind::Reset, d3d::D3DERR_DEVICELOST, 2);
  ASSERT_EQ(engine->ReleaseMode(1), RESULT_OK);
  EXPECT_EQ(engine->ChangeMode(window, 1024, 768, 0, 32, 1), RESULT_PLATFORM_OBJECT_FAILED);
  EXPECT_EQ(Data().lastResult, RESULT_PLATFORM_OBJECT_FAILED);
  EXPECT_EQ(clock.slept, 200u + 1000u) << "ten polls without the not-reset answer";
}

TEST_F(EngineDX81Test, GammaRampIsValidForEverySetting) {
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  auto* viewport = static_cast<C3DViewportDX81*>(engine->GetViewport());
  // Extreme values in both directions must still give a usable ramp. Red is left at the fixture's
  // setting and serves as the reference for the brighter and darker comparisons.
  Data().gammaGreen = 1000;
  Data().gammaBlue = -1000;
  ASSERT_EQ(viewport->ApplyGamma(), RESULT_OK);
  const d3d::D3DGAMMARAMP& ramp = viewport->GetGammaRamp();
  const int at[] = {0, 1, 128, 254, 255};
  // The entries lie near a straight line but not exactly on it: 128 * 257 would be 32896, while
  // 33024 is expected. A change of rounding or formula therefore shows up here.
  const uint16_t linear[] = {0, 265, 33024, 65279, 65535};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ramp.red[at[i]], linear[i]) << at[i];
  // A ramp may level off but must not fall, and with both ends at 65535 below, full intensity
  // stays full whatever the setting.
  for (int i = 1; i < 256; ++i) {
    EXPECT_GE(ramp.green[i], ramp.green[i - 1]);
    EXPECT_GE(ramp.blue[i], ramp.blue[i - 1]);
  }
  EXPECT_EQ(ramp.green[255], 65535);
  EXPECT_EQ(ramp.blue[255], 65535);
  EXPECT_GT(ramp.green[128], ramp.red[128]) << "a large sum brightens";
  EXPECT_LT(ramp.blue[128], ramp.red[128]) << "a small sum darkens";
  // Reading the ramp back from the device shows that ApplyGamma handed it over and did not just
  // fill the viewport's copy.
  d3d::D3DGAMMARAMP device{};
  Device()->GetGammaRamp(&device);
  EXPECT_EQ(device.red[128], ramp.red[128]);
  EXPECT_EQ(device.blue[128], ramp.blue[128]);
  // Direct3D 8 has no scissor rectangle, so the call has to report failure.
  EXPECT_EQ(viewport->SetScissor(0, 0, 10, 10), RESULT_FAILED);
}

}  // namespace

namespace {

using d3d::CapsPreset;

// Tests of how device caps and engine switches turn into render states and lights, read back from
// the call log.
class EngineDX81CapsTest : public test::DX81Fixture {
 protected:
  // The last value the device got for the render state; -1 when it got none since the log began.
  int64_t LastState(d3d::D3DRENDERSTATETYPE state) const {
    // Walks backwards so the newest write wins. The test comes before the decrement takes effect
    // in the body, so index 0 is still visited and the unsigned counter ends the loop on an empty
    // log.
    for (uint32_t i = backend.CallCount(); i-- > 0;) {
      const d3d::LoggedCall& call = backend.CallAt(i);
      if (call.kind == CallKind::SetRenderState && call.args[0] == state) return call.args[1];
    }
    // The 64-bit return type keeps -1 apart from every 32-bit state value, including 0xFFFFFFFF.
    return -1;
  }
};

TEST_F(EngineDX81CapsTest, FogFollowsTheRasterCaps) {
  struct Case {
    CapsPreset preset;
    uint8_t fog;
    uint8_t fogAfter, tableFog;
    int64_t tableMode;
  };
  const Case cases[] = {
      {CapsPreset::Full, 1, 1, 1, d3d::D3DFOG_LINEAR},
      {CapsPreset::NoWFog, 1, 0, 0, -1},  // without W fog the world's fog goes off
      {CapsPreset::Full, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // The preset is in place before Load, so the device is created with the caps of this row.
    backend.SetCapsPreset(c.preset);
    ASSERT_EQ(engine->Load(window), RESULT_OK);
    // Cleared after Load, so that a table mode of -1 means FogingInit itself wrote none.
    backend.ClearLog();
    Data().fog = {c.fog, c.fog, 0xFF808080, 10.0f, 100.0f, 0.5f, 0, d3d::D3DFOG_LINEAR};
    EXPECT_EQ(engine->FogingInit(), RESULT_OK);
    const int row = static_cast<int>(&c - cases);
    // Both fields start at the row's fog value, so the NoWFog row proves that the engine writes 0
    // back into the shared data and does not merely skip the states.
    EXPECT_EQ(Data().fog.flag, c.fogAfter) << row;
    EXPECT_EQ(Data().fog.setting, c.fogAfter) << row;
    EXPECT_EQ(Data().fog.tableFog, c.tableFog) << row;
    EXPECT_EQ(LastState(d3d::D3DRS_FOGTABLEMODE), c.tableMode) << row;
    if (c.fogAfter != 0) {
      // Render states are 32-bit integers, so a float such as the fog end travels as its bit
      // pattern, not as the number 100.
      EXPECT_EQ(LastState(d3d::D3DRS_FOGEND), std::bit_cast<uint32_t>(100.0f));
      EXPECT_EQ(LastState(d3d::D3DRS_FOGVERTEXMODE), d3d::D3DFOG_NONE);
    }
    EXPECT_EQ(backend.FlagCount(), 0u) << row;
  }
}

TEST_F(EngineDX81CapsTest, StencilSupportNeedsEveryOperationButTheSaturatedIncrement) {
  const std::pair<CapsPreset, TResult> cases[] = {{CapsPreset::Full, RESULT_OK},
                                                  {CapsPreset::PartialStencil, RESULT_FAILED}};
  for (const auto& [preset, expected] : cases) {
    TearDown();
    SetUp();
    backend.SetCapsPreset(preset);
    ASSERT_EQ(engine->Load(window), RESULT_OK);
    EXPECT_EQ(engine->CheckStencilSupport(), expected);
  }
}

TEST_F(EngineDX81CapsTest, SwitchesMapToTheirStates) {
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  EXPECT_EQ(engine->SetColorWriteMask(0, 1, 1, 1), RESULT_OK);
  // The first argument is alpha: in Direct3D red is 1, green 2, blue 4 and alpha 8, so leaving out
  // alpha gives 1 + 2 + 4 = 7.
  EXPECT_EQ(LastState(d3d::D3DRS_COLORWRITEENABLE), 0x7);
  // Engine comparison numbers start at 0 and Direct3D's at 1, so 3 becomes 4 (LESSEQUAL) and 7
  // becomes 8 (ALWAYS). An 8 would become 9, which names no comparison, and is refused below.
  EXPECT_EQ(engine->SetDepthFunc(3), RESULT_OK);
  EXPECT_EQ(LastState(d3d::D3DRS_ZFUNC), d3d::D3DCMP_LESSEQUAL);
  EXPECT_EQ(engine->SetAlphaFunc(7, 0x40), RESULT_OK);
  EXPECT_EQ(LastState(d3d::D3DRS_ALPHAFUNC), d3d::D3DCMP_ALWAYS);
  EXPECT_EQ(LastState(d3d::D3DRS_ALPHAREF), 0x40);
  EXPECT_EQ(engine->SetDepthFunc(8), RESULT_FAILED);
  EXPECT_EQ(engine->CreateObject(0x40, 0), nullptr);
  EXPECT_EQ(Data().lastResult, RESULT_UNKNOWN_KIND);
}

TEST_F(EngineDX81CapsTest, LightsShineFromTheirPositionAndDisabledOnesAreOnlySwitchedOff) {
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  Data().light1 = {};
  Data().light1.enableFlag = 1;
  // With only Y set, the light sits straight above the origin. Its direction runs from there to
  // the origin at unit length, so 10 becomes -1.
  Data().light1.positionY = 10.0f;
  Data().light1.diffuse = 0.5f;
  Data().light2 = {};
  backend.ClearLog();
  EXPECT_EQ(engine->LightingInit(-1), RESULT_OK);
  // Only the enabled light is described to the device, but both get a LightEnable call: one on,
  // one off. Without the second, a light left on earlier would keep shining.
  EXPECT_EQ(backend.CountOf(CallKind::SetLight), 1u);
  EXPECT_EQ(backend.CountOf(CallKind::LightEnable), 2u);
  const d3d::D3DLIGHT8& light = engine->GetDevice()->lights[0];
  EXPECT_EQ(light.Type, d3d::D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(light.Direction.y, -1.0f);
  EXPECT_FLOAT_EQ(light.Diffuse.g, 0.5f);
  EXPECT_EQ(light.Diffuse.a, 0.0f);
  // Comparing bits demands the exact value, where EXPECT_FLOAT_EQ would let a neighbouring float
  // pass.
  EXPECT_EQ(std::bit_cast<uint32_t>(light.Range), 0x5F7FFFFFu);
  EXPECT_EQ(backend.FlagCount(), 0u);
}

}  // namespace
