/*
 * Fills the table of extension entry points and switches texture units through it. The helpers
 * take the context that GLContextOf finds in the world record, and accept null as a renderer
 * without multitexture.
 */
#include "Tarnel3D_GL/GLContext.h"

#include "Tarnel3D/3DWorldData.h"

// The pointers are plain copies, so they must be loaded again if GLEW is initialised for another
// context.
void LoadGLExtensions(GLExtensions* extensions) {
  extensions->ActiveTextureARB = glActiveTextureARB;
  extensions->ClientActiveTextureARB = glClientActiveTextureARB;
  extensions->MultiTexCoord2fARB = glMultiTexCoord2fARB;
  extensions->PointParameterf = glPointParameterf;
  extensions->PointParameterfv = glPointParameterfv;
  extensions->CreateShaderObjectARB = glCreateShaderObjectARB;
  extensions->ShaderSourceARB = glShaderSourceARB;
  extensions->CompileShaderARB = glCompileShaderARB;
  extensions->CreateProgramObjectARB = glCreateProgramObjectARB;
  extensions->AttachObjectARB = glAttachObjectARB;
  extensions->LinkProgramARB = glLinkProgramARB;
  extensions->DetachObjectARB = glDetachObjectARB;
  extensions->DeleteObjectARB = glDeleteObjectARB;
  extensions->UseProgramObjectARB = glUseProgramObjectARB;
  extensions->GetUniformLocationARB = glGetUniformLocationARB;
  extensions->Uniform1iARB = glUniform1iARB;
  extensions->GetObjectParameterivARB = glGetObjectParameterivARB;
  extensions->GetInfoLogARB = glGetInfoLogARB;
}

// The cast is unchecked: whatever sets rendererDevice must store a GLContext there.
GLContext* GLContextOf(const CWorldData* world) {
  return world != nullptr ? static_cast<GLContext*>(world->rendererDevice) : nullptr;
}

// With multitexture, keep 1 turns unit 1 off and leaves unit 0 alone, while keep 3 merely makes
// unit 0 active.
void DisableTextureUnits(const GLContext* context, uint32_t keep) {
  if (context != nullptr && context->multitexture) {
    if ((keep & 2) == 0) {
      context->extensions.ActiveTextureARB(GL_TEXTURE1_ARB);
      glDisable(GL_TEXTURE_2D);
    }
    context->extensions.ActiveTextureARB(GL_TEXTURE0_ARB);
  }
  // Unit 0 is active by now when there are several, so this one call serves both cases.
  if ((keep & 1) == 0) glDisable(GL_TEXTURE_2D);
}

void RestoreTextureUnitZero(const GLContext* context) {
  if (context == nullptr || !context->multitexture) return;
  context->extensions.ActiveTextureARB(GL_TEXTURE0_ARB);
  context->extensions.ClientActiveTextureARB(GL_TEXTURE0_ARB);
}
