#pragma once
// Pixel formats of window device contexts. Every window of the layer is made with the one format
// this machine offers (index 1): RGB 8/8/8, depth 24, stencil 8, double buffered. Choosing gives
// that format for any request it can stand for, setting checks and records it, and describing
// reports it as the display really made it.
#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform {

struct PIXELFORMATDESCRIPTOR {
  uint16_t nSize;     // 40
  uint16_t nVersion;  // 1
  uint32_t dwFlags;
  uint8_t iPixelType;
  uint8_t cColorBits;  // colour bits without alpha
  uint8_t cRedBits;
  uint8_t cRedShift;
  uint8_t cGreenBits;
  uint8_t cGreenShift;
  uint8_t cBlueBits;
  uint8_t cBlueShift;
  uint8_t cAlphaBits;
  uint8_t cAlphaShift;
  uint8_t cAccumBits;
  uint8_t cAccumRedBits;
  uint8_t cAccumGreenBits;
  uint8_t cAccumBlueBits;
  uint8_t cAccumAlphaBits;
  uint8_t cDepthBits;
  uint8_t cStencilBits;
  uint8_t cAuxBuffers;
  uint8_t iLayerType;
  uint8_t bReserved;
  uint32_t dwLayerMask;
  uint32_t dwVisibleMask;
  uint32_t dwDamageMask;
};

constexpr uint32_t PFD_DOUBLEBUFFER = 0x00000001;
constexpr uint32_t PFD_STEREO = 0x00000002;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr uint32_t PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr uint32_t PFD_SUPPORT_GDI = 0x00000010;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
constexpr uint32_t PFD_NEED_PALETTE = 0x00000080;
constexpr uint32_t PFD_DEPTH_DONTCARE = 0x20000000;
constexpr uint32_t PFD_DOUBLEBUFFER_DONTCARE = 0x40000000;
constexpr uint32_t PFD_STEREO_DONTCARE = 0x80000000;

constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_TYPE_COLORINDEX = 1;
constexpr uint8_t PFD_MAIN_PLANE = 0;

// 1 for a window's context and a request of size 40, version 1, RGBA, main plane, that does not
// ask for bitmap or GDI drawing (which the format cannot give); 0 otherwise.
int ChoosePixelFormat(HDC context, const PIXELFORMATDESCRIPTOR* wanted);

// Records format 1 on the context's window. False for another format, a context that is not a
// window's, or a window that has another format already.
bool SetPixelFormat(HDC context, int format, const PIXELFORMATDESCRIPTOR* descriptor);

// The number of formats (1) after filling *descriptor (bytes: its size, at least 40) with format
// 1 as the display made it; with a null descriptor only the number. 0 for another format, a
// context that is not a window's, too few bytes, or when the display cannot be asked.
int DescribePixelFormat(HDC context, int format, uint32_t bytes, PIXELFORMATDESCRIPTOR* descriptor);

}  // namespace platform
