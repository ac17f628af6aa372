#pragma once
// The OpenGL context block: what the renderer publishes through the world record's renderer
// device pointer, where every OpenGL resource class finds its context, its extension entry
// points and the two capability flags.
#include <GL/glew.h>

#include <cstdint>

#include "platform/gl/Wgl.h"
#include "platform/window/WindowTypes.h"

struct CWorldData;

// The extension entry points the OpenGL classes call, copied from GLEW once the context is
// current; null where the context does not offer them.
struct GLExtensions {
  PFNGLACTIVETEXTUREARBPROC ActiveTextureARB;
  PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTextureARB;
  PFNGLMULTITEXCOORD2FARBPROC MultiTexCoord2fARB;
  PFNGLPOINTPARAMETERFPROC PointParameterf;
  PFNGLPOINTPARAMETERFVPROC PointParameterfv;
  PFNGLCREATESHADEROBJECTARBPROC CreateShaderObjectARB;
  PFNGLSHADERSOURCEARBPROC ShaderSourceARB;
  PFNGLCOMPILESHADERARBPROC CompileShaderARB;
  PFNGLCREATEPROGRAMOBJECTARBPROC CreateProgramObjectARB;
  PFNGLATTACHOBJECTARBPROC AttachObjectARB;
  PFNGLLINKPROGRAMARBPROC LinkProgramARB;
  PFNGLDETACHOBJECTARBPROC DetachObjectARB;
  PFNGLDELETEOBJECTARBPROC DeleteObjectARB;
  PFNGLUSEPROGRAMOBJECTARBPROC UseProgramObjectARB;
  PFNGLGETUNIFORMLOCATIONARBPROC GetUniformLocationARB;
  PFNGLUNIFORM1IARBPROC Uniform1iARB;
  PFNGLGETOBJECTPARAMETERIVARBPROC GetObjectParameterivARB;
  PFNGLGETINFOLOGARBPROC GetInfoLogARB;
};

struct GLContext {
  platform::HWND window;
  platform::HDC deviceContext;  // held from ChangeMode to ReleaseMode
  platform::HGLRC renderingContext;
  GLExtensions extensions;
  bool pointParameters;  // glPointParameterf and glPointParameterfv may be used
  bool multitexture;     // the texture units are switched through the ARB entry points
};

// Copies the entry points of the current context from GLEW (after platform::GlewInit).
void LoadGLExtensions(GLExtensions* extensions);

// The block the world's renderer published; null before one did.
GLContext* GLContextOf(const CWorldData* world);

// The texture units of a mesh draw: with multitexture both units' 2D texturing goes off (unit 0
// is active afterwards), otherwise the one unit's. Units whose bit is in keep (1 unit 0, 2 unit 1)
// are about to get a texture and are left as they are, which saves switching them off and on.
void DisableTextureUnits(const GLContext* context, uint32_t keep);
// Unit 0 is both the active and the client-active unit again.
void RestoreTextureUnitZero(const GLContext* context);
