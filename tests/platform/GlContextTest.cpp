// Pixel formats and OpenGL contexts on the test display (Mesa's software renderer).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

#include "WindowHarness.h"
#include "platform/gl/PixelFormat.h"
#include "platform/gl/Wgl.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Window.h"

namespace {

using namespace platform;

constexpr uint32_t kFixedStyle = 0x06CA0000;
// With 64 pixels a side, x = 5 lies in the left half of the window and x = 59 in the right half,
// which the drawing test relies on.
constexpr int kSize = 64;

// What the OpenGL renderer asks for.
PIXELFORMATDESCRIPTOR RendererRequest() {
  PIXELFORMATDESCRIPTOR request{};
  // The structure's size in bytes. ChoosePixelFormat refuses a request that gives another size,
  // such as 36.
  request.nSize = 40;
  request.nVersion = 1;
  request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_STEREO_DONTCARE;
  request.iPixelType = PFD_TYPE_RGBA;
  request.cColorBits = 32;
  request.cRedBits = 8;
  request.cRedShift = 16;
  request.cGreenBits = 8;
  request.cGreenShift = 8;
  request.cBlueBits = 8;
  request.cAccumBits = 64;
  request.cAccumRedBits = 16;
  request.cAccumGreenBits = 16;
  request.cAccumBlueBits = 16;
  request.cDepthBits = 32;
  request.cStencilBits = 8;
  request.iLayerType = PFD_MAIN_PLANE;
  return request;
}

// Gives each test a window and its device context, but no pixel format and no OpenGL context.
// Tests that need those call MakeContext; the others can check what happens before a format is
// set. The window belongs to harness_, the rendering context to the fixture.
class GlContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = harness_.Create(kFixedStyle, kSize, kSize);
    ASSERT_NE(window_, nullptr);
    context_ = GetDC(window_);
  }

  void TearDown() override {
    // The context is released before it is deleted. A test that deletes rendering_ itself must set
    // it to null, or the deletion here fails the test.
    if (rendering_ != nullptr) {
      wglMakeCurrent(nullptr, nullptr);
      EXPECT_TRUE(wglDeleteContext(rendering_));
    }
  }

  // A current context on the window, as the renderer makes it.
  void MakeContext() {
    // The order matters: no context can be created before a format is set, and the GLEW entry
    // points can only be loaded while a context is current. A failed ASSERT leaves only this
    // function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    const PIXELFORMATDESCRIPTOR request = RendererRequest();
    const int format = ChoosePixelFormat(context_, &request);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(SetPixelFormat(context_, format, &request));
    rendering_ = wglCreateContext(context_);
    ASSERT_NE(rendering_, nullptr);
    ASSERT_TRUE(wglMakeCurrent(context_, rendering_));
    ASSERT_TRUE(GlewInit());
  }

  // The pixel at (x, y) from the bottom left of the back buffer, as R, G, B, A.
  static uint32_t ReadPixel(int x, int y) {
    uint8_t rgba[4] = {};
    // Drawing goes to the back buffer, so it must be read before SwapBuffers, after which its
    // content is undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Red ends up in the top byte: opaque red, 255, 0, 0, 255, becomes 0xFF0000FF.
    return (uint32_t{rgba[0]} << 24) | (uint32_t{rgba[1]} << 16) | (uint32_t{rgba[2]} << 8) | rgba[3];
  }

  test::WindowHarness harness_;
  HWND window_ = nullptr;
  HDC context_ = nullptr;
  HGLRC rendering_ = nullptr;
};

TEST_F(GlContextTest, TheOnlyFormatIsChosenForTheRenderersRequestAndDescribedAsItReallyIs) {
  const PIXELFORMATDESCRIPTOR request = RendererRequest();
  // Format 1 is the only index, and it is chosen although its depth buffer has 24 bits and not the
  // 32 requested.
  EXPECT_EQ(ChoosePixelFormat(context_, &request), 1) << "the nearest to a depth of 32 bits";
  // Each refused request differs from the accepted one in a single field, so that field alone
  // causes the 0.
  PIXELFORMATDESCRIPTOR refused = request;
  refused.iPixelType = PFD_TYPE_COLORINDEX;
  EXPECT_EQ(ChoosePixelFormat(context_, &refused), 0);
  refused = request;
  refused.nSize = 36;
  EXPECT_EQ(ChoosePixelFormat(context_, &refused), 0);
  refused = request;
  refused.dwFlags |= PFD_DRAW_TO_BITMAP;
  EXPECT_EQ(ChoosePixelFormat(context_, &refused), 0);
  EXPECT_EQ(ChoosePixelFormat(GetDC(nullptr), &request), 0) << "the screen has no OpenGL format";

  // Index 2 does not exist. The failed call sets nothing, which the next line confirms: a context
  // still cannot be created.
  EXPECT_FALSE(SetPixelFormat(context_, 2, &request));
  EXPECT_EQ(wglCreateContext(context_), nullptr) << "no format set yet";
  ASSERT_TRUE(SetPixelFormat(context_, 1, &request));
  EXPECT_TRUE(SetPixelFormat(context_, 1, &request)) << "the same format again";

  PIXELFORMATDESCRIPTOR described{};
  ASSERT_EQ(DescribePixelFormat(context_, 1, sizeof described, &described), 1);
  EXPECT_EQ(described.nSize, 40);
  EXPECT_EQ(described.nVersion, 1);
  EXPECT_EQ(described.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER),
            PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER);
  EXPECT_EQ(described.dwFlags & PFD_NEED_PALETTE, 0u) << "so the renderer makes no palette";
  EXPECT_EQ(described.iPixelType, PFD_TYPE_RGBA);
  EXPECT_EQ(described.cRedBits, 8);
  EXPECT_EQ(described.cGreenBits, 8);
  EXPECT_EQ(described.cBlueBits, 8);
  // 8 + 8 + 8 bits for red, green and blue, although the request named 32.
  EXPECT_EQ(described.cColorBits, 24);
  EXPECT_EQ(described.cRedShift, 16);
  EXPECT_EQ(described.cGreenShift, 8);
  EXPECT_EQ(described.cDepthBits, 24) << "not the 32 bits asked for";
  EXPECT_EQ(described.cStencilBits, 8);
  // Without a structure to fill, the call still answers the highest format index, here 1.
  EXPECT_EQ(DescribePixelFormat(context_, 1, 0, nullptr), 1);
  // 39 is one byte short of the structure, so it is refused; index 2 fails with the right size.
  EXPECT_EQ(DescribePixelFormat(context_, 1, 39, &described), 0);
  EXPECT_EQ(DescribePixelFormat(context_, 2, sizeof described, &described), 0);
}

TEST_F(GlContextTest, ACompatibilityContextClearsDrawsInImmediateModeAndSwaps) {
  ASSERT_NO_FATAL_FAILURE(MakeContext());
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_NE(strstr(version, "Compatibility Profile"), nullptr) << version;

  glViewport(0, 0, kSize, kSize);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  EXPECT_EQ(ReadPixel(5, 5), 0xFF0000FFu);

  // Fixed function through a display list: a blue quad over the right half.
  glMatrixMode(GL_PROJECTION);
  // With both matrices at identity, vertex coordinates run from -1 to 1 across the window. The
  // quad from x = 0 to x = 1 therefore covers columns 32 to 63.
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLuint list = glGenLists(1);
  ASSERT_NE(list, 0u);
  // GL_COMPILE only records the commands; nothing is drawn until glCallList. The list may be
  // deleted right after that call.
  glNewList(list, GL_COMPILE);
  glColor3f(0.0f, 0.0f, 1.0f);
  glBegin(GL_QUADS);
  glVertex2f(0.0f, -1.0f);
  glVertex2f(1.0f, -1.0f);
  glVertex2f(1.0f, 1.0f);
  glVertex2f(0.0f, 1.0f);
  glEnd();
  glEndList();
  glCallList(list);
  glDeleteLists(list, 1);
  // The left half keeps the red of the clear. At (59, 59) the quad gives blue, with alpha 1
  // because glColor3f sets it: 0x0000FFFF.
  EXPECT_EQ(ReadPixel(5, 5), 0xFF0000FFu);
  EXPECT_EQ(ReadPixel(kSize - 5, kSize - 5), 0x0000FFFFu);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  EXPECT_NE(glActiveTextureARB, nullptr) << "the extension entry points are loaded";
  EXPECT_TRUE(SwapBuffers(context_));
  wglSwapIntervalEXT(0);  // Xvfb refuses; the call only has to be safe
}

TEST_F(GlContextTest, AContextOutlivesItsWindowUntilDeleted) {
  ASSERT_NO_FATAL_FAILURE(MakeContext());
  // The window goes while its context is still current. From here on, calls that take the device
  // context fail, while the rendering context stays usable for plain OpenGL calls.
  ASSERT_TRUE(DestroyWindow(window_));
  EXPECT_FALSE(SwapBuffers(context_));
  EXPECT_FALSE(wglMakeCurrent(context_, rendering_)) << "the window's context is gone";

  // The renderer releases its objects after the program destroyed the window.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  ASSERT_NE(texture, 0u);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint8_t texel[4] = {1, 2, 3, 4};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  uint8_t back[4] = {};
  // Reading the texel back shows that the commands really ran, not merely that they raised no
  // error.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
  EXPECT_EQ(memcmp(back, texel, 4), 0);
  glDeleteTextures(1, &texture);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_TRUE(wglDeleteContext(rendering_));
  // A second deletion is refused. The member is then cleared so that TearDown does not try a
  // third.
  EXPECT_FALSE(wglDeleteContext(rendering_));
  rendering_ = nullptr;
}

TEST_F(GlContextTest, CallsWithoutAContextOrWithDeadHandlesFail) {
  // These calls run before MakeContext, when no context is current and the window has no pixel
  // format.
  EXPECT_FALSE(GlewInit());
  EXPECT_FALSE(wglSwapIntervalEXT(1));
  EXPECT_FALSE(SwapBuffers(context_));
  EXPECT_EQ(wglCreateContext(GetDC(nullptr)), nullptr);
  ASSERT_NO_FATAL_FAILURE(MakeContext());
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  HGLRC second = wglCreateContext(context_);
  ASSERT_NE(second, nullptr);
  GLfloat clear[4] = {};
  // The clear colour is kept per context and starts as 0, so reading 0.25 proves that the first
  // context is the one being asked.
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0], 0.25f) << "the first context stayed current";
  EXPECT_TRUE(wglMakeCurrent(context_, second));
  EXPECT_TRUE(wglDeleteContext(second)) << "deleting the current context leaves none current";
  EXPECT_FALSE(wglMakeCurrent(context_, second));
  EXPECT_FALSE(SwapBuffers(context_));
  // Deleting the second context does not harm the first, which can be made current again and
  // swapped.
  EXPECT_TRUE(wglMakeCurrent(context_, rendering_));
  EXPECT_TRUE(SwapBuffers(context_));
}

}  // namespace
