/*
 * Answers the pixel format calls with a single format. Choosing only checks the request, setting
 * records the format on the window, and describing reports the bit depths of a real framebuffer.
 * Those depths come from a short-lived context made on the first window that is described; they
 * are kept in g_framebuffer and serve every later description, whichever window it is for.
 */
#include "platform/gl/PixelFormat.h"

#include <GL/gl.h>
#include <SDL.h>

#include "platform/gl/ContextKeeper.h"
#include "platform/window/WindowBackend.h"

namespace platform {
namespace {

constexpr int kOnlyFormat = 1;
constexpr uint16_t kDescriptorSize = 40;
// Requests are matched against this size in nSize, so the struct must stay free of padding and
// extra fields.
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == kDescriptorSize);

struct Framebuffer {
  bool known;
  GLint red, green, blue, alpha;
  GLint accumRed, accumGreen, accumBlue, accumAlpha;
  GLint depth, stencil, auxBuffers;
  GLboolean doubleBuffered, stereo;
};

// Every window is made alike, so one look at one of them stands for all.
Framebuffer g_framebuffer = {};

// Clamps a count to the descriptor's one-byte fields: -1 becomes 0, 24 stays 24 and 300 becomes
// 255.
uint8_t Bits(GLint value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// Asks a context of the window's own what it really got; the current context stays current.
bool ProbeFramebuffer(SDL_Window* window) {
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  gl::ApplyContextAttributes();
  // SDL makes the new context current on the window, and the glGet calls below read from it; the
  // earlier window and context therefore have to be saved before this line.
  SDL_GLContext probe = SDL_GL_CreateContext(window);
  if (probe == nullptr) {
    return false;
  }
  Framebuffer& found = g_framebuffer;
  glGetIntegerv(GL_RED_BITS, &found.red);
  glGetIntegerv(GL_GREEN_BITS, &found.green);
  glGetIntegerv(GL_BLUE_BITS, &found.blue);
  glGetIntegerv(GL_ALPHA_BITS, &found.alpha);
  glGetIntegerv(GL_ACCUM_RED_BITS, &found.accumRed);
  glGetIntegerv(GL_ACCUM_GREEN_BITS, &found.accumGreen);
  glGetIntegerv(GL_ACCUM_BLUE_BITS, &found.accumBlue);
  glGetIntegerv(GL_ACCUM_ALPHA_BITS, &found.accumAlpha);
  glGetIntegerv(GL_DEPTH_BITS, &found.depth);
  glGetIntegerv(GL_STENCIL_BITS, &found.stencil);
  glGetIntegerv(GL_AUX_BUFFERS, &found.auxBuffers);
  glGetBooleanv(GL_DOUBLEBUFFER, &found.doubleBuffered);
  glGetBooleanv(GL_STEREO, &found.stereo);
  // Set only once a context has answered, so after a failed probe the next description tries
  // again.
  found.known = true;
  SDL_GL_DeleteContext(probe);
  // Window and context go back as a pair; when no context was current before, both are null and
  // none is current afterwards.
  SDL_GL_MakeCurrent(previous != nullptr ? previousWindow : nullptr, previous);
  return true;
}

void Fill(const Framebuffer& framebuffer, PIXELFORMATDESCRIPTOR* out) {
  *out = PIXELFORMATDESCRIPTOR{};
  out->nSize = kDescriptorSize;
  out->nVersion = 1;
  out->dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if (framebuffer.doubleBuffered) {
    out->dwFlags |= PFD_DOUBLEBUFFER;
  }
  if (framebuffer.stereo) {
    out->dwFlags |= PFD_STEREO;
  }
  out->iPixelType = PFD_TYPE_RGBA;
  // The layout of the display's 32-bit pixels: blue in the low byte, then green, red, alpha.
  out->cRedBits = Bits(framebuffer.red);
  out->cRedShift = 16;
  out->cGreenBits = Bits(framebuffer.green);
  out->cGreenShift = 8;
  out->cBlueBits = Bits(framebuffer.blue);
  out->cBlueShift = 0;
  out->cAlphaBits = Bits(framebuffer.alpha);
  // With 8 alpha bits the shift is 24, just above red at 16; without alpha it is 0.
  out->cAlphaShift = out->cAlphaBits != 0 ? 24 : 0;
  // Alpha is left out here: 8 + 8 + 8 gives 24 even with 8 alpha bits. The accumulation total
  // below does include its alpha.
  out->cColorBits = Bits(framebuffer.red + framebuffer.green + framebuffer.blue);
  out->cAccumRedBits = Bits(framebuffer.accumRed);
  out->cAccumGreenBits = Bits(framebuffer.accumGreen);
  out->cAccumBlueBits = Bits(framebuffer.accumBlue);
  out->cAccumAlphaBits = Bits(framebuffer.accumAlpha);
  out->cAccumBits =
      Bits(framebuffer.accumRed + framebuffer.accumGreen + framebuffer.accumBlue + framebuffer.accumAlpha);
  out->cDepthBits = Bits(framebuffer.depth);
  out->cStencilBits = Bits(framebuffer.stencil);
  out->cAuxBuffers = Bits(framebuffer.auxBuffers);
  out->iLayerType = PFD_MAIN_PLANE;
}

}  // namespace

int ChoosePixelFormat(HDC context, const PIXELFORMATDESCRIPTOR* wanted) {
  // The null test must come before the fields are read. Colour, depth and stencil sizes are not
  // compared, so a request for 16 depth bits still gets format 1.
  if (backend::WindowOfContext(context) == nullptr || wanted == nullptr || wanted->nSize != kDescriptorSize ||
      wanted->nVersion != 1 || wanted->iPixelType != PFD_TYPE_RGBA || wanted->iLayerType != PFD_MAIN_PLANE ||
      (wanted->dwFlags & (PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI)) != 0) {
    return 0;
  }
  return kOnlyFormat;
}

bool SetPixelFormat(HDC context, int format, const PIXELFORMATDESCRIPTOR*) {
  HWND window = backend::WindowOfContext(context);
  if (window == nullptr || format != kOnlyFormat) {
    return false;
  }
  const int current = backend::PixelFormatOf(window);
  // 0 means that no format is recorded yet. Once one is, setting it again succeeds without
  // recording anything.
  if (current != 0) {
    return current == format;
  }
  return backend::RecordPixelFormat(window, format);
}

int DescribePixelFormat(HDC context, int format, uint32_t bytes, PIXELFORMATDESCRIPTOR* descriptor) {
  SDL_Window* window = backend::SdlWindowOf(backend::WindowOfContext(context));
  if (window == nullptr || format != kOnlyFormat) {
    return 0;
  }
  if (descriptor == nullptr) {
    return kOnlyFormat;
  }
  // The size is tested first, so a buffer that is too small is turned down without making a probe
  // context.
  if (bytes < sizeof(PIXELFORMATDESCRIPTOR) || (!g_framebuffer.known && !ProbeFramebuffer(window))) {
    return 0;
  }
  Fill(g_framebuffer, descriptor);
  return kOnlyFormat;
}

}  // namespace platform
