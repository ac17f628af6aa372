// Direct3D pixel shaders on the recording back end: the three loaders, their failures, and the
// shader switched on and off around drawing.
#include "Tarnel3D_DX81/3DShader_DX81.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DX81Fixture.h"
#include "Tarnel3D_DX81/3DTextureDX81.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsPacker.h"
#include "platform/d3d8/CapsPreset.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

namespace d3d = platform::d3d8;
using d3d::CallKind;

// The program samples stage 0 and multiplies it by the vertex colour. Its length is 7 + 7 + 15 =
// 29 bytes without the closing zero; the archive tests below depend on that size.
constexpr const char* kText = "ps.1.1\ntex t0\nmul r0, t0, v0\n";
constexpr const char* kOtherText = "ps.1.1\nmov r0, v0\n";

class ShaderDX81Test : public test::DX81Fixture {
 protected:
  // The log is cleared after loading, so that the tests count and compare only the calls their own
  // shaders cause.
  void SetUp() override {
    DX81Fixture::SetUp();
    ASSERT_EQ(engine->Load(window), RESULT_OK);
    backend.ClearLog();
  }
  // The factory returns the base type, and the downcast holds because the fixture's engine is the
  // Direct3D one. EXPECT stands here because ASSERT returns without a value and cannot be used in
  // a function that returns a pointer.
  C3DShaderDX81* Shader() {
    auto* shader = static_cast<C3DShaderDX81*>(engine->CreateShader(0, 0));
    EXPECT_NE(shader, nullptr);
    return shader;
  }
  static const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }
  // The loaders take a length rather than a zero-terminated string, so the terminator is not
  // counted.
  static uint32_t Size(const char* text) { return static_cast<uint32_t>(strlen(text)); }
  // The kinds and first arguments of the pixel shader calls, in order.
  std::string PixelShaderCalls() const {
    std::string calls;
    for (uint32_t i = 0; i < backend.CallCount(); ++i) {
      const d3d::LoggedCall& call = backend.CallAt(i);
      const char* name = call.kind == CallKind::CreatePixelShader   ? "create "
                         : call.kind == CallKind::SetPixelShader    ? "set "
                         : call.kind == CallKind::DeletePixelShader ? "delete "
                         : call.kind == CallKind::DrawPrimitiveUP   ? "draw "
                                                                    : nullptr;
      // A draw's first argument is the primitive type, not a shader handle, so a fixed 0 is
      // written for it. With handle 5, switching on and drawing reads "set 5;draw 0;".
      if (name != nullptr) calls += name + std::to_string(call.kind == CallKind::DrawPrimitiveUP ? 0 : call.args[0]) + ";";
    }
    return calls;
  }
  test::TempFolder folder;
};

// One shader object goes through memory, file and archive in turn, so each load after the first
// also has to dispose of the program before it.
TEST_F(ShaderDX81Test, EachLoaderAssemblesItsTextAndASecondLoadDeletesTheFirst) {
  const std::string file = folder.File("glow.psh");
  test::WriteFileBytes(file, kOtherText);
  const std::string archivePath = folder.File("data.pak");
  // The text sits between 6 bytes before it and 7 after it. A loader that started at the file's
  // beginning or read on to its end would hand the assembler foreign words and fail.
  test::WriteFileBytes(archivePath, std::string("HEADER") + kText + "TRAILER");

  C3DShaderDX81* shader = Shader();
  ASSERT_EQ(shader->MakeFromAddress(Bytes(kText), Size(kText), u"fx\\glow.psh"), RESULT_OK);
  // The handle is kept because the next load replaces it, and the device is then asked whether the
  // old one still exists.
  const uint32_t first = shader->GetHandle();
  ASSERT_NE(first, 0u);
  uint32_t count = 0;
  ASSERT_NE(Device()->PixelShaderTokens(first, &count), nullptr);
  // Only the last path component is kept as the name: "fx\glow.psh" becomes "glow.psh".
  EXPECT_EQ(std::u16string(shader->GetName()), u"glow.psh");

  ASSERT_EQ(shader->LoadFromFile(test::ToUtf16(file).c_str()), RESULT_OK);
  const uint32_t second = shader->GetHandle();
  EXPECT_NE(second, 0u);
  EXPECT_EQ(Device()->PixelShaderTokens(first, &count), nullptr) << "the first was deleted";

  PackerEntry archive;
  archive.file = fopen(archivePath.c_str(), "rb");
  ASSERT_NE(archive.file, nullptr);
  // The loader reads from the file's current position, so the caller must first seek past the 6
  // bytes of "HEADER".
  ASSERT_EQ(fseek(archive.file, 6, SEEK_SET), 0);
  archive.entrySize = static_cast<int32_t>(strlen(kText));
  ASSERT_EQ(shader->LoadFromPacker(&archive), RESULT_OK);
  // The archive's file stays the caller's: the loader reads from it and leaves it open.
  fclose(archive.file);
  EXPECT_NE(shader->GetHandle(), 0u);
  // The order matters as well as the counts: the old program is deleted before the new one is
  // created, so the device never holds two programs for one shader.
  EXPECT_EQ(PixelShaderCalls(), "create " + std::to_string(first) + ";delete " + std::to_string(first) + ";create " +
                                    std::to_string(second) + ";delete " + std::to_string(second) + ";create " +
                                    std::to_string(shader->GetHandle()) + ";");
  EXPECT_EQ(engine->DeleteShader(shader), RESULT_OK);
  // Two programs were deleted by the loads that replaced them, the third by deleting the shader.
  EXPECT_EQ(backend.CountOf(CallKind::DeletePixelShader), 3u);
}

// Each case begins with a program that loaded well. A handle of 0 afterwards therefore shows that
// the failed load dropped the old program, not merely that none was ever there.
TEST_F(ShaderDX81Test, FailedLoadsLeaveTheShaderEmpty) {
  const std::string archivePath = folder.File("short.pak");
  test::WriteFileBytes(archivePath, kText);
  const std::string missing = folder.File("missing.psh");
  const std::string broken = folder.File("broken.psh");
  // The first line is a valid header and the second an instruction the assembler does not take, so
  // the file opens and reads but fails at assembly.
  test::WriteFileBytes(broken, "ps.1.1\ntexkill t0\n");
  struct Case {
    const char* what;
    // A plain function pointer can hold these lambdas only while they capture nothing, which is
    // why the paths come in as parameters.
    TResult (*load)(C3DShaderDX81*, const std::string& archive, const std::string& missing, const std::string& broken);
  };
  const Case cases[] = {
      {"text outside the subset",
       [](C3DShaderDX81* s, const std::string&, const std::string&, const std::string&) {
         // 18 is the exact length of this text, 7 bytes for the first line and 11 for the second,
         // so the failure comes from the unknown word and not from a cut.
         return s->MakeFromAddress(Bytes("ps.1.1\nfoo r0, v0\n"), 18, nullptr);
       }},
      {"no text", [](C3DShaderDX81* s, const std::string&, const std::string&,
                     const std::string&) { return s->MakeFromAddress(nullptr, 10, nullptr); }},
      {"empty text", [](C3DShaderDX81* s, const std::string&, const std::string&,
                        const std::string&) { return s->MakeFromAddress(Bytes(kText), 0, nullptr); }},
      {"a missing file", [](C3DShaderDX81* s, const std::string&, const std::string& m,
                            const std::string&) { return s->LoadFromFile(test::ToUtf16(m).c_str()); }},
      {"a file that does not assemble", [](C3DShaderDX81* s, const std::string&, const std::string&,
                                           const std::string& b) { return s->LoadFromFile(test::ToUtf16(b).c_str()); }},
      {"no path", [](C3DShaderDX81* s, const std::string&, const std::string&,
                     const std::string&) { return s->LoadFromFile(nullptr); }},
      {"an entry past the archive's end",
       [](C3DShaderDX81* s, const std::string& a, const std::string&, const std::string&) {
         PackerEntry entry;
         entry.file = fopen(a.c_str(), "rb");
         // From offset 4 only 25 of the 29 bytes remain, while the entry still claims 29, so the
         // read comes up short.
         fseek(entry.file, 4, SEEK_SET);
         entry.entrySize = static_cast<int32_t>(strlen(kText));
         const TResult result = s->LoadFromPacker(&entry);
         fclose(entry.file);
         return result;
       }},
      {"an archive without a file",
       [](C3DShaderDX81* s, const std::string&, const std::string&, const std::string&) {
         PackerEntry entry;
         // Only the size is set; the case relies on the entry's own default for its file.
         entry.entrySize = 10;
         return s->LoadFromPacker(&entry);
       }},
      {"an entry larger than any shader",
       [](C3DShaderDX81* s, const std::string& a, const std::string&, const std::string&) {
         PackerEntry entry;
         entry.file = fopen(a.c_str(), "rb");
         // The claimed size is far beyond the 29 bytes in the file and must end in a plain
         // failure, with the file still open for this case to close.
         entry.entrySize = INT32_MAX;
         const TResult result = s->LoadFromPacker(&entry);
         fclose(entry.file);
         return result;
       }},
  };
  for (const Case& c : cases) {
    C3DShaderDX81* shader = Shader();
    ASSERT_EQ(shader->MakeFromAddress(Bytes(kText), Size(kText), nullptr), RESULT_OK);
    EXPECT_EQ(c.load(shader, archivePath, missing, broken), RESULT_FAILED) << c.what;
    EXPECT_EQ(shader->GetHandle(), 0u) << c.what;
    EXPECT_EQ(engine->DeleteShader(shader), RESULT_OK);
  }
  // No program is left on the device: whatever the good and the failed loads created was deleted
  // again.
  EXPECT_EQ(backend.CountOf(CallKind::CreatePixelShader), backend.CountOf(CallKind::DeletePixelShader));
}

TEST_F(ShaderDX81Test, ADeviceThatRefusesThePixelShaderLeavesItEmpty) {
  C3DShaderDX81* shader = Shader();
  // The scripted result is used up by the next call of that kind, so the text assembles and only
  // the device's creation fails.
  backend.Script(CallKind::CreatePixelShader, d3d::D3DERR_OUTOFMEMORY);
  EXPECT_EQ(shader->MakeFromAddress(Bytes(kText), Size(kText), nullptr), RESULT_FAILED);
  EXPECT_EQ(shader->GetHandle(), 0u);

  // The capabilities must be chosen before the engine loads. The base SetUp is called by name
  // because this class's own SetUp would load the engine with the default preset first.
  TearDown();
  DX81Fixture::SetUp();
  backend.SetCapsPreset(d3d::CapsPreset::NoPixelShaders);
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  // The earlier pointer came from the engine that was torn down, so a shader is made again from
  // the new one.
  shader = Shader();
  EXPECT_EQ(shader->MakeFromAddress(Bytes(kText), Size(kText), nullptr), RESULT_FAILED);
  EXPECT_EQ(shader->GetHandle(), 0u);
}

TEST_F(ShaderDX81Test, BeginAndEndSwitchThePixelShaderAroundDrawing) {
  // One pre-transformed vertex is x, y, z and rhw, four floats or 16 bytes, which is also the
  // stride passed to the draw.
  const float vertex[4] = {};
  const auto draw = [&]() {
    ASSERT_EQ(Device()->SetVertexShader(d3d::D3DFVF_XYZRHW), d3d::D3D_OK);
    ASSERT_EQ(Device()->DrawPrimitiveUP(d3d::D3DPT_POINTLIST, 1, vertex, sizeof vertex), d3d::D3D_OK);
  };
  C3DShaderDX81* empty = Shader();
  C3DShaderDX81* shader = Shader();
  ASSERT_EQ(shader->MakeFromAddress(Bytes(kText), Size(kText), nullptr), RESULT_OK);
  ASSERT_EQ(engine->BeginScene(), RESULT_OK);
  backend.ClearLog();
  EXPECT_EQ(shader->Begin(nullptr, nullptr, nullptr), RESULT_OK);
  EXPECT_EQ(Device()->State().pixelShader, shader->GetHandle());
  draw();
  EXPECT_EQ(shader->End(), RESULT_OK);
  EXPECT_EQ(Device()->State().pixelShader, 0u);
  // An empty shader's Begin succeeds without a device call, so the draw after it uses the fixed
  // pipeline.
  EXPECT_EQ(empty->Begin(nullptr, nullptr, nullptr), RESULT_OK);
  draw();
  EXPECT_EQ(empty->End(), RESULT_OK);
  const std::string handle = std::to_string(shader->GetHandle());
  // The last "set 0" comes from the empty shader's End, which switches the pixel shader off even
  // though its Begin set nothing.
  EXPECT_EQ(PixelShaderCalls(), "set " + handle + ";draw 0;set 0;draw 0;set 0;");
  EXPECT_EQ(engine->EndScene(), RESULT_OK);
  EXPECT_EQ(backend.FlagCount(), 0u);
}

TEST_F(ShaderDX81Test, CaptureScreenCopiesOnlyWithAPixelShader) {
  // Opaque green cannot be mistaken for the black texture, so one texel tells whether the screen
  // was copied.
  Data().clearColor = 0xFF00FF00;
  const uint8_t pixels[4 * 4 * 3] = {};
  auto* texture = static_cast<C3DTextureDX81*>(engine->CreateTexture(0, 0));
  ASSERT_EQ(texture->MakeFromRaw(4, 4, 24, pixels, nullptr), RESULT_OK);
  ASSERT_EQ(engine->Clear(), RESULT_OK);
  C3DShaderDX81* shader = Shader();
  // Capturing with an empty shader still reports success; the call count and the unchanged black
  // texel show that nothing was done.
  EXPECT_EQ(shader->CaptureScreen(texture, 0), RESULT_OK);
  EXPECT_EQ(backend.CountOf(CallKind::LoadSurfaceFromSurface), 0u) << "an empty shader copies nothing";
  EXPECT_EQ(texture->GetPixel(0.0f, 0.0f), 0xFF000000u);
  ASSERT_EQ(shader->MakeFromAddress(Bytes(kText), Size(kText), nullptr), RESULT_OK);
  EXPECT_EQ(shader->CaptureScreen(texture, 0), RESULT_OK);
  EXPECT_EQ(texture->GetPixel(0.0f, 0.0f), 0xFF00FF00u);
}

TEST_F(ShaderDX81Test, FactoryReportsAllocationFailure) {
  MemoryFailNthAllocation(1);
  EXPECT_EQ(engine->CreateShader(0, 0), nullptr);
  // Zero turns the planned failure off again, so that later allocations, such as those in
  // tear-down, are not affected.
  MemoryFailNthAllocation(0);
  EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
}

}  // namespace
