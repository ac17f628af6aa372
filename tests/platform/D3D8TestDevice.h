#pragma once
// A recording back end installed for a test, and a device made over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/RecordingBackend.h"

namespace test {

namespace d3d = platform::d3d8;

inline void* const kWindow = reinterpret_cast<void*>(0x1234);

// Windowed over the recording back end's desktop (1024 x 768, X8R8G8B8), depth and stencil,
// lockable back buffer.
inline d3d::D3DPRESENT_PARAMETERS WindowedParameters(uint32_t width = 64, uint32_t height = 32) {
  d3d::D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = width;
  p.BackBufferHeight = height;
  p.BackBufferFormat = d3d::D3DFMT_X8R8G8B8;
  p.BackBufferCount = 1;
  p.SwapEffect = d3d::D3DSWAPEFFECT_DISCARD;
  p.hDeviceWindow = kWindow;
  p.Windowed = 1;
  p.EnableAutoDepthStencil = 1;
  p.AutoDepthStencilFormat = d3d::D3DFMT_D24S8;
  p.Flags = d3d::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  return p;
}

inline d3d::D3DPRESENT_PARAMETERS FullScreenParameters() {
  d3d::D3DPRESENT_PARAMETERS p = WindowedParameters(640, 480);
  p.Windowed = 0;
  p.FullScreen_PresentationInterval = d3d::D3DPRESENT_INTERVAL_ONE;
  return p;
}

class D3D8Test : public ::testing::Test {
 protected:
  D3D8Test() { d3d::SetBackend(&backend); }
  ~D3D8Test() override {
    if (device != nullptr) device->Release();
    if (direct3d != nullptr) direct3d->Release();
    d3d::SetBackend(nullptr);
  }

  // Creates the entry object and a hardware device; the log starts empty after it.
  void CreateDevice(const d3d::D3DPRESENT_PARAMETERS& parameters = WindowedParameters()) {
    direct3d = d3d::Direct3DCreate8(d3d::D3D_SDK_VERSION);
    ASSERT_NE(nullptr, direct3d);
    ASSERT_EQ(d3d::D3D_OK, direct3d->CreateDevice(0, d3d::D3DDEVTYPE_HAL, kWindow,
                                                  d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device));
    backend.ClearLog();
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < backend.CallCount(); ++i) lines.emplace_back(backend.CallAt(i).text);
    return lines;
  }

  std::vector<std::string> Flags() const {
    std::vector<std::string> flags;
    for (uint32_t i = 0; i < backend.FlagCount(); ++i) flags.emplace_back(backend.FlagAt(i));
    return flags;
  }

  d3d::RecordingBackend backend;
  d3d::IDirect3D8* direct3d = nullptr;
  d3d::IDirect3DDevice8* device = nullptr;
};

}  // namespace test
