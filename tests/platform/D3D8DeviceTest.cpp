/*
 * Checks the device's contract through a scripted back end that logs calls: what creation accepts,
 * how references keep objects alive, how state blocks work, and which arguments and draws are
 * refused. Tests read results in three places, the return codes, the device's live state and the
 * back end's log. DeviceTest's tests create their own device, some after changing what the back
 * end offers, while DrawTest starts each test with bound buffers and an open scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "D3D8TestDevice.h"

namespace {

using namespace platform::d3d8;
using ::testing::Contains;
using ::testing::ElementsAre;
using test::kWindow;
using test::WindowedParameters;

class DeviceTest : public test::D3D8Test {};

TEST_F(DeviceTest, EntryObjectNeedsTheSdkVersionAndABackEnd) {
  EXPECT_EQ(nullptr, Direct3DCreate8(D3D_SDK_VERSION + 1));
  // The scripted failure serves one call. The null result after SetBackend(nullptr) thus comes
  // from the missing back end, and the creation further down succeeds.
  backend.Script(CallKind::Direct3DCreate8, D3DERR_NOTAVAILABLE);
  EXPECT_EQ(nullptr, Direct3DCreate8(D3D_SDK_VERSION));
  SetBackend(nullptr);
  EXPECT_EQ(nullptr, Direct3DCreate8(D3D_SDK_VERSION));
  SetBackend(&backend);
  direct3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(nullptr, direct3d);
  D3DDISPLAYMODE mode{};
  EXPECT_EQ(D3D_OK, direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode));
  EXPECT_EQ(1024u, mode.Width);
  EXPECT_EQ(D3DFMT_X8R8G8B8, mode.Format);
  // There is one adapter, number 0, so index 1 is out of range.
  EXPECT_EQ(D3DERR_INVALIDCALL, direct3d->GetAdapterDisplayMode(1, &mode));
}

TEST_F(DeviceTest, MachineWithoutHardwareDeviceOffersTheReferenceDevice) {
  backend.SetHardwareDevice(false);
  direct3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(nullptr, direct3d);
  const D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  // The answer is the same for each set of behaviour flags, so a caller that tries one after
  // another ends up at the reference device.
  for (uint32_t flags : {0x40u, 0x52u, 0x80u, 0x20u}) {
    EXPECT_EQ(D3DERR_NOTAVAILABLE, direct3d->CreateDevice(0, D3DDEVTYPE_HAL, kWindow, flags, &parameters, &device));
  }
  EXPECT_EQ(nullptr, device);
  ASSERT_EQ(D3D_OK, direct3d->CreateDevice(0, D3DDEVTYPE_REF, kWindow, 0x40, &parameters, &device));
  EXPECT_EQ(D3DDEVTYPE_REF, device->DeviceType());
  D3DCAPS8 caps{};
  EXPECT_EQ(D3D_OK, device->GetDeviceCaps(&caps));
  EXPECT_EQ(D3DDEVTYPE_REF, caps.DeviceType);
  EXPECT_EQ(2048u, caps.MaxTextureWidth);
  // Refused devices never reached the back end as devices: nothing to destroy.
  EXPECT_EQ(0u, backend.CountOf(CallKind::DestroyDevice));
  EXPECT_THAT(Flags(), ElementsAre());
}

TEST_F(DeviceTest, CreationRefusesBehaviourAndPresentationItCannotHonour) {
  direct3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(nullptr, direct3d);
  // One creation attempt: the behaviour flags, a change to otherwise valid windowed parameters,
  // and whether the result should be a device. The lambdas capture nothing, so they convert to
  // plain function pointers.
  struct Case {
    uint32_t flags;
    void (*change)(D3DPRESENT_PARAMETERS*);
    bool accepted;
  };
  // The flag rows show that 0x40 alone will do, while no flags, 0x40 together with 0x20, and the
  // unknown 0x1000 are refused. D3DCREATE_PUREDEVICE goes with 0x40 but not with 0x20.
  const Case cases[] = {
      {0x40 | D3DCREATE_FPU_PRESERVE | D3DCREATE_PUREDEVICE, [](D3DPRESENT_PARAMETERS*) {}, true},
      {0, [](D3DPRESENT_PARAMETERS*) {}, false},
      {0x40 | 0x20, [](D3DPRESENT_PARAMETERS*) {}, false},
      {0x20 | D3DCREATE_PUREDEVICE, [](D3DPRESENT_PARAMETERS*) {}, false},
      {0x40 | 0x1000, [](D3DPRESENT_PARAMETERS*) {}, false},
      {0x40, [](D3DPRESENT_PARAMETERS* p) { p->SwapEffect = D3DSWAPEFFECT_COPY_VSYNC; }, true},
      {0x40, [](D3DPRESENT_PARAMETERS* p) { p->BackBufferFormat = D3DFMT_R5G6B5; }, false},  // not the desktop's
      {0x40, [](D3DPRESENT_PARAMETERS* p) { p->MultiSampleType = 2; }, false},
      {0x40, [](D3DPRESENT_PARAMETERS* p) { p->AutoDepthStencilFormat = D3DFMT_X8R8G8B8; }, false},
      {0x40, [](D3DPRESENT_PARAMETERS* p) { p->BackBufferWidth = 0; }, false},
      {0x40, [](D3DPRESENT_PARAMETERS* p) { p->hDeviceWindow = nullptr; }, true},  // the focus window
      {0x40,
       [](D3DPRESENT_PARAMETERS* p) {
         *p = test::FullScreenParameters();
         // The format that is refused in a window is accepted here, since a full-screen device
         // need not match the desktop.
         p->BackBufferFormat = D3DFMT_R5G6B5;
         p->FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
       },
       true},
      {0x40,
       [](D3DPRESENT_PARAMETERS* p) {
         *p = test::FullScreenParameters();
         // The reverse of the windowed row: this swap effect is refused in full screen.
         p->SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
       },
       false},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh parameters, so one change does not leak into the next.
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    c.change(&parameters);
    IDirect3DDevice8* created = nullptr;
    const HRESULT result = direct3d->CreateDevice(0, D3DDEVTYPE_HAL, kWindow, c.flags, &parameters, &created);
    EXPECT_EQ(c.accepted ? D3D_OK : D3DERR_INVALIDCALL, result) << "flags " << c.flags;
    if (created != nullptr) {
      // Zero shows that the new device holds no hidden references, and it is gone before the next
      // case creates its own.
      EXPECT_EQ(0u, created->Release());
    }
  }
}

TEST_F(DeviceTest, ReferenceCountsReportWhatIsLeft) {
  CreateDevice();
  // AddRef and Release both return the count after the call.
  EXPECT_EQ(2u, device->AddRef());
  EXPECT_EQ(1u, device->Release());

  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(D3D_OK, D3DXCreateTexture(device, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture));
  IDirect3DSurface8* level = nullptr;
  ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &level));
  EXPECT_EQ(1u, texture->Release());  // the level surface keeps it
  EXPECT_EQ(0u, backend.CountOf(CallKind::DestroyTexture));
  EXPECT_EQ(0u, level->Release());
  EXPECT_EQ(1u, backend.CountOf(CallKind::DestroyTexture));

  IDirect3DSurface8* target = nullptr;
  ASSERT_EQ(D3D_OK, device->GetRenderTarget(&target));
  // The count covers references handed out, so it reaches zero although the device goes on using
  // its back buffer.
  EXPECT_EQ(0u, target->Release());

  // A leaked buffer keeps the device, the device keeps the entry object.
  IDirect3DVertexBuffer8* leaked = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(48, D3DUSAGE_WRITEONLY, 0x42, D3DPOOL_SYSTEMMEM, &leaked));
  // Each Release leaves the one reference held further down the chain: the device's on the entry
  // object, then the buffer's on the device.
  EXPECT_EQ(1u, direct3d->Release());
  EXPECT_EQ(1u, device->Release());
  // Both references are given up, so the pointers are cleared to keep them from being released
  // again.
  direct3d = nullptr;
  device = nullptr;
  EXPECT_EQ(0u, backend.CountOf(CallKind::DestroyDevice));
  // Dropping the last buffer lets the device go too, and its destruction is the final call in the
  // log.
  EXPECT_EQ(0u, leaked->Release());
  EXPECT_THAT(Lines(), Contains("DestroyDevice()"));
  EXPECT_EQ("DestroyDevice()", Lines().back());
}

TEST_F(DeviceTest, StateBlocksRecordCaptureAndApplyOnlyTheirStates) {
  CreateDevice();
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(D3D_OK, D3DXCreateTexture(device, 2, 2, 1, 0, D3DFMT_A8L8, D3DPOOL_MANAGED, &texture));
  // A reference to the live state, so each check below sees the effect of the calls just before
  // it.
  const DeviceState& state = device->State();
  ASSERT_EQ(D3D_OK, device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS));

  uint32_t block = 0;
  ASSERT_EQ(D3D_OK, device->BeginStateBlock());
  // Recordings do not nest; the refusal leaves the first one running.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->BeginStateBlock());
  EXPECT_EQ(D3D_OK, device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER));
  EXPECT_EQ(D3D_OK, device->SetTexture(0, texture));
  EXPECT_EQ(D3D_OK, device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE));
  EXPECT_EQ(D3D_OK, device->LightEnable(1, true));
  ASSERT_EQ(D3D_OK, device->EndStateBlock(&block));
  EXPECT_NE(0u, block);
  // Calls made while recording still reach the log and are marked there. The 5 in the text is
  // D3DCMP_GREATER.
  EXPECT_TRUE(backend.CallAt(4).recording);  // SetRenderState(D3DRS_ZFUNC, 5)
  EXPECT_EQ(std::string("SetRenderState(D3DRS_ZFUNC, 5)"), backend.CallAt(4).text);
  // Recorded, not applied.
  EXPECT_EQ(D3DCMP_LESS, state.renderStates[D3DRS_ZFUNC]);
  EXPECT_EQ(nullptr, state.textures[0]);
  EXPECT_EQ(D3DTOP_DISABLE, state.stageStates[1][D3DTSS_COLOROP]);
  EXPECT_FALSE(state.lightEnabled[1]);

  ASSERT_EQ(D3D_OK, device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS));
  // Set outside the recording, as a check that applying the block leaves other states alone.
  ASSERT_EQ(D3D_OK, device->SetRenderState(D3DRS_ALPHAREF, 7));
  ASSERT_EQ(D3D_OK, device->ApplyStateBlock(block));
  EXPECT_EQ(D3DCMP_GREATER, state.renderStates[D3DRS_ZFUNC]);
  EXPECT_EQ(texture, state.textures[0]);
  EXPECT_EQ(D3DTOP_MODULATE, state.stageStates[1][D3DTSS_COLOROP]);
  EXPECT_TRUE(state.lightEnabled[1]);
  EXPECT_EQ(7u, state.renderStates[D3DRS_ALPHAREF]);  // not in the block

  // Capture takes the current values of the recorded states only.
  ASSERT_EQ(D3D_OK, device->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL));
  ASSERT_EQ(D3D_OK, device->SetTexture(0, nullptr));
  // The block now holds D3DCMP_EQUAL and no texture in place of the recorded values. The three
  // calls that follow change the device, so that ApplyStateBlock has something to restore.
  ASSERT_EQ(D3D_OK, device->CaptureStateBlock(block));
  ASSERT_EQ(D3D_OK, device->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER));
  ASSERT_EQ(D3D_OK, device->SetTexture(0, texture));
  ASSERT_EQ(D3D_OK, device->SetRenderState(D3DRS_ALPHAREF, 9));
  ASSERT_EQ(D3D_OK, device->ApplyStateBlock(block));
  EXPECT_EQ(D3DCMP_EQUAL, state.renderStates[D3DRS_ZFUNC]);
  EXPECT_EQ(nullptr, state.textures[0]);
  EXPECT_EQ(9u, state.renderStates[D3DRS_ALPHAREF]);

  // A destroyed texture leaves no binding behind, in the device or in a block.
  uint32_t holder = 0;
  ASSERT_EQ(D3D_OK, device->BeginStateBlock());
  ASSERT_EQ(D3D_OK, device->SetTexture(1, texture));
  ASSERT_EQ(D3D_OK, device->EndStateBlock(&holder));
  ASSERT_EQ(D3D_OK, device->SetTexture(1, texture));
  // The count reaches zero while the device and a block still name the texture, so bindings hold
  // no reference. They have to be cleared when it is destroyed, or they would dangle.
  EXPECT_EQ(0u, texture->Release());
  EXPECT_EQ(nullptr, state.textures[1]);
  ASSERT_EQ(D3D_OK, device->ApplyStateBlock(holder));
  EXPECT_EQ(nullptr, state.textures[1]);

  // A deleted handle stays dead when its slot is used again.
  ASSERT_EQ(D3D_OK, device->DeleteStateBlock(block));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->ApplyStateBlock(block));
  uint32_t reused = 0;
  ASSERT_EQ(D3D_OK, device->BeginStateBlock());
  EXPECT_EQ(D3DERR_INVALIDCALL, device->ApplyStateBlock(holder));  // not while recording
  ASSERT_EQ(D3D_OK, device->EndStateBlock(&reused));
  // A new block must not get the old number, or a stale handle would capture into or apply someone
  // else's states.
  EXPECT_NE(block, reused);
  EXPECT_EQ(D3DERR_INVALIDCALL, device->CaptureStateBlock(block));
  EXPECT_EQ(D3D_OK, device->CaptureStateBlock(reused));
}

TEST_F(DeviceTest, SetCallsCheckTheirArgumentsAndStoreDefinedValues) {
  CreateDevice();
  const DeviceState& state = device->State();
  // For the filter between mip levels, anisotropic is accepted but stored as linear; the
  // magnification filter keeps it as given.
  EXPECT_EQ(D3D_OK, device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_ANISOTROPIC));
  EXPECT_EQ(D3DTEXF_LINEAR, state.stageStates[0][D3DTSS_MIPFILTER]);
  EXPECT_EQ(D3D_OK, device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC));
  EXPECT_EQ(D3DTEXF_ANISOTROPIC, state.stageStates[0][D3DTSS_MAGFILTER]);

  D3DGAMMARAMP ramp;
  for (uint32_t i = 0; i < 256; ++i) {
    // Each channel gets its own curve, so swapped or shared channels would fail the comparison.
    ramp.red[i] = static_cast<uint16_t>(i);
    ramp.green[i] = static_cast<uint16_t>(2 * i);
    ramp.blue[i] = static_cast<uint16_t>(65535 - i);
  }
  device->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
  D3DGAMMARAMP reported{};
  device->GetGammaRamp(&reported);
  EXPECT_EQ(0, memcmp(&ramp, &reported, sizeof ramp));

  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  // As a float this is the largest value below 2^64, the longest range accepted. The 0x5F800000
  // used further down is 2^64 itself and is refused.
  light.Range = __builtin_bit_cast(float, 0x5F7FFFFFu);
  light.Direction = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetLight(0, &light));  // a direction is needed
  light.Direction = {0.0f, -1.0f, 0.0f};
  EXPECT_EQ(D3D_OK, device->SetLight(0, &light));
  light.Type = D3DLIGHT_POINT;
  light.Range = __builtin_bit_cast(float, 0x5F800000u);
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetLight(1, &light));
  // kMaxLights is one past the last valid index; the render state and texture stage checks below
  // use their counts in the same way.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetLight(kMaxLights, &light));

  D3DVIEWPORT8 viewport{0, 0, 64, 32, 0.0f, 1.0f};
  EXPECT_EQ(D3D_OK, device->SetViewport(&viewport));
  // The viewport filled the width exactly, so moving it by one pixel ends at 1 + 64 = 65.
  viewport.X = 1;
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetViewport(&viewport));  // past the back buffer
  // The rectangle fits, but the depth range runs backwards from 0.5 to 0.25.
  viewport = {0, 0, 8, 8, 0.5f, 0.25f};
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetViewport(&viewport));

  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRenderStateCount), 0));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetTextureStageState(kMaxTextureStages, D3DTSS_COLOROP, D3DTOP_DISABLE));
  // A vertex position is either untransformed or already on the screen, so the two flags exclude
  // each other.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetVertexShader(D3DFVF_XYZ | D3DFVF_XYZRHW));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetStreamSource(1, nullptr, 0));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetPixelShader(77));
}

TEST_F(DeviceTest, BuffersReadBackWhatWasWrittenInsideTheirLength) {
  CreateDevice();
  IDirect3DVertexBuffer8* vertices = nullptr;
  // Three vertices of 40 bytes, 120 in all, which sets the limits for the locks below.
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(40 * 3, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x1D2,
                                               D3DPOOL_SYSTEMMEM, &vertices));
  uint8_t* data = nullptr;
  ASSERT_EQ(D3D_OK, vertices->Lock(0, 0, &data, 0));
  for (uint32_t i = 0; i < 120; ++i) data[i] = static_cast<uint8_t>(i);
  uint8_t* inner = nullptr;
  ASSERT_EQ(D3D_OK, vertices->Lock(40, 40, &inner, 0));  // locks nest
  // A nested lock points into the same storage instead of a copy.
  EXPECT_EQ(data + 40, inner);
  EXPECT_EQ(D3D_OK, vertices->Unlock());
  EXPECT_EQ(D3D_OK, vertices->Unlock());
  // Two locks allow two unlocks; the extra one is refused and the content version stays at 2.
  EXPECT_EQ(D3DERR_INVALIDCALL, vertices->Unlock());
  EXPECT_EQ(2u, vertices->Storage().ContentVersion());
  ASSERT_EQ(D3D_OK, vertices->Lock(0, 0, &data, 0));
  EXPECT_EQ(119, data[119]);
  EXPECT_EQ(D3D_OK, vertices->Unlock());

  uint8_t* refused = nullptr;
  // An offset equal to the length is refused even with size 0. The next call ends at 100 + 21 =
  // 121, one byte too far.
  EXPECT_EQ(D3DERR_INVALIDCALL, vertices->Lock(120, 0, &refused, 0));
  EXPECT_EQ(D3DERR_INVALIDCALL, vertices->Lock(100, 21, &refused, 0));
  EXPECT_EQ(D3DERR_INVALIDCALL, vertices->Lock(0, 0, &refused, 1));
  // The refused locks left the caller's pointer as it was.
  EXPECT_EQ(nullptr, refused);
  EXPECT_EQ(0u, vertices->Release());

  struct Case {
    uint32_t count;
    D3DFORMAT format;
    uint32_t bytes;
  };
  // 70000 indices of 4 bytes take 280000 bytes; writing the last byte checks that the whole length
  // is there.
  for (const Case& c : {Case{1000, D3DFMT_INDEX16, 2000}, Case{70000, D3DFMT_INDEX32, 280000}}) {
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateIndexBuffer(c.bytes, D3DUSAGE_DYNAMIC, c.format, D3DPOOL_SYSTEMMEM, &indices));
    EXPECT_EQ(c.bytes / c.count, indices->IndexSize());
    ASSERT_EQ(D3D_OK, indices->Lock(0, 0, &data, 0));
    data[c.bytes - 1] = 0xAB;
    ASSERT_EQ(D3D_OK, indices->Unlock());
    EXPECT_EQ(0xAB, indices->Storage().Data()[c.bytes - 1]);
    EXPECT_EQ(0u, indices->Release());
  }
  IDirect3DIndexBuffer8* wrong = nullptr;
  EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateIndexBuffer(8, 0, D3DFMT_A8L8, D3DPOOL_SYSTEMMEM, &wrong));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateVertexBuffer(8, 0, 0x142, D3DPOOL_SYSTEMMEM, &vertices));  // < 1 vertex
}

TEST_F(DeviceTest, TextureLevelsKeepSizeAndFormatWithAlignedPitch) {
  // Chosen before the device is created, so that the refusal of a 512-wide texture below comes
  // from the device's limits.
  backend.SetCapsPreset(CapsPreset::SmallTextures);
  CreateDevice();
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(D3D_OK, D3DXCreateTexture(device, 3, 5, 1, 0, D3DFMT_A8L8, D3DPOOL_MANAGED, &texture));
  D3DSURFACE_DESC desc{};
  ASSERT_EQ(D3D_OK, texture->GetLevelDesc(0, &desc));
  EXPECT_EQ(3u, desc.Width);
  EXPECT_EQ(5u, desc.Height);
  EXPECT_EQ(D3DFMT_A8L8, desc.Format);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
  EXPECT_EQ(16, locked.Pitch);  // 6 bytes of texels, rows aligned to 16
  D3DLOCKED_RECT again{};
  // Unlike buffers, a texture level takes one lock at a time.
  EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &again, nullptr, 0));
  // The last byte of the picture: row 4 starts at 4 * 16 = 64, and its three 2-byte texels end at
  // byte 69.
  static_cast<uint8_t*>(locked.pBits)[4 * locked.Pitch + 5] = 0x5A;
  ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
  ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
  EXPECT_EQ(0x5A, static_cast<uint8_t*>(locked.pBits)[4 * locked.Pitch + 5]);
  ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
  EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(1, &locked, nullptr, 0));
  EXPECT_EQ(0u, texture->Release());

  // Zero levels asks for the full chain: 8x2, 4x1, 2x1 and 1x1. That makes four, so the request
  // for five below is refused.
  ASSERT_EQ(D3D_OK, device->CreateTexture(8, 2, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture));
  ASSERT_EQ(4u, texture->GetLevelCount());
  for (uint32_t level = 0; level < 4; ++level) {
    ASSERT_EQ(D3D_OK, texture->GetLevelDesc(level, &desc));
    EXPECT_EQ(8u >> level, desc.Width);
    // The height stops at 1 while the width goes on halving.
    EXPECT_EQ(level == 0 ? 2u : 1u, desc.Height);
  }
  EXPECT_EQ(0u, texture->Release());

  IDirect3DTexture8* refused = nullptr;
  EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateTexture(8, 2, 5, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &refused));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateTexture(512, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &refused));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateTexture(4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, &refused));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &refused));
  EXPECT_EQ(nullptr, refused);
}

// Starts each test with four 24-byte vertices and six indices bound inside an open scene. The
// vertices are never filled, since the tests look at return codes, state and the log, not at
// pixels.
class DrawTest : public test::D3D8Test {
 protected:
  void SetUp() override {
    CreateDevice();
    ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(4 * 24, D3DUSAGE_WRITEONLY, 0x142, D3DPOOL_SYSTEMMEM, &vertices));
    ASSERT_EQ(D3D_OK, device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, &indices));
    uint8_t* data = nullptr;
    ASSERT_EQ(D3D_OK, indices->Lock(0, 0, &data, 0));
    const uint16_t values[6] = {0, 1, 2, 2, 1, 3};
    memcpy(data, values, sizeof values);
    ASSERT_EQ(D3D_OK, indices->Unlock());
    ASSERT_EQ(D3D_OK, device->SetVertexShader(0x142));
    ASSERT_EQ(D3D_OK, device->SetStreamSource(0, vertices, 24));
    ASSERT_EQ(D3D_OK, device->SetIndices(indices, 0));
    ASSERT_EQ(D3D_OK, device->BeginScene());
    // Drops the setup calls, so a test can compare the log with just its own.
    backend.ClearLog();
  }
  void TearDown() override {
    vertices->Release();
    indices->Release();
  }

  IDirect3DVertexBuffer8* vertices = nullptr;
  IDirect3DIndexBuffer8* indices = nullptr;
};

TEST_F(DrawTest, DrawsReachOnlyVerticesInsideTheStream) {
  EXPECT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
  // A strip of two triangles takes four vertices; starting at 1 it would need vertex 4, and the
  // last one is 3.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(7), 0, 1));
  EXPECT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2));
  // Two triangles from index 3 need indices 3 to 8, but the buffer ends at 5.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2));  // past the indices
  // The base of 1 is added to each index. The first triangle (0, 1, 2) then reads vertices 1 to 3
  // and fits, while the second (2, 1, 3) would reach vertex 4.
  ASSERT_EQ(D3D_OK, device->SetIndices(indices, 1));
  EXPECT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 3, 1));  // 1 + 3
  // Refused draws are logged too, with their error code; D3DERR_INVALIDCALL shows as 0x88760101
  // here.
  EXPECT_THAT(Lines(), ElementsAre("DrawPrimitive(5, 0, 2)", "DrawPrimitive(5, 1, 2) = 0x88760101",
                                   "DrawPrimitive(7, 0, 1) = 0x88760101", "DrawIndexedPrimitive(4, 0, 4, 0, 2)",
                                   "DrawIndexedPrimitive(4, 0, 4, 3, 2) = 0x88760101", "SetIndices(1)",
                                   "DrawIndexedPrimitive(4, 0, 3, 0, 1)",
                                   "DrawIndexedPrimitive(4, 0, 3, 3, 1) = 0x88760101"));
  EXPECT_EQ(4u, backend.FlagCount());  // the four refusals

  ASSERT_EQ(D3D_OK, device->EndScene());
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));  // outside a scene
}

TEST_F(DrawTest, UserPointerDrawsUnbindTheStream) {
  const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  ASSERT_EQ(D3D_OK, device->SetVertexShader(D3DFVF_XYZ));
  EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 12));
  // Drawing from user memory replaces stream 0 and leaves it empty, so the DrawPrimitive that
  // follows has nothing to read until a stream is set again.
  EXPECT_EQ(nullptr, device->State().streamSource);
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
  // A position of three floats takes 12 bytes, so a stride of 8 is too short.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 8));
}

TEST_F(DrawTest, DestroyedBuffersAreUnbound) {
  vertices->AddRef();
  // The count is back at 1 although the buffer is bound as the stream, so binding does not add a
  // reference.
  EXPECT_EQ(1u, vertices->Release());
  IDirect3DVertexBuffer8* other = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(24, 0, 0x142, D3DPOOL_MANAGED, &other));
  ASSERT_EQ(D3D_OK, device->SetStreamSource(0, other, 24));
  // This was the only reference, so the buffer is destroyed while bound. The device must forget
  // it, and the draw below is refused instead of reading freed memory.
  EXPECT_EQ(0u, other->Release());
  EXPECT_EQ(nullptr, device->State().streamSource);
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_POINTLIST, 0, 1));
}

}  // namespace
