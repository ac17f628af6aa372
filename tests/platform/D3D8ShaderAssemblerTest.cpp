/*
 * Checks the pixel shader assembler from text to tokens, and then the device that takes those
 * tokens. The text cases go through `Assemble`, which also puts each successful result through the
 * token validator, so assembler and validator must agree. The assembler tests need no device; the
 * `PixelShaderTest` cases create one and hand it assembled tokens, some altered by hand. Text that
 * does not assemble gives D3DXERR_INVALIDSHADER, while unusable arguments give D3DERR_INVALIDCALL.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "D3D8TestDevice.h"
#include "platform/d3d8/PixelShaderTokens.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

using namespace platform::d3d8;

// Assembles `text` and checks what holds for any input: no error buffer comes back, and a failure
// leaves no code. On success the tokens are copied to `tokens` if it is given; on failure `tokens`
// is left untouched.
HRESULT Assemble(const std::string& text, std::vector<uint32_t>* tokens = nullptr) {
  ID3DXBuffer* code = nullptr;
  // Starts as a non-null value that is never dereferenced, so the check for null below proves that
  // the assembler wrote to it.
  ID3DXBuffer* errors = reinterpret_cast<ID3DXBuffer*>(1);
  const HRESULT result =
      D3DXAssembleShader(text.data(), static_cast<uint32_t>(text.size()), 0, nullptr, &code, &errors);
  EXPECT_EQ(nullptr, errors);
  if (result < 0) {
    EXPECT_EQ(nullptr, code);
    return result;
  }
  const uint32_t* words = static_cast<const uint32_t*>(code->GetBufferPointer());
  uint32_t count = 0;
  EXPECT_TRUE(ValidatePixelShaderTokens(words, &count, nullptr)) << text;
  // The validator's count is in 32-bit words and the buffer size in bytes. Equal sizes mean that
  // nothing follows the end token.
  EXPECT_EQ(count * sizeof(uint32_t), code->GetBufferSize());
  // The copy has to come before the Release, which frees the words.
  if (tokens != nullptr) tokens->assign(words, words + count);
  EXPECT_EQ(0u, code->Release());
  return result;
}

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

TEST(ShaderAssembler, AcceptsThePs1Subset) {
  // The cases cover both spellings of the version, both comment styles, upper case and
  // instructions that share a line. The string built with a length of 40 keeps its zero byte, so
  // the assembler itself must stop there. The last two mark the limit: eight instructions pass,
  // and so do eight pairs joined by `+`, because a pair counts once.
  const std::string accepted[] = {
      "ps.1.1\ntex t0\nmov r0, t0\n",
      "ps_1_3 ; version\r\n def c0, 1.0, 0.5, -0.25, 1e-1 // four values\n tex t0\n tex t1\n mul_x2_sat r0, t0, c0\n",
      "ps.1.2\ntex t0\ndp4 r0, t0, c1\n",
      "ps.1.1\ntex t0\ntex t1\nlrp r0, c0, t0, t1",
      "ps.1.1\ntex t0\nmov r0.rgb, t0\n+mov r0.a, v0.a\n",
      "ps.1.1\ntex t0\nmov r1, t0\nadd_d2 r0, r1_bx2, -t0_bias\ncnd r0, r0.a, t0, 1-v0",
      "ps.1.1\nsub_x4 r0, v0, v1.b\nmad r0, r0, c7, v1\ndp3_sat r0.xyz, v0_bx2, -v1_bx2\nmov r0.w, 1 - c2.w",
      "PS.1.0 TEX T0 MOV R0, T0",
      std::string("ps.1.1\nmov r0, v0\0 anything after the end", 40),
      "ps.1.1\n" + Repeat("add r0, v0, v1\n", 8),
      "ps.1.1\n" + Repeat("mov r0.rgb, v0\n+mov r0.a, v1\n", 8),
  };
  for (const std::string& text : accepted) EXPECT_EQ(D3D_OK, Assemble(text)) << text;
}

TEST(ShaderAssembler, RefusesEverythingElse) {
  // Many entries are one step away from an accepted text. `mov_sat_x2` has the suffixes of
  // `mul_x2_sat` in the other order, `cnd` lacks the `.a` on its condition, `1e99` does not fit a
  // float, and nine additions are one more than the limit. Keep the rest of an entry valid, or it
  // may be refused for another reason than the one meant.
  const std::string refused[] = {
      "",
      "; nothing but a comment",
      "ps.1.4\nmov r0, v0",
      "vs.1.1\nmov r0, v0",
      "ps.1.1\nmov r0, v0\nps.1.1",
      "ps.1.1\ntexld r0, t0",
      "ps.1.1\nmov r0, t0",        // t0 was never sampled
      "ps.1.1\nmov r0, r1",        // r1 was never written
      "ps.1.1\nmov r1, v0",        // no result in r0
      "ps.1.1\nmov v0, r0",
      "ps.1.1\nmov r0, v2",
      "ps.1.1\nmov r0, c8",
      "ps.1.1\nmov r0, r",
      "ps.1.1\nmov r0 v0",
      "ps.1.1\nadd r0, v0",
      "ps.1.1\nmov r0, v0, v1",
      "ps.1.1\nmov r0, v0\ndef c0, 0, 0, 0, 0",
      "ps.1.1\ndef c0, 0, 0, 0\nmov r0, v0",
      "ps.1.1\ndef c0, 1e99, 0, 0, 0\nmov r0, v0",
      "ps.1.1\ndef c0, 0, 0, 0, 0\ndef c0, 0, 0, 0, 0\nmov r0, v0",
      "ps.1.1\ndef r0, 0, 0, 0, 0\nmov r0, v0",
      "ps.1.1\nmov r0, v0\ntex t0",
      "ps.1.1\ntex t0\ntex t0\nmov r0, t0",
      "ps.1.1\ntex t0.rgb\nmov r0, t0",
      "ps.1.1\ndp4 r0, v0, v1",  // ps.1.2 and later
      "ps.1.1\nmov r0, v0\ncnd r0, r0, v0, v1",
      "ps.1.1\n+mov r0, v0",
      "ps.1.1\nmov r0.rgb, v0\n+mov r0.rgb, v1",
      "ps.1.1\nmov r0.rgb, v0\n+mov r0.a, v1\n+mov r0.a, v1",
      "ps.1.1\n+tex t0\nmov r0, t0",
      "ps.1.1\nmov r0.xy, v0",
      "ps.1.1\nmov_x3 r0, v0",
      "ps.1.1\nmov_sat_x2 r0, v0",
      "ps.1.1\nmov r0, -1-v0",
      "ps.1.1\nmov r0, 2-v0",
      "ps.1.1\nmov r0, 1-v0_bias",
      "ps.1.1\nmov r0, v0_bias_bx2",
      "ps.1.1\nmov r0, v0.a.b",
      "ps.1.1\nmov r0, v0 # x",
      "ps.1.1\nmov r0, v0_" + std::string(40, 'x'),
      "ps.1.1\n" + Repeat("add r0, v0, v1\n", 9),
  };
  for (const std::string& text : refused) EXPECT_EQ(D3DXERR_INVALIDSHADER, Assemble(text)) << text;

  // The size bounds the text: a cut instruction does not assemble.
  const std::string whole = "ps.1.1\nmov r0, v0";
  ID3DXBuffer* code = nullptr;
  // Twelve characters end after `mov r`, so the register has no number. Reading past the size
  // would find the whole, valid shader.
  EXPECT_EQ(D3DXERR_INVALIDSHADER, D3DXAssembleShader(whole.data(), 12, 0, nullptr, &code, nullptr));
  // The text is complete at 17 characters, so the flags value of 1 is what gets refused here, and
  // the null code pointer in the next call.
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXAssembleShader(whole.data(), 17, 1, nullptr, &code, nullptr));
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXAssembleShader(whole.data(), 17, 0, nullptr, nullptr, nullptr));
}

// Compares the whole token stream, so order, parameter counts and modifiers are all fixed. `def`
// counts 5 parameters, its destination and four values. `_x2` ends up in the instruction token,
// `1-` in the source token, and `+mov_sat` sets both flags of its instruction.
TEST(ShaderAssembler, WritesTheLayersTokens) {
  std::vector<uint32_t> tokens;
  ASSERT_EQ(D3D_OK, Assemble("ps.1.1\ndef c0, 0.5, 0, 0, -1\ntex t0\nmul_x2 r0.rgb, t0, 1-c0\n"
                             "+mov_sat r0.a, -v0_bias.a",
                             &tokens));
  // The values of `def` are stored as the bits of a float, not as converted integers.
  const uint32_t half = __builtin_bit_cast(uint32_t, 0.5f);
  const uint32_t minusOne = __builtin_bit_cast(uint32_t, -1.0f);
  EXPECT_THAT(tokens,
              ::testing::ElementsAre(
                  PixelShaderVersionToken(1, 1),
                  InstructionToken(PSOP_DEF, 5, PSSHIFT_NONE, false, false),
                  DestinationToken(PSREG_CONSTANT, 0, kWriteAll), half, 0u, 0u, minusOne,
                  InstructionToken(PSOP_TEX, 1, PSSHIFT_NONE, false, false),
                  DestinationToken(PSREG_TEXTURE, 0, kWriteAll),
                  InstructionToken(PSOP_MUL, 3, PSSHIFT_X2, false, false),
                  DestinationToken(PSREG_TEMP, 0, kWriteColor),
                  SourceToken(PSREG_TEXTURE, 0, PSREPLICATE_NONE, PSMOD_NONE),
                  SourceToken(PSREG_CONSTANT, 0, PSREPLICATE_NONE, PSMOD_INVERT),
                  InstructionToken(PSOP_MOV, 2, PSSHIFT_NONE, true, true), DestinationToken(PSREG_TEMP, 0, kWriteAlpha),
                  SourceToken(PSREG_COLOR, 0, PSREPLICATE_ALPHA, PSMOD_BIAS_NEGATE), kPixelShaderEnd));
}

TEST(ShaderAssembler, ReadsFilesUpToTheLimit) {
  test::TempFolder folder;
  test::WriteFileBytes(folder.File("glow.psh"), "ps.1.1\ntex t0\nmov r0, t0\n");
  // A valid shader padded with blanks: only its size can make it fail.
  test::WriteFileBytes(folder.File("long.psh"), "ps.1.1\nmov r0, v0\n" + std::string(kMaxShaderFileSize, ' '));
  ID3DXBuffer* code = nullptr;
  ASSERT_EQ(D3D_OK, D3DXAssembleShaderFromFileW(test::ToUtf16(folder.File("glow.psh")).c_str(), 0, nullptr, &code,
                                                nullptr));
  EXPECT_EQ(0u, code->Release());
  EXPECT_EQ(D3DXERR_INVALIDSHADER, D3DXAssembleShaderFromFileW(test::ToUtf16(folder.File("long.psh")).c_str(), 0,
                                                               nullptr, &code, nullptr));
  EXPECT_EQ(D3DXERR_INVALIDSHADER, D3DXAssembleShaderFromFileW(test::ToUtf16(folder.File("none.psh")).c_str(), 0,
                                                               nullptr, &code, nullptr));
  // `code` still held the released buffer's address after the first file, so null here shows that
  // a failing call clears it.
  EXPECT_EQ(nullptr, code);
}

// Leaves CreateDevice to the tests, because one of them has to choose the device's capabilities
// first.
class PixelShaderTest : public test::D3D8Test {
 protected:
  std::vector<uint32_t> Shader(const std::string& text) {
    std::vector<uint32_t> tokens;
    EXPECT_EQ(D3D_OK, Assemble(text, &tokens));
    return tokens;
  }
};

TEST_F(PixelShaderTest, DeviceTakesCheckedTokensWithinItsVersion) {
  CreateDevice();
  std::vector<uint32_t> tokens = Shader("ps.1.2\ntex t0\ndp4 r0, t0, v0\n");
  uint32_t shader = 0;
  ASSERT_EQ(D3D_OK, device->CreatePixelShader(tokens.data(), &shader));
  uint32_t count = 0;
  ASSERT_NE(nullptr, device->PixelShaderTokens(shader, &count));
  // The device must return the same tokens it was given, end token included, since `count` sets
  // the length compared.
  EXPECT_EQ(tokens, std::vector<uint32_t>(device->PixelShaderTokens(shader, nullptr),
                                          device->PixelShaderTokens(shader, nullptr) + count));
  ASSERT_EQ(D3D_OK, device->SetPixelShader(shader));
  // The shader is still bound at this point, which is the case the next check is about.
  ASSERT_EQ(D3D_OK, device->DeletePixelShader(shader));
  EXPECT_EQ(0u, device->State().pixelShader);  // deleting unbinds it
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetPixelShader(shader));

  // Token 0 is the version, 1 the `tex` instruction and 2 its destination. The device must check
  // the tokens itself, as this stream no longer matches what the assembler wrote.
  tokens[2] = DestinationToken(PSREG_COLOR, 0, kWriteAll);  // tex into a colour register
  EXPECT_EQ(D3DERR_INVALIDCALL, device->CreatePixelShader(tokens.data(), &shader));
  // Well-formed instructions up to the limit, but no end token within it.
  std::vector<uint32_t> unended = {PixelShaderVersionToken(1, 1)};
  while (unended.size() + 3 <= kMaxPixelShaderTokens) {
    unended.insert(unended.end(), {InstructionToken(PSOP_MOV, 2, PSSHIFT_NONE, false, false),
                                   DestinationToken(PSREG_TEMP, 0, kWriteAll),
                                   SourceToken(PSREG_COLOR, 0, PSREPLICATE_NONE, PSMOD_NONE)});
  }
  // The version takes one token and each `mov` three, so the limit is met exactly only if it is
  // one more than a multiple of three. If the constant changes, the filler may have to change too.
  // A validator that reads past the limit would leave the vector.
  ASSERT_EQ(kMaxPixelShaderTokens, unended.size());
  EXPECT_EQ(D3DERR_INVALIDCALL, device->CreatePixelShader(unended.data(), &shader));
}

TEST_F(PixelShaderTest, DeviceWithoutPixelShadersRefusesThem) {
  // Has to come before CreateDevice, so that the device is created with these capabilities.
  backend.SetCapsPreset(CapsPreset::NoPixelShaders);
  CreateDevice();
  const std::vector<uint32_t> tokens = Shader("ps.1.1\nmov r0, v0\n");
  uint32_t shader = 0;
  EXPECT_EQ(D3DERR_NOTAVAILABLE, device->CreatePixelShader(tokens.data(), &shader));
  EXPECT_EQ(0u, shader);
  EXPECT_EQ(0u, backend.FlagCount());  // the device's limit, not the caller's fault
}

}  // namespace
