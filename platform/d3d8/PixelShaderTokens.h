#pragma once
// The layer's own token form of an assembled ps.1.0 to ps.1.3 pixel shader, made by
// D3DXAssembleShader, checked by CreatePixelShader and read by back ends.
//
//   version token      kPixelShaderTag | major << 8 | minor
//   instructions       an instruction token, then its operand tokens
//   end token          kPixelShaderEnd
//
// Instruction token: bits 0-7 the opcode, bits 8-11 the operand tokens that follow, bits 12-13
// the result shift (PixelShaderShift), bit 14 saturate, bit 15 co-issued with the previous
// instruction (it writes the channels the other leaves). Other bits are 0.
//
// Operands: the destination register, then the sources. def's destination is followed by four
// float bit patterns instead. Register token: bits 0-1 the register file, bits 4-7 the index;
// a destination has its write mask in bits 8-11 (1 red, 2 green, 4 blue, 8 alpha); a source its
// replicated channel in bits 8-9 (PixelShaderReplicate) and its modifier in bits 12-14
// (PixelShaderModifier). Other bits are 0.
#include <cstdint>

namespace platform::d3d8 {

constexpr uint32_t kPixelShaderTag = 0x50530000;
constexpr uint32_t kPixelShaderEnd = 0x0000FFFF;
// No valid shader is longer: 8 constants, 4 texture reads and 8 co-issued pairs.
constexpr uint32_t kMaxPixelShaderTokens = 160;

enum PixelShaderOpcode : uint32_t {
  PSOP_DEF = 1,  // c = the four values
  PSOP_TEX,      // t = the texture of stage t sampled at coordinate set t
  PSOP_MOV,      // d = a
  PSOP_ADD,      // d = a + b
  PSOP_SUB,      // d = a - b
  PSOP_MUL,      // d = a * b
  PSOP_MAD,      // d = a * b + c
  PSOP_LRP,      // d = a * b + (1 - a) * c
  PSOP_DP3,      // d = a.rgb . b.rgb, in every channel
  PSOP_DP4,      // d = a . b, in every channel
  PSOP_CND,      // d = a > 0.5 ? b : c, a being r0.a
};
constexpr uint32_t kPixelShaderOpcodeCount = PSOP_CND + 1;

enum PixelShaderFile : uint32_t {
  PSREG_TEMP = 0,      // r0 (the result) and r1
  PSREG_TEXTURE = 1,   // t0 to t3
  PSREG_COLOR = 2,     // v0 (diffuse) and v1 (specular)
  PSREG_CONSTANT = 3,  // c0 to c7
};

enum PixelShaderShift : uint32_t {
  PSSHIFT_NONE = 0,
  PSSHIFT_X2,
  PSSHIFT_X4,
  PSSHIFT_D2,
};

enum PixelShaderReplicate : uint32_t {
  PSREPLICATE_NONE = 0,
  PSREPLICATE_ALPHA,
  PSREPLICATE_BLUE,
};

// Applied to the register's value in this order: bias (x - 0.5) or signed scale (2x - 1), then
// negation; invert is 1 - x alone.
enum PixelShaderModifier : uint32_t {
  PSMOD_NONE = 0,
  PSMOD_NEGATE,
  PSMOD_BIAS,
  PSMOD_BIAS_NEGATE,
  PSMOD_SIGNED,
  PSMOD_SIGNED_NEGATE,
  PSMOD_INVERT,
};

constexpr uint32_t kWriteRed = 0x1;
constexpr uint32_t kWriteGreen = 0x2;
constexpr uint32_t kWriteBlue = 0x4;
constexpr uint32_t kWriteAlpha = 0x8;
constexpr uint32_t kWriteColor = kWriteRed | kWriteGreen | kWriteBlue;
constexpr uint32_t kWriteAll = kWriteColor | kWriteAlpha;

constexpr uint32_t PixelShaderVersionToken(uint32_t major, uint32_t minor) { return kPixelShaderTag | major << 8 | minor; }

constexpr uint32_t InstructionToken(PixelShaderOpcode opcode, uint32_t operands, PixelShaderShift shift,
                                    bool saturate, bool coissued) {
  return opcode | operands << 8 | shift << 12 | (saturate ? 1u << 14 : 0) | (coissued ? 1u << 15 : 0);
}
constexpr PixelShaderOpcode InstructionOpcode(uint32_t token) { return static_cast<PixelShaderOpcode>(token & 0xFF); }
constexpr uint32_t InstructionOperands(uint32_t token) { return (token >> 8) & 0xF; }
constexpr PixelShaderShift InstructionShift(uint32_t token) { return static_cast<PixelShaderShift>((token >> 12) & 3); }
constexpr bool InstructionSaturates(uint32_t token) { return (token & (1u << 14)) != 0; }
constexpr bool InstructionCoissued(uint32_t token) { return (token & (1u << 15)) != 0; }

constexpr uint32_t DestinationToken(PixelShaderFile file, uint32_t index, uint32_t writeMask) {
  return file | index << 4 | writeMask << 8;
}
constexpr uint32_t SourceToken(PixelShaderFile file, uint32_t index, PixelShaderReplicate replicate,
                               PixelShaderModifier modifier) {
  return file | index << 4 | replicate << 8 | modifier << 12;
}
constexpr PixelShaderFile RegisterFile(uint32_t token) { return static_cast<PixelShaderFile>(token & 3); }
constexpr uint32_t RegisterIndex(uint32_t token) { return (token >> 4) & 0xF; }
constexpr uint32_t RegisterWriteMask(uint32_t token) { return (token >> 8) & 0xF; }
constexpr PixelShaderReplicate RegisterReplicate(uint32_t token) {
  return static_cast<PixelShaderReplicate>((token >> 8) & 3);
}
constexpr PixelShaderModifier RegisterModifier(uint32_t token) {
  return static_cast<PixelShaderModifier>((token >> 12) & 7);
}

// Registers in each file.
uint32_t PixelShaderRegisterCount(PixelShaderFile file);

// Walks a token stream, reading at most kMaxPixelShaderTokens tokens. True when it is well formed:
// a known version, known opcodes with their operand counts, registers in range and of the right
// file, no unknown bits, a co-issue flag only on an arithmetic instruction that follows one, and
// the end token. Writes the token count (end token included) and the version token.
bool ValidatePixelShaderTokens(const uint32_t* tokens, uint32_t* count, uint32_t* version);

}  // namespace platform::d3d8
