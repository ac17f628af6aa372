/*
 * Drives OpenGL through a fixed life cycle: ChangeMode prepares the window and its device context,
 * Load adds the rendering context, viewport and capability flags, and Release takes them down
 * again. State is shared through m_context, whose address the world record holds, and through the
 * record itself, which supplies the settings and receives the errors. A frame runs from BeginScene
 * to EndScene; BeginScene loads the view matrix, on which lights and objects build. The factory
 * methods construct a GL class and have C3DEngine register it, while the delete methods unregister
 * first and destroy afterwards.
 */
#include "Tarnel3D_GL/3DEngine_GL.h"

#include <GL/glew.h>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DShader.h"
#include "Tarnel3D/3DStencilShadow.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_GL/3DObjectIndex16_GL.h"
#include "Tarnel3D_GL/3DObjectIndex32_GL.h"
#include "Tarnel3D_GL/3DObjectMultiTextures_GL.h"
#include "Tarnel3D_GL/3DObjectNormal_GL.h"
#include "Tarnel3D_GL/3DObjectPointSprite_GL.h"
#include "Tarnel3D_GL/3DObjectScreen_GL.h"
#include "Tarnel3D_GL/3DShader_GL.h"
#include "Tarnel3D_GL/3DStencilShadowGL.h"
#include "Tarnel3D_GL/3DTextureGL.h"
#include "Tarnel3D_GL/3DViewportGL.h"
#include "Tarnel3D_GL/GLVersion.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsTables.h"
#include "platform/gl/PixelFormat.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Display.h"

namespace {

// Every renderer line is issued with the log flag off.
constexpr uint32_t kRendererLog = 0;
// Index into kRendererDescriptors; it supplies the name for the error text when the record has no
// selected renderer.
constexpr int32_t kOpenGLDescriptor = 4;

// The position in this table is the comparison number callers pass, so the order must not change:
// 1 gives GL_LESS, 3 gives GL_LEQUAL, 7 gives GL_ALWAYS.
constexpr GLenum kComparisons[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr uint32_t kComparisonCount = sizeof kComparisons / sizeof kComparisons[0];

// Takes one byte of a packed colour as 0.0 to 1.0. Alpha sits at shift 24, red at 16, green at 8
// and blue at 0, so 0xFF804020 gives alpha 1.0 and red 128/255, about 0.502.
float Unit(uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255.0f; }

// The format the renderer asks for: RGBA 8/8/8 without alpha, 64 accumulation bits, depth 32 and
// stencil 8, double buffered, on the main plane.
platform::PIXELFORMATDESCRIPTOR FormatRequest() {
  platform::PIXELFORMATDESCRIPTOR request{};
  request.nSize = 40;
  request.nVersion = 1;
  request.dwFlags = platform::PFD_DRAW_TO_WINDOW | platform::PFD_SUPPORT_OPENGL | platform::PFD_DOUBLEBUFFER |
                    platform::PFD_STEREO_DONTCARE;
  request.iPixelType = platform::PFD_TYPE_RGBA;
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
  request.iLayerType = platform::PFD_MAIN_PLANE;
  return request;
}

const char16_t* RendererLongName(const CWorldData* world) {
  const ModuleDescriptor* descriptor = world->modules.selected[MODULE_3D].descriptor;
  return descriptor != nullptr ? descriptor->longName : kRendererDescriptors[kOpenGLDescriptor].longName;
}

template <typename T>
T* Made(T* made, CWorldData* world) {
  if (made == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return made;
}

}  // namespace

// The handles start as null, and the null tests in ChangeMode, ReleaseMode and Release depend on
// that. The record keeps the address of a member, so the engine must stay where it was
// constructed.
C3DEngineGL::C3DEngineGL(CWorldData* world) : C3DEngine(world), m_context{} { world->rendererDevice = &m_context; }

C3DEngineGL::~C3DEngineGL() {
  delete m_pViewport;
  m_pViewport = nullptr;
  // The pointer is cleared only while it is still this engine's, so a block another renderer has
  // published since then stays in place. The window and GL handles are not freed here; Release has
  // to run before destruction.
  if (m_pWorld->rendererDevice == &m_context) m_pWorld->rendererDevice = nullptr;
}

// Needs the device context from ChangeMode, with its pixel format already set. The new context
// must be current before GlewInit and LoadGLExtensions, because entry points are looked up through
// the current context. After a failure past the first step the handle stays in m_context, where
// Release finds it.
bool C3DEngineGL::MakeContext() {
  m_context.renderingContext = platform::wglCreateContext(m_context.deviceContext);
  if (m_context.renderingContext == nullptr) return false;
  if (!platform::wglMakeCurrent(m_context.deviceContext, m_context.renderingContext)) return false;
  if (!platform::GlewInit()) return false;
  LoadGLExtensions(&m_context.extensions);
  return true;
}

TResult C3DEngineGL::NoContext() {
  CWorldData* world = m_pWorld;
  LogPrint(world->logPath, kRendererLog, u"# C3DEngineGL::Load failed! No OpenGL context\n");
  StringPrintf(world->lastError, kWorldTextUnits, u"No compatible %s was found", RendererLongName(world));
  world->lastResult = RESULT_PLATFORM_OBJECT_FAILED;
  return RESULT_PLATFORM_OBJECT_FAILED;
}

// ChangeMode comes first because a rendering context can only be made on a device context;
// m_context has no rendering context yet on a first load, so ChangeMode skips making one current.
// A failed step returns at once and keeps what was acquired so far for Release. The base class
// loads last, when the context, viewport and limits are ready.
TResult C3DEngineGL::Load(platform::HWND window) {
  CWorldData* world = m_pWorld;
  if (Failed(ChangeMode(window, world->virtualWidth, world->virtualHeight, world->fullScreen, world->colorDepth, 0))) {
    return RESULT_FAILED;
  }
  if (!MakeContext()) return NoContext();
  platform::wglSwapIntervalEXT(world->verticalSync != 0 ? 1 : 0);

  C3DViewportGL* viewport = new C3DViewportGL(world);
  if (viewport == nullptr) {
    OutOfMemory();
    return RESULT_OUT_OF_MEMORY;
  }
  m_pViewport = viewport;
  if (Failed(viewport->Load())) return RESULT_FAILED;

  ReadCapabilities();
  // Linear fog is fixed here for the engine's life, so FogingInit only has to supply colour and
  // distances.
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glHint(GL_FOG_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_POINT_SMOOTH);
  // Makes a point sprite spread texture coordinates over its square; without it every pixel would
  // sample the point's single coordinate. The setting belongs to the texture unit active at this
  // moment.
  glTexEnvf(GL_POINT_SPRITE, GL_COORD_REPLACE, 1.0f);
  // OpenGL reports one limit for both sides, so a value of 4096 goes into all four fields. The
  // zero start value means a query that writes nothing yields a limit of 0.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  const uint32_t size = maxSize > 0 ? static_cast<uint32_t>(maxSize) : 0;
  world->maxTextureWidth = size;
  world->maxTextureHeight = size;
  world->maxTextureWidth2 = size;
  world->maxTextureHeight2 = size;
  return C3DEngine::Load(window);
}

// Needs a current context, since glGetString returns null without one. The flags set here are what
// later calls test instead of checking the function pointers themselves.
void C3DEngineGL::ReadCapabilities() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  LogPrint(m_pWorld->logPath, kRendererLog, u"# OpenGL implementation (%S)\n", version != nullptr ? version : "");
  const GLExtensions& entry = m_context.extensions;
  // Both conditions count: the version must include the feature and both entry points must have
  // been found. PointSpriteInit calls them on the strength of this flag alone.
  m_context.pointParameters =
      VersionHasPointParameters(version) && entry.PointParameterf != nullptr && entry.PointParameterfv != nullptr;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  m_context.multitexture = ExtensionListed(extensions, "GL_ARB_multitexture") && entry.ActiveTextureARB != nullptr &&
                           entry.ClientActiveTextureARB != nullptr && entry.MultiTexCoord2fARB != nullptr;
}

// Resources and viewport go while the context is still current; ReleaseMode then detaches it, and
// only after that is it deleted. A failed step returns early and leaves the later ones undone.
TResult C3DEngineGL::Release() {
  if (Failed(C3DEngine::Release())) return RESULT_FAILED;
  if (m_pViewport != nullptr) {
    m_pViewport->Release();
    delete m_pViewport;
    m_pViewport = nullptr;
  }
  if (Failed(ReleaseMode(0))) return RESULT_FAILED;
  if (m_context.renderingContext != nullptr) {
    const bool deleted = platform::wglDeleteContext(m_context.renderingContext);
    // Cleared before the result is looked at, so a failed deletion does not leave a handle that a
    // second Release would delete again.
    m_context.renderingContext = nullptr;
    if (!deleted) return RESULT_FAILED;
  }
  return RESULT_OK;
}

// The device context is borrowed only for this call, because the pixel format stays with the
// window and holds for the one ChangeMode fetches next. A missing device context is recorded in
// the world's last result; a refused format is reported by RESULT_FAILED alone.
TResult C3DEngineGL::SetPixelFormat(platform::HWND window) {
  platform::HDC probe = platform::GetDC(window);
  if (probe == nullptr) {
    m_pWorld->lastResult = RESULT_PLATFORM_OBJECT_FAILED;
    return RESULT_PLATFORM_OBJECT_FAILED;
  }
  platform::PIXELFORMATDESCRIPTOR format = FormatRequest();
  // Picks the closest format on offer, which may have fewer depth or stencil bits than requested;
  // 0 means none was found.
  const int chosen = platform::ChoosePixelFormat(probe, &format);
  const bool set = chosen != 0 && platform::SetPixelFormat(probe, chosen, &format);
  // The display layer offers true-colour formats only, so no palette is ever needed.
  if (set) platform::DescribePixelFormat(probe, chosen, sizeof format, &format);
  platform::ReleaseDC(window, probe);
  return set ? RESULT_OK : RESULT_FAILED;
}

TResult C3DEngineGL::ChangeMode(platform::HWND window, uint16_t virtualWidth, uint16_t virtualHeight,
                                uint8_t fullScreen, uint8_t colorDepth, uint32_t recreate) {
  // Stored before the null check, and needed later because ReleaseDC takes the window together
  // with its device context.
  m_context.window = window;
  if (window == nullptr) {
    m_pWorld->lastResult = RESULT_MODULE_MISSING;
    return RESULT_MODULE_MISSING;
  }
  if (fullScreen != 0) {
    const platform::DEVMODEW mode{212, platform::DM_BITSPERPEL | platform::DM_PELSWIDTH | platform::DM_PELSHEIGHT,
                                  colorDepth, virtualWidth, virtualHeight};
    if (platform::ChangeDisplaySettingsW(&mode, platform::CDS_FULLSCREEN) != platform::DISP_CHANGE_SUCCESSFUL) {
      // The cleared flag is the one handed to C3DEngine::ChangeMode below, so the base class is
      // told about the windowed mode actually in use.
      fullScreen = 0;
    }
  }
  const TResult format = SetPixelFormat(window);
  if (Failed(format)) return format;
  m_context.deviceContext = platform::GetDC(window);
  if (m_context.deviceContext == nullptr) {
    m_pWorld->lastResult = RESULT_PLATFORM_OBJECT_FAILED;
    return RESULT_PLATFORM_OBJECT_FAILED;
  }
  // Applies when the mode changes after Load: the existing context is attached to the new device
  // context, so its textures and lists survive the change.
  if (m_context.renderingContext != nullptr &&
      !platform::wglMakeCurrent(m_context.deviceContext, m_context.renderingContext)) {
    m_pWorld->lastResult = RESULT_PLATFORM_OBJECT_FAILED;
    return RESULT_PLATFORM_OBJECT_FAILED;
  }
  const TResult result = C3DEngine::ChangeMode(window, virtualWidth, virtualHeight, fullScreen, colorDepth, recreate);
  return Failed(result) ? RESULT_FAILED : RESULT_OK;
}

// The rendering context is detached but not deleted, which lets a following ChangeMode take it up
// again. It must be detached before its device context is given back to the window.
TResult C3DEngineGL::ReleaseMode(uint32_t recreate) {
  if (Failed(C3DEngine::ReleaseMode(recreate))) return RESULT_FAILED;
  // A null mode makes Windows return to the display settings stored in the registry.
  if (m_pWorld->fullScreen != 0) platform::ChangeDisplaySettingsW(nullptr, 0);
  if (!platform::wglMakeCurrent(nullptr, nullptr)) return RESULT_FAILED;
  if (m_context.deviceContext != nullptr) platform::ReleaseDC(m_context.window, m_context.deviceContext);
  m_context.deviceContext = nullptr;
  return RESULT_OK;
}

// Indices other than 0 and 1 are accepted and ignored. OpenGL transforms a light position by the
// modelview matrix in force at the call, so the view matrix must be loaded beforehand, as
// BeginScene does.
TResult C3DEngineGL::LightingSet(int32_t index) {
  if (index != 0 && index != 1) return RESULT_OK;
  LightSettings* light = index == 0 ? &m_pWorld->light1 : &m_pWorld->light2;
  const GLenum name = GL_LIGHT0 + static_cast<GLenum>(index);
  if (light->enableFlag == 0) {
    glDisable(name);
    return RESULT_OK;
  }
  glEnable(name);
  // Each strength is a single number used for red, green and blue, so the light is grey or white.
  const GLfloat ambient[4] = {light->ambient, light->ambient, light->ambient, 1.0f};
  const GLfloat diffuse[4] = {light->diffuse, light->diffuse, light->diffuse, 1.0f};
  const GLfloat specular[4] = {light->specular, light->specular, light->specular, 1.0f};
  const GLfloat emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(name, GL_AMBIENT, ambient);
  glLightfv(name, GL_DIFFUSE, diffuse);
  glLightfv(name, GL_SPECULAR, specular);
  // The material takes the light's own strengths, and OpenGL multiplies the two: an ambient value
  // of 0.5 contributes 0.5 * 0.5 = 0.25. There is one material for both lights, so the last
  // enabled light set decides it.
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 25.0f);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
  // Factors 1, 0, 0 keep the light equally strong at every distance.
  glLightf(name, GL_CONSTANT_ATTENUATION, 1.0f);
  glLightf(name, GL_LINEAR_ATTENUATION, 0.0f);
  glLightf(name, GL_QUADRATIC_ATTENUATION, 0.0f);
  // Type 0 is a directional light: the position is read as a vector towards the light, and w = 0
  // tells OpenGL so. A position of (0, 3, 4) becomes the direction (0, 0.6, 0.8), which is also
  // written back to the settings.
  if (light->type == 0) {
    C3DVector3 direction(light->positionX, light->positionY, light->positionZ);
    m_pWorld->math->Vec3Normalize(&direction, &direction);
    light->directionX = direction.x;
    light->directionY = direction.y;
    light->directionZ = direction.z;
    const GLfloat position[4] = {direction.x, direction.y, direction.z, 0.0f};
    glLightfv(name, GL_POSITION, position);
  } else {
    // A positional light has no single direction, so the stored one is zeroed, and w = 1 makes
    // OpenGL use the coordinates as a place.
    light->directionX = 0.0f;
    light->directionY = 0.0f;
    light->directionZ = 0.0f;
    const GLfloat position[4] = {light->positionX, light->positionY, light->positionZ, 1.0f};
    glLightfv(name, GL_POSITION, position);
  }
  return RESULT_OK;
}

// OpenGL scales a point by sqrt(1 / (a0 + a1*d + a2*d*d)) at distance d and then clamps it to the
// two limits. With factors 0, 0, 1 a point of size 8 at distance 4 is drawn at size 2. Without the
// entry points the call succeeds and changes nothing.
TResult C3DEngineGL::PointSpriteInit() {
  if (!m_context.pointParameters) return RESULT_OK;
  const CWorldData* world = m_pWorld;
  const GLfloat attenuation[3] = {world->attenuation0, world->attenuation1, world->attenuation2};
  m_context.extensions.PointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
  m_context.extensions.PointParameterf(GL_POINT_SIZE_MAX, world->pointSizeMax);
  m_context.extensions.PointParameterf(GL_POINT_SIZE_MIN, world->pointSizeMin);
  return RESULT_OK;
}

// With linear fog, start and end set the blend: for 10 and 110, a fragment at distance 60 is half
// fogged. The density is passed on too, but the linear mode does not use it.
TResult C3DEngineGL::FogingInit() {
  const FogSettings& fog = m_pWorld->fog;
  const GLfloat color[4] = {Unit(fog.color, 16), Unit(fog.color, 8), Unit(fog.color, 0), Unit(fog.color, 24)};
  glFogfv(GL_FOG_COLOR, color);
  glFogf(GL_FOG_START, fog.start);
  glFogf(GL_FOG_END, fog.end);
  glFogf(GL_FOG_DENSITY, fog.density);
  return RESULT_OK;
}

TResult C3DEngineGL::SetDepthFunc(uint32_t function) {
  if (function >= kComparisonCount) return RESULT_FAILED;
  glDepthFunc(kComparisons[function]);
  return RESULT_OK;
}

// Only the low byte of the reference counts, so 0x180 is taken as 0x80, about 0.502. An index
// outside the table leaves the current test unchanged.
TResult C3DEngineGL::SetAlphaFunc(uint32_t function, uint32_t reference) {
  if (function >= kComparisonCount) return RESULT_FAILED;
  glAlphaFunc(kComparisons[function], static_cast<float>(reference & 0xFF) / 255.0f);
  return RESULT_OK;
}

TResult C3DEngineGL::SetColorWriteMask(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth) {
  glColorMask(first != 0, second != 0, third != 0, fourth != 0);
  return RESULT_OK;
}

// The order matters: the view matrix has to be in place before LightingInit, and each object later
// pushes its own matrix on top of it. The projection and fog are sent again every frame, so
// changed settings take effect at the next one.
TResult C3DEngineGL::BeginScene() {
  Clear();
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(m_pWorld->viewMatrix.m);
  if (m_pViewport != nullptr) m_pViewport->ApplyProjection();
  FogingInit();
  LightingInit(-1);
  return RESULT_OK;
}

// The back buffer's content is undefined after the swap, so the next frame has to start from a
// clear.
TResult C3DEngineGL::EndScene() {
  platform::SwapBuffers(m_context.deviceContext);
  return RESULT_OK;
}

TResult C3DEngineGL::Clear() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // glClear obeys the depth mask; if an object had left it off, the depth buffer would keep the
  // last frame's values.
  glDepthMask(GL_TRUE);
  const uint32_t color = m_pWorld->clearColor;
  glClearColor(Unit(color, 16), Unit(color, 8), Unit(color, 0), Unit(color, 24));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return RESULT_OK;
}

// Uses the clear colour left by the latest Clear and, unlike Clear, sets no depth state, so
// buffers whose write mask is off keep their content.
TResult C3DEngineGL::ClearBuffers(uint8_t color, uint8_t depth, uint8_t stencil) {
  GLbitfield bits = 0;
  if (color != 0) bits |= GL_COLOR_BUFFER_BIT;
  if (depth != 0) bits |= GL_DEPTH_BUFFER_BIT;
  if (stencil != 0) bits |= GL_STENCIL_BUFFER_BIT;
  if (bits != 0) glClear(bits);
  return RESULT_OK;
}

// The first matching layout bit wins, in the order normal, multi-texture, point sprite, screen;
// flags with both the normal and screen bits make a normal object. A registered object is
// destroyed through DeleteObject.
C3DObject* C3DEngineGL::CreateObject(uint32_t kindFlags, uint32_t renderFlags) {
  C3DObject* object = nullptr;
  if ((kindFlags & kObjectLayoutNormal) != 0) {
    object = Made(new C3DObjectNormalGL(m_pWorld), m_pWorld);
  } else if ((kindFlags & kObjectLayoutMultiTexture) != 0) {
    object = Made(new C3DObjectMultiTexturesGL(m_pWorld), m_pWorld);
  } else if ((kindFlags & kObjectLayoutPointSprite) != 0) {
    object = Made(new C3DObjectPointSpriteGL(m_pWorld), m_pWorld);
  } else if ((kindFlags & kObjectLayoutScreen) != 0) {
    object = Made(new C3DObjectScreenGL(m_pWorld), m_pWorld);
  } else {
    m_pWorld->lastResult = RESULT_UNKNOWN_KIND;
    return nullptr;
  }
  if (object == nullptr) return nullptr;
  return Succeeded(AddObject(object, kindFlags, renderFlags)) ? object : nullptr;
}

TResult C3DEngineGL::DeleteObject(C3DObject* object) {
  const TResult removed = C3DEngine::DeleteObject(object);
  // Any result but RESULT_OK, even one that is not a failure, leaves the object alive. The other
  // delete methods follow the same rule.
  if (removed != RESULT_OK) return removed;
  object->Release();
  delete object;
  return RESULT_OK;
}

// The size code alone selects the class. An unknown code returns null without touching the world's
// last result, whereas CreateObject records RESULT_UNKNOWN_KIND.
C3DObjectIndex* C3DEngineGL::CreateObjectIndex(uint32_t value, uint32_t sizeCode) {
  (void)value;
  C3DObjectIndex* index = nullptr;
  if (sizeCode == kIndexSize16) {
    index = Made(new C3DObjectIndex16GL(m_pWorld), m_pWorld);
  } else if (sizeCode == kIndexSize32) {
    index = Made(new C3DObjectIndex32GL(m_pWorld), m_pWorld);
  } else {
    return nullptr;
  }
  if (index == nullptr) return nullptr;
  return Succeeded(AddObjectIndex(index, sizeCode)) ? index : nullptr;
}

TResult C3DEngineGL::DeleteObjectIndex(C3DObjectIndex* index) {
  const TResult removed = C3DEngine::DeleteObjectIndex(index);
  if (removed != RESULT_OK) return removed;
  index->Release();
  delete index;
  return RESULT_OK;
}

C3DTexture* C3DEngineGL::CreateTexture(uint32_t flags, uint32_t key) {
  C3DTextureGL* texture = Made(new C3DTextureGL(m_pWorld), m_pWorld);
  if (texture == nullptr) return nullptr;
  return Succeeded(AddTexture(texture, flags, key)) ? texture : nullptr;
}

// The force value is passed to the base class, whose answer alone decides whether the texture is
// destroyed here.
TResult C3DEngineGL::DeleteTexture(C3DTexture* texture, uint32_t force) {
  const TResult removed = C3DEngine::DeleteTexture(texture, force);
  if (removed != RESULT_OK) return removed;
  texture->Release();
  delete texture;
  return RESULT_OK;
}

// One class serves every shader kind; the first argument is what AddShader receives.
C3DShader* C3DEngineGL::CreateShader(uint32_t value, uint32_t kind) {
  (void)kind;
  C3DShaderGL* shader = Made(new C3DShaderGL(m_pWorld), m_pWorld);
  if (shader == nullptr) return nullptr;
  return Succeeded(AddShader(shader, value)) ? shader : nullptr;
}

TResult C3DEngineGL::DeleteShader(C3DShader* shader) {
  const TResult removed = C3DEngine::DeleteShader(shader);
  if (removed != RESULT_OK) return removed;
  shader->Release();
  delete shader;
  return RESULT_OK;
}

C3DStencilShadow* C3DEngineGL::CreateStencilShadow(uint32_t count, uint32_t color) {
  C3DStencilShadowGL* shadow = Made(new C3DStencilShadowGL(m_pWorld), m_pWorld);
  if (shadow == nullptr) return nullptr;
  return Succeeded(AddStencilShadow(shadow, count, color)) ? shadow : nullptr;
}

TResult C3DEngineGL::DeleteStencilShadow(C3DStencilShadow* shadow) {
  const TResult removed = C3DEngine::DeleteStencilShadow(shadow);
  if (removed != RESULT_OK) return removed;
  shadow->Release();
  delete shadow;
  return RESULT_OK;
}

TResult C3DEngineGL::CheckStencilSupport() { return RESULT_OK; }

void C3DEngineGL::OutOfMemory() { m_pWorld->lastResult = RESULT_OUT_OF_MEMORY; }
