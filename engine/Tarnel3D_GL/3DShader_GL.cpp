/*
 * Builds a fragment shader from memory, an archive entry or a file, and switches it on and off
 * around drawing. Each loader first releases the old objects, then all of them end in Build, which
 * compiles and links. A nonzero m_program is the sign of a usable shader: a failed build leaves it
 * 0, and Begin, End and CaptureScreen then do nothing and answer RESULT_OK.
 */
#include "Tarnel3D_GL/3DShader_GL.h"

#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_GL/GLContext.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/file/FileOpen.h"

namespace {

constexpr uint32_t kRendererLog = 0;
// The render flags the textures are applied with: only the alpha bit matters there.
constexpr uint32_t kShaderTextureFlags = 0x18C3F;
// A text larger than this is no fragment shader.
constexpr uint64_t kMaxShaderBytes = 16u << 20;
constexpr int kInfoLogBytes = 512;

// Null without a context or without the basic shader-object calls; Build turns that into
// RESULT_PLATFORM_OBJECT_FAILED.
const GLExtensions* EntryPoints(CWorldData* world) {
  const GLContext* context = GLContextOf(world);
  if (context == nullptr || context->extensions.CreateShaderObjectARB == nullptr ||
      context->extensions.CreateProgramObjectARB == nullptr || context->extensions.GetObjectParameterivARB == nullptr) {
    return nullptr;
  }
  return &context->extensions;
}

}  // namespace

C3DShaderGL::~C3DShaderGL() { DeleteObjects(); }

void C3DShaderGL::DeleteObjects() {
  const GLExtensions* gl = EntryPoints(m_pWorld);
  if (gl != nullptr) {
    // OpenGL keeps a deleted shader alive while it is attached to a program, so it is detached
    // first.
    if (m_program != 0 && m_shader != 0) gl->DetachObjectARB(m_program, m_shader);
    if (m_program != 0) gl->DeleteObjectARB(m_program);
    if (m_shader != 0) gl->DeleteObjectARB(m_shader);
  }
  // Cleared even without entry points, so a second call, as from the destructor after Release,
  // deletes nothing twice.
  m_program = 0;
  m_shader = 0;
}

TResult C3DShaderGL::Release() {
  const TResult result = C3DShader::Release();
  DeleteObjects();
  return Failed(result) ? RESULT_FAILED : RESULT_OK;
}

TResult C3DShaderGL::NoShaderObjects() {
  m_pWorld->lastResult = RESULT_PLATFORM_OBJECT_FAILED;
  return RESULT_PLATFORM_OBJECT_FAILED;
}

// Calls through the entry points unchecked, so it may run only after Build has found them.
bool C3DShaderGL::StatusOk(GLhandleARB object, GLenum status, const char16_t* what) {
  const GLExtensions* gl = EntryPoints(m_pWorld);
  GLint done = 0;
  gl->GetObjectParameterivARB(object, status, &done);
  if (done != 0) return true;
  // Zero-filled and passed one byte short, so the text stays terminated, and is empty when no info
  // log can be had.
  char log[kInfoLogBytes] = {};
  if (gl->GetInfoLogARB != nullptr) gl->GetInfoLogARB(object, kInfoLogBytes - 1, nullptr, log);
  LogPrint(m_pWorld->logPath, kRendererLog, u"# C3DShaderGL %s failed! %S\n", what, log);
  return false;
}

// Overwrites both handles without deleting them, so the loaders must call Release first.
TResult C3DShaderGL::Build(const char* text, uint32_t length) {
  const GLExtensions* gl = EntryPoints(m_pWorld);
  if (gl == nullptr) return NoShaderObjects();
  m_shader = gl->CreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
  if (m_shader == 0) return NoShaderObjects();
  const GLcharARB* source = text;
  // The explicit length means the text needs no terminating zero.
  const GLint sourceLength = static_cast<GLint>(length);
  gl->ShaderSourceARB(m_shader, 1, &source, &sourceLength);
  gl->CompileShaderARB(m_shader);
  if (!StatusOk(m_shader, GL_OBJECT_COMPILE_STATUS_ARB, u"compile")) {
    DeleteObjects();
    return RESULT_FAILED;
  }
  m_program = gl->CreateProgramObjectARB();
  if (m_program == 0) {
    DeleteObjects();
    return NoShaderObjects();
  }
  gl->AttachObjectARB(m_program, m_shader);
  gl->LinkProgramARB(m_program);
  if (!StatusOk(m_program, GL_OBJECT_LINK_STATUS_ARB, u"link")) {
    DeleteObjects();
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult C3DShaderGL::MakeFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) {
  // Comes before the checks on the data, so a rejected text also leaves no old program behind.
  if (Failed(Release())) return RESULT_FAILED;
  C3DShader::MakeFromAddress(data, size, name);
  if (data == nullptr || size == 0 || size > kMaxShaderBytes) return RESULT_FAILED;
  return Build(reinterpret_cast<const char*>(data), size);
}

// Reads from the file's current position and leaves closing the file to the caller.
TResult C3DShaderGL::BuildFromFile(FILE* file, uint64_t size) {
  if (size == 0 || size > kMaxShaderBytes) return RESULT_FAILED;
  char* text = nullptr;
  const TResult read = ReadSource(file, static_cast<uint32_t>(size), &text);
  if (read == RESULT_OUT_OF_MEMORY) m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
  if (Failed(read)) return read;
  const TResult result = Build(text, static_cast<uint32_t>(size));
  // ShaderSourceARB has copied the text by now, so the buffer can go whether or not the build
  // worked.
  MemoryFree(text, __FILE__, __LINE__);
  return result;
}

TResult C3DShaderGL::LoadFromPacker(PackerEntry* archive) {
  if (Failed(Release())) return RESULT_FAILED;
  // The entry size is checked as a signed value here, before the cast would turn a negative one
  // into a huge count.
  if (archive == nullptr || archive->file == nullptr || archive->entrySize <= 0) return RESULT_FAILED;
  C3DShader::LoadFromPacker(archive);
  return BuildFromFile(archive->file, static_cast<uint64_t>(archive->entrySize));
}

TResult C3DShaderGL::LoadFromFile(const char16_t* path) {
  if (Failed(Release())) return RESULT_FAILED;
  C3DShader::LoadFromFile(path);
  FILE* file = path != nullptr ? platform::OpenFile(path, "rb") : nullptr;
  if (file == nullptr) {
    m_pWorld->lastResult = RESULT_FILE_MISSING;
    return RESULT_FILE_MISSING;
  }
  TResult result = RESULT_FAILED;
  if (fseeko(file, 0, SEEK_END) == 0) {
    const off_t size = ftello(file);
    // ftello answers -1 on failure, so this test rejects that as well as an empty file. The seek
    // back to the start is needed because BuildFromFile reads from the current position.
    if (size > 0 && fseeko(file, 0, SEEK_SET) == 0) result = BuildFromFile(file, static_cast<uint64_t>(size));
  }
  fclose(file);
  return result;
}

TResult C3DShaderGL::Begin(C3DTexture* texture0, C3DTexture* texture1, C3DTexture* texture2) {
  if (m_program == 0) return RESULT_OK;
  const GLExtensions* gl = EntryPoints(m_pWorld);
  // Must come before the Uniform1iARB calls, which set values in the program in use.
  gl->UseProgramObjectARB(m_program);
  C3DTexture* const textures[3] = {texture0, texture1, texture2};
  // Visits units 2, 1, 0, so unit 0 is set up last; a null texture leaves its unit as it was.
  for (uint32_t unit = 3; unit-- > 0;) {
    if (textures[unit] != nullptr) textures[unit]->ApplyStates(kShaderTextureFlags, unit);
  }
  // A sampler the shader does not use has location -1, which OpenGL ignores without an error.
  gl->Uniform1iARB(gl->GetUniformLocationARB(m_program, "Texture0"), 0);
  gl->Uniform1iARB(gl->GetUniformLocationARB(m_program, "Texture1"), 1);
  gl->Uniform1iARB(gl->GetUniformLocationARB(m_program, "Texture2"), 2);
  return RESULT_OK;
}

TResult C3DShaderGL::End() {
  if (m_program == 0) return RESULT_OK;
  // Program 0 hands drawing back to the fixed-function pipeline.
  EntryPoints(m_pWorld)->UseProgramObjectARB(0);
  RestoreTextureUnitZero(GLContextOf(m_pWorld));
  return RESULT_OK;
}

TResult C3DShaderGL::CaptureScreen(C3DTexture* texture, uint32_t level) {
  if (m_program == 0 || texture == nullptr) return RESULT_OK;
  return texture->CopyFromScreen(0, 1, 0, static_cast<int32_t>(level));
}
