/*
 * Checks a pixel shader token stream in one forward pass, before anything relies on its layout.
 * ValidatePixelShaderTokens accepts the version token, then takes each instruction token, settles
 * its opcode and operand count, and only then reads the operands through the destination and
 * source checks. The one state carried between instructions is whether the next may be co-issued.
 * The outputs are written only on success, when the end token is reached.
 */
#include "platform/d3d8/PixelShaderTokens.h"

namespace platform::d3d8 {
namespace {

constexpr uint32_t kInstructionBits = 0xFFFF;
constexpr uint32_t kDestinationBits = 0x0FF3;
constexpr uint32_t kSourceBits = 0x73F3;

// The default covers the two-source operations: a destination and two sources make 3.
uint32_t OperandCount(PixelShaderOpcode opcode) {
  switch (opcode) {
    case PSOP_DEF: return 5;
    case PSOP_TEX: return 1;
    case PSOP_MOV: return 2;
    case PSOP_MAD:
    case PSOP_LRP:
    case PSOP_CND: return 4;
    default: return 3;
  }
}

bool InFile(uint32_t token) { return RegisterIndex(token) < PixelShaderRegisterCount(RegisterFile(token)); }

// Constants are written only by def and colour registers by nothing; def and tex must also write
// all four channels.
bool IsValidDestination(uint32_t token, PixelShaderOpcode opcode) {
  if ((token & ~kDestinationBits) != 0 || !InFile(token) || RegisterWriteMask(token) == 0) return false;
  const PixelShaderFile file = RegisterFile(token);
  if (opcode == PSOP_DEF) return file == PSREG_CONSTANT && RegisterWriteMask(token) == kWriteAll;
  if (opcode == PSOP_TEX) return file == PSREG_TEXTURE && RegisterWriteMask(token) == kWriteAll;
  return file == PSREG_TEMP || file == PSREG_TEXTURE;
}

bool IsValidSource(uint32_t token) {
  return (token & ~kSourceBits) == 0 && InFile(token) && RegisterReplicate(token) <= PSREPLICATE_BLUE &&
         RegisterModifier(token) <= PSMOD_INVERT;
}

// An exponent of all ones is an infinity or a NaN.
bool IsFiniteFloat(uint32_t bits) { return ((bits >> 23) & 0xFF) != 0xFF; }

}  // namespace

uint32_t PixelShaderRegisterCount(PixelShaderFile file) {
  switch (file) {
    case PSREG_TEMP:
    case PSREG_COLOR: return 2;
    case PSREG_TEXTURE: return 4;
    case PSREG_CONSTANT: return 8;
  }
  return 0;
}

bool ValidatePixelShaderTokens(const uint32_t* tokens, uint32_t* count, uint32_t* version) {
  if (tokens == nullptr) return false;
  const uint32_t versionToken = tokens[0];
  if ((versionToken & 0xFFFF0000) != kPixelShaderTag || ((versionToken >> 8) & 0xFF) != 1 ||
      (versionToken & 0xFF) > 3) {
    return false;
  }
  bool pairable = false;  // the previous instruction is arithmetic and not itself co-issued
  uint32_t at = 1;
  while (at < kMaxPixelShaderTokens) {
    const uint32_t token = tokens[at++];
    if (token == kPixelShaderEnd) {
      if (count != nullptr) *count = at;
      if (version != nullptr) *version = versionToken;
      return true;
    }
    const PixelShaderOpcode opcode = InstructionOpcode(token);
    if ((token & ~kInstructionBits) != 0 || opcode == 0 || opcode >= kPixelShaderOpcodeCount) return false;
    const uint32_t operands = InstructionOperands(token);
    // Keeps the operand reads below within the limit: at 158, a mad with 4 operands would end at
    // 162, past 160, and is refused.
    if (operands != OperandCount(opcode) || at + operands > kMaxPixelShaderTokens) return false;
    // Relies on the enum order: def and tex come before PSOP_MOV.
    const bool arithmetic = opcode >= PSOP_MOV;
    const bool modified = InstructionShift(token) != PSSHIFT_NONE || InstructionSaturates(token);
    if (!arithmetic && (modified || InstructionCoissued(token))) return false;
    if (InstructionCoissued(token) && !pairable) return false;
    if (!IsValidDestination(tokens[at], opcode)) return false;
    for (uint32_t i = 1; i < operands; ++i) {
      const uint32_t operand = tokens[at + i];
      if (opcode == PSOP_DEF ? !IsFiniteFloat(operand) : !IsValidSource(operand)) return false;
    }
    at += operands;
    // A co-issued instruction cannot be followed by another, so groups stop at two.
    pairable = arithmetic && !InstructionCoissued(token);
  }
  return false;
}

}  // namespace platform::d3d8
