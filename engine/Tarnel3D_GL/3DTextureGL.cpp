/*
 * Creates, refills, binds and deletes one OpenGL texture name, and sets the fixed-function state
 * used to draw with it. Creation flags choose wrapping and mipmaps, while the key chooses filters,
 * pixel format, blending and environment. MakeFromRaw and a full CopyFromScreen can create the
 * name; UpdateFromRaw and a partial copy need one that exists. ApplyStates selects the unit, binds
 * the name and hands over to ApplyEnvironment. These calls need the OpenGL context to be current.
 */
#include "Tarnel3D_GL/3DTextureGL.h"

#include <GL/glu.h>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_GL/GLContext.h"

namespace {

// The eye planes of a projected texture, S, T, R and Q.
constexpr GLfloat kProjectedPlanes[4][4] = {
    {-0.97830999f, -0.46783715f, -0.72879684f, 1603.1221f},
    {-0.92340457f, -0.041891571f, 0.92340457f, 1603.1221f},
    {-0.24951814f, -0.93569303f, 0.24951814f, 3205.3083f},
    {-0.24951315f, -0.93567431f, 0.24951315f, 3206.2441f},
};
// Both arrays run parallel to the rows of kProjectedPlanes, so one index picks a coordinate, its
// plane and its enable switch.
constexpr GLenum kCoordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
constexpr GLenum kGenerations[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

// OpenGL errors left by earlier calls, so that the next check sees only its own.
void DrainErrors() {
  // The cap of 32 ends the loop even if glGetError never answers GL_NO_ERROR, as can happen
  // without a current context.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// The combiner settings are read only in combine mode, so GL_MODULATE alone decides the result
// here; the other three calls overwrite what an interpolating texture left in the same unit.
void ModulateEnvironment() {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
}

}  // namespace

// The lowest set bit wins: a key with both 0x2 and 0x4 gives GL_LINEAR. Mipmapping also needs a
// texture that is neither projected nor single-level.
GLint TextureMinFilter(uint32_t flags, uint32_t key) {
  if ((key & kTextureKeyMinNearest) != 0) return GL_NEAREST;
  if ((key & kTextureKeyMinLinear) != 0) return GL_LINEAR;
  // A single-level texture with a mipmap filter would be incomplete and sample black.
  if ((key & kTextureKeyMinMipmap) != 0 && (key & kTextureKeyProjected) == 0 && (flags & kTextureSingleLevel) == 0) {
    return GL_LINEAR_MIPMAP_LINEAR;
  }
  return GL_LINEAR;
}

GLint TextureMagFilter(uint32_t key) { return (key & kTextureKeyMagNearest) != 0 ? GL_NEAREST : GL_LINEAR; }

// Writes both outputs or, on false, neither. The internal formats 1 to 4 are OpenGL's old
// component counts; 8-bit pixels become alpha or luminance depending on the key.
bool TexturePixelFormat(uint8_t bitsPerPixel, uint32_t key, GLenum* format, GLint* internalFormat) {
  switch (bitsPerPixel) {
    case 8:
      if ((key & kTextureKeyAlpha) != 0) {
        *format = GL_ALPHA;
        *internalFormat = GL_ALPHA8;
      } else {
        *format = GL_LUMINANCE;
        *internalFormat = 1;
      }
      return true;
    case 16:
      *format = GL_LUMINANCE_ALPHA;
      *internalFormat = 2;
      return true;
    case 24:
      *format = GL_RGB;
      *internalFormat = 3;
      return true;
    case 32:
      *format = GL_RGBA;
      *internalFormat = 4;
      return true;
    default:
      return false;
  }
}

// 640 gives 1024, and 512 stays 512. The bound on power stops the shift at the top bit; one more
// would make it 0 and the loop would never end.
uint32_t TextureCopySide(uint32_t side) {
  if (side == 0) return 2;
  uint32_t power = 1;
  while (power < side && power < 0x80000000u) power <<= 1;
  return power;
}

C3DTextureGL::~C3DTextureGL() { DeleteName(); }

// Clearing the name makes a second call harmless, so Release followed by the destructor deletes it
// once.
void C3DTextureGL::DeleteName() {
  if (m_name != 0) glDeleteTextures(1, &m_name);
  m_name = 0;
}

// The name is deleted even when the base class reports a failure, so no OpenGL texture outlives
// the call.
TResult C3DTextureGL::Release() {
  const TResult result = C3DTexture::Release();
  DeleteName();
  return Failed(result) ? RESULT_FAILED : RESULT_OK;
}

// Arguments are checked before the old texture is released, so a rejected call leaves it usable.
// The base class gets the same arguments last, once OpenGL holds the pixels.
TResult C3DTextureGL::MakeFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels,
                                  const char16_t* name) {
  GLenum format = 0;
  GLint internalFormat = 0;
  if (!TexturePixelFormat(bitsPerPixel, m_key, &format, &internalFormat)) return RESULT_FAILED;
  const bool singleLevel = (m_flags & kTextureSingleLevel) != 0;
  // Mipmaps are built from the pixels, so they must be there.
  if (pixels == nullptr && !singleLevel) return RESULT_FAILED;
  Release();
  glGenTextures(1, &m_name);
  if (m_name == 0) return RESULT_FAILED;
  glBindTexture(GL_TEXTURE_2D, m_name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (m_flags & kTextureWrapU) != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (m_flags & kTextureWrapV) != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, TextureMinFilter(m_flags, m_key));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, TextureMagFilter(m_key));
  // OpenGL's default alignment of 4 would misread tight rows: 5 pixels of 24 bits take 15 bytes,
  // but it would step 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool made = false;
  if (singleLevel) {
    DrainErrors();
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    // Null pixels are allowed on this path: OpenGL then reserves the storage with undefined
    // contents, ready for UpdateFromRaw.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    made = glGetError() == GL_NO_ERROR;
  } else {
    // GLU answers 0 on success and an error code otherwise.
    made = gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, width, height, format, GL_UNSIGNED_BYTE, pixels) == 0;
  }
  if (!made) {
    Release();
    return RESULT_FAILED;
  }
  m_bitsPerPixel = bitsPerPixel;
  m_width = width;
  m_height = height;
  return C3DTexture::MakeFromRaw(width, height, bitsPerPixel, pixels, name);
}

// Replaces pixels inside the existing storage, so neither the name nor the recorded size changes;
// a smaller image leaves the rest of level 0 as it was.
TResult C3DTextureGL::UpdateFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels) {
  GLenum format = 0;
  GLint internalFormat = 0;
  if (!TexturePixelFormat(bitsPerPixel, m_key, &format, &internalFormat) || m_name == 0 || pixels == nullptr ||
      width > m_width || height > m_height) {
    return RESULT_FAILED;
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, m_name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
  return RESULT_OK;
}

void C3DTextureGL::Bind(uint32_t stage) {
  (void)stage;
  glBindTexture(GL_TEXTURE_2D, m_name);
}

void C3DTextureGL::ApplyStates(uint32_t renderFlags, uint32_t stage) {
  // Blending needs three agreements: the world's switch, bit 0x8 of the mesh's render flags and
  // the alpha bit of this texture's key.
  const bool alpha = m_pWorld->alphaFlag != 0 && (renderFlags & 0x8) != 0 && (m_key & kTextureKeyAlpha) != 0;
  if (alpha) {
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
  } else {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
  }
  glBlendFunc(GL_SRC_ALPHA, (m_key & kTextureKeyAdditive) != 0 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  const GLContext* context = GLContextOf(m_pWorld);
  // Enabling, binding, coordinate generation and environment all belong to the active unit, so it
  // must be selected first. Without multitexture the stage has no effect.
  if (context != nullptr && context->multitexture) context->extensions.ActiveTextureARB(GL_TEXTURE0_ARB + stage);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, m_name);
  // Switches off generation a projected texture may have left on this unit; ApplyEnvironment turns
  // it back on for a projected key.
  for (GLenum generation : kGenerations) glDisable(generation);
  ApplyEnvironment();
}

// One mode is chosen in the order replace, interpolate, projected, modulate, so a key with several
// of these bits uses the first.
void C3DTextureGL::ApplyEnvironment() {
  if ((m_key & kTextureKeyReplace) != 0) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  } else if ((m_key & kTextureKeyInterpolate) != 0) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    // Computes previous x primary + texture x (1 - primary) per channel: a primary colour of 0.25
    // keeps a quarter of the previous stage and takes three quarters of the texture.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_INTERPOLATE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, GL_PRIMARY_COLOR_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_COLOR);
  } else if ((m_key & kTextureKeyProjected) != 0) {
    // The projection from the first light replaces whatever matrix is current.
    const LightSettings& light = m_pWorld->light1;
    glLoadIdentity();
    gluLookAt(light.positionX, light.positionY, light.positionZ, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    ModulateEnvironment();
    for (int i = 0; i < 4; ++i) {
      // OpenGL transforms an eye plane by the inverse of the modelview matrix in force when it is
      // set, so the light's view must be loaded before this loop.
      glTexGeni(kCoordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
      glTexGenfv(kCoordinates[i], GL_EYE_PLANE, kProjectedPlanes[i]);
      glEnable(kGenerations[i]);
    }
  } else {
    ModulateEnvironment();
  }
}

// A zero subImage redefines the whole level and may create the name; any other value overwrites
// part of an existing level and keeps the recorded size.
TResult C3DTextureGL::CopyFromScreen(uint8_t subImage, uint8_t windowSize, uint8_t alpha, int32_t level) {
  const bool full = subImage == 0;
  if (m_name == 0 && full) glGenTextures(1, &m_name);
  if (m_name == 0) return RESULT_FAILED;
  glEnable(GL_TEXTURE_2D);
  Bind(0);
  uint32_t width = windowSize != 0 ? m_pWorld->realWidth : m_width;
  uint32_t height = windowSize != 0 ? m_pWorld->realHeight : m_height;
  const CWorld* world = m_pWorld->world;
  const C3DViewport* viewport =
      world != nullptr && world->m_p3DEngine != nullptr ? world->m_p3DEngine->GetViewport() : nullptr;
  const int32_t mode = viewport != nullptr ? viewport->GetMode() : m_pWorld->orientation;
  // A quarter-turned screen swaps the sides before rounding: 480 x 800 becomes 800 x 480, then
  // 1024 x 512.
  if (mode == kOrientationTurnedRight || mode == kOrientationTurnedLeft) {
    const uint32_t side = width;
    width = height;
    height = side;
  }
  width = TextureCopySide(width);
  height = TextureCopySide(height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!full) {
    glCopyTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    return RESULT_OK;
  }
  DrainErrors();
  glCopyTexImage2D(GL_TEXTURE_2D, level, alpha != 0 ? GL_LUMINANCE : GL_RGB, 0, 0, static_cast<GLsizei>(width),
                   static_cast<GLsizei>(height), 0);
  if (glGetError() != GL_NO_ERROR) return RESULT_FAILED;
  // Level 0 defines the texture's size. The fields hold 16 bits, so a side of 65536 would be
  // stored as 0 and is not recorded.
  if (level == 0 && width <= 0xFFFF && height <= 0xFFFF) {
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_bitsPerPixel = alpha != 0 ? 8 : 24;
  }
  return RESULT_OK;
}
