/*
 * Checks the recording backend through the device that sits on it. Results scripted on `backend`
 * come back from device and resource calls, and the state behind those calls must stay as it was.
 * Calls that go through are read back as log lines, and doubtful ones also as flags. The log
 * collects setup calls too, so it is cleared before an exact list is compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "D3D8TestDevice.h"

namespace {

using namespace platform::d3d8;
using ::testing::ElementsAre;

class RecordingBackendTest : public test::D3D8Test {
 protected:
  void SetUp() override { CreateDevice(); }
};

TEST_F(RecordingBackendTest, ScriptedFailuresStopTheCallAndChangeNothing) {
  // Without a third argument the script serves one call: further down, the second LockRect
  // succeeds with nothing reset in between.
  backend.Script(CallKind::CreateVertexBuffer, D3DERR_OUTOFMEMORY);
  IDirect3DVertexBuffer8* buffer = nullptr;
  EXPECT_EQ(D3DERR_OUTOFMEMORY, device->CreateVertexBuffer(64, 0, 0, D3DPOOL_SYSTEMMEM, &buffer));
  EXPECT_EQ(nullptr, buffer);
  // AddRef returns the new count, so 2 means one reference from before plus this one. A buffer
  // that kept its reference would make it 3.
  EXPECT_EQ(2u, device->AddRef());  // the refused buffer let go of the device
  device->Release();

  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(D3D_OK, D3DXCreateTexture(device, 4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture));
  backend.Script(CallKind::LockRect, D3DERR_INVALIDCALL);
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &locked, nullptr, 0));
  EXPECT_FALSE(texture->Level(0)->IsLocked());
  EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
  EXPECT_EQ(D3D_OK, texture->UnlockRect(0));

  backend.Script(CallKind::SetRenderState, D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS));
  EXPECT_EQ(D3DCMP_LESSEQUAL, device->State().renderStates[D3DRS_ZFUNC]);

  backend.Script(CallKind::EndStateBlock, D3DERR_OUTOFMEMORY);
  uint32_t block = 0;
  ASSERT_EQ(D3D_OK, device->BeginStateBlock());
  EXPECT_EQ(D3DERR_OUTOFMEMORY, device->EndStateBlock(&block));
  EXPECT_EQ(0u, block);
  // Recording ends even though EndStateBlock failed; otherwise later state calls would go into the
  // block instead of the device.
  EXPECT_FALSE(device->IsRecordingStateBlock());

  backend.Script(CallKind::Present, D3DERR_DEVICELOST, 0);  // from now on
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, nullptr, nullptr));
  }
  // Refused calls are counted as well, so three failed frames give 3.
  EXPECT_EQ(3u, backend.CountOf(CallKind::Present));
  EXPECT_EQ(0u, texture->Release());
  // Scripted failures raise no flags; those are kept for what the caller did.
  EXPECT_THAT(Flags(), ElementsAre());
}

TEST_F(RecordingBackendTest, LogsEveryCallAndFlagsWhatADeviceWouldReject) {
  IDirect3DVertexBuffer8* vertices = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(3 * 20, D3DUSAGE_WRITEONLY, 0x42, D3DPOOL_SYSTEMMEM, &vertices));
  IDirect3DIndexBuffer8* indices = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateIndexBuffer(3 * 4, 0, D3DFMT_INDEX32, D3DPOOL_SYSTEMMEM, &indices));
  uint8_t* data = nullptr;
  ASSERT_EQ(D3D_OK, indices->Lock(0, 0, &data, 0));
  // With 32-bit indices, byte 8 is the low byte of the third one. The draw below declares two
  // vertices from 0, so 0 and 1 are allowed and 2 is flagged, although the buffer has room for
  // three.
  data[8] = 2;  // indices 0, 0, 2
  ASSERT_EQ(D3D_OK, indices->Unlock());
  backend.ClearLog();

  device->SetRenderState(D3DRS_ZENABLE, 0x8000);  // a flag bit, not TRUE
  device->SetRenderState(D3DRS_ZFUNC, 0);
  device->SetTextureStageState(1, D3DTSS_COLOROP, 99);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE | D3DTA_COMPLEMENT);
  device->SetTexture(9, nullptr);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030, 1.0f, 0);
  device->BeginScene();
  device->SetVertexShader(0x42);
  device->SetStreamSource(0, vertices, 20);
  device->SetIndices(indices, 0);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 2, 0, 1);
  device->EndScene();

  // Odd values are logged like valid ones; only the refused SetTexture carries a result. Flags are
  // logged as numbers: the three clear bits add up to 7, and the complement bit alone gives 16.
  EXPECT_THAT(Lines(), ElementsAre("SetRenderState(D3DRS_ZENABLE, 32768)", "SetRenderState(D3DRS_ZFUNC, 0)",
                                   "SetTextureStageState(1, D3DTSS_COLOROP, 99)",
                                   "SetTextureStageState(0, D3DTSS_COLORARG2, 16)",
                                   "SetTexture(9) = 0x88760101", "Clear(0, 7, 0xFF102030, 1, 0)", "BeginScene()",
                                   "SetVertexShader(66)", "SetStreamSource(0, 20)", "SetIndices(0)",
                                   "DrawIndexedPrimitive(4, 0, 2, 0, 1)", "EndScene()"));
  // One call can raise several flags: the draw is reported for its stride of 20 and for index 2.
  EXPECT_THAT(Flags(), ElementsAre("invalid value: SetRenderState(D3DRS_ZENABLE, 32768)",
                                   "invalid value: SetRenderState(D3DRS_ZFUNC, 0)",
                                   "invalid value: SetTextureStageState(1, D3DTSS_COLOROP, 99)",
                                   "refused: SetTexture(9)",
                                   "stride differs from the vertex size: DrawIndexedPrimitive(4, 0, 2, 0, 1)",
                                   "index outside the declared vertices: DrawIndexedPrimitive(4, 0, 2, 0, 1)"));
  // Positions count from 0 after ClearLog: 4 is SetTexture, 8 is SetStreamSource.
  EXPECT_TRUE(backend.CallAt(4).refused);
  EXPECT_EQ(vertices, backend.CallAt(8).object);
  EXPECT_TRUE(backend.LogComplete());
  EXPECT_EQ(0xFF102030u, backend.Picture()[0]);
  vertices->Release();
  indices->Release();
}

}  // namespace
