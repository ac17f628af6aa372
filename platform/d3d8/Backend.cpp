/*
 * Keeps the process-wide pointer to the installed back end and the printable names of the call
 * kinds.
 */
#include "platform/d3d8/Backend.h"

namespace platform::d3d8 {
namespace {

Backend* g_backend = nullptr;

// Indexed by the enum's value, so the order must follow CallKind exactly. The assertion below
// checks the count alone: two swapped names would still compile.
constexpr const char* kCallNames[] = {
    "Direct3DCreate8", "GetAdapterDisplayMode", "CreateDevice", "DestroyDevice",
    "TestCooperativeLevel", "GetDeviceCaps", "Reset", "Clear", "BeginScene", "EndScene", "Present",
    "BeginStateBlock", "EndStateBlock", "ApplyStateBlock", "CaptureStateBlock", "DeleteStateBlock",
    "SetTransform", "SetViewport", "SetGammaRamp", "SetLight", "LightEnable", "SetMaterial",
    "SetRenderState", "SetTextureStageState", "SetTexture", "SetStreamSource", "SetIndices",
    "SetVertexShader", "CreatePixelShader", "SetPixelShader", "DeletePixelShader", "DrawPrimitive",
    "DrawIndexedPrimitive", "DrawPrimitiveUP", "GetRenderTarget", "CreateVertexBuffer",
    "CreateIndexBuffer", "CreateTexture", "DestroyVertexBuffer", "DestroyIndexBuffer",
    "DestroyTexture", "LockVertexBuffer", "UnlockVertexBuffer", "LockIndexBuffer",
    "UnlockIndexBuffer", "GetSurfaceLevel", "LockRect", "UnlockRect", "LoadSurfaceFromSurface",
};
static_assert(sizeof kCallNames / sizeof kCallNames[0] == kCallKindCount);

}  // namespace

const char* CallKindName(CallKind kind) {
  const uint32_t index = static_cast<uint32_t>(kind);
  // The bound check lets a value cast from outside the enum give "?" and not read past the table.
  return index < kCallKindCount ? kCallNames[index] : "?";
}

// Does nothing by default, so a back end overrides it only when it wants to see refused calls.
void Backend::Refused(const Call&, HRESULT) {}

void SetBackend(Backend* backend) { g_backend = backend; }

Backend* CurrentBackend() { return g_backend; }

}  // namespace platform::d3d8
