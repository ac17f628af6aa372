/*
 * Assembles ps.1.x source text into the token form in a single pass over the lexer's words. Run
 * reads the version, then hands each instruction to ParseDef, ParseTex or ParseArithmetic, which
 * check it and append its tokens through Emit. Shared members enforce the order def, tex,
 * arithmetic, count the slots, and remember which registers were written and whether the next
 * instruction may pair with the last. The first error ends the run and leaves the tokens emitted
 * so far, so the output counts only when Run returns true.
 */
#include "platform/d3d8/ShaderAssembler.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace platform::d3d8 {
namespace {

using Kind = ShaderLexer::Kind;

constexpr uint32_t kMaxArithmeticSlots = 8;
constexpr uint32_t kMaxTextureReads = 4;

struct Operation {
  const char* name;
  PixelShaderOpcode opcode;
  uint32_t sources;
};

// Each name is three letters long; ParseArithmetic relies on that to find where the suffixes
// start.
constexpr Operation kOperations[] = {
    {"mov", PSOP_MOV, 1}, {"add", PSOP_ADD, 2}, {"sub", PSOP_SUB, 2}, {"mul", PSOP_MUL, 2}, {"mad", PSOP_MAD, 3},
    {"lrp", PSOP_LRP, 3}, {"dp3", PSOP_DP3, 2}, {"dp4", PSOP_DP4, 2}, {"cnd", PSOP_CND, 3},
};

// Takes `suffix` off the front of *rest when it is there.
bool Consume(const char** rest, const char* suffix) {
  const size_t length = strlen(suffix);
  if (strncmp(*rest, suffix, length) != 0) return false;
  *rest += length;
  return true;
}

// "r0", "t3", "v1", "c7": one letter and one digit, in range for its file.
bool ReadRegister(const char** rest, PixelShaderFile* file, uint32_t* index) {
  const char letter = (*rest)[0];
  const char digit = (*rest)[1];
  switch (letter) {
    case 'r': *file = PSREG_TEMP; break;
    case 't': *file = PSREG_TEXTURE; break;
    case 'v': *file = PSREG_COLOR; break;
    case 'c': *file = PSREG_CONSTANT; break;
    default: return false;
  }
  if (digit < '0' || digit > '9') return false;
  *index = static_cast<uint32_t>(digit - '0');
  *rest += 2;
  // The digit alone can be too high: "r2" is read but refused, as there are only r0 and r1.
  return *index < PixelShaderRegisterCount(*file);
}

// r0 and r1 take bits 0 and 1, t0 to t3 bits 4 to 7. Colours and constants get 0, which WasWritten
// treats as readable at once, even for a constant without a def.
uint32_t WrittenBit(PixelShaderFile file, uint32_t index) {
  return file == PSREG_TEMP ? 1u << index : (file == PSREG_TEXTURE ? 1u << (4 + index) : 0);
}

}  // namespace

// The limit leaves room to spare: version 1, eight defs 48, four tex 8, sixteen three-source
// operations 80 and the end 1 make 138 tokens.
bool ShaderAssembler::Emit(uint32_t token) {
  if (count_ == kMaxPixelShaderTokens) return false;
  tokens_[count_++] = token;
  return true;
}

bool ShaderAssembler::WasWritten(Register reg) const {
  const uint32_t bit = WrittenBit(reg.file, reg.index);
  return bit == 0 || (written_ & bit) != 0;
}

// Tracks whole registers: writing only r0.a makes r0 count as written.
void ShaderAssembler::MarkWritten(Register reg) { written_ |= WrittenBit(reg.file, reg.index); }

bool ShaderAssembler::ParseVersion() {
  if (lexer_.Next() != Kind::Word) return false;
  const char* word = lexer_.Text();
  const bool dotted = strncmp(word, "ps.1.", 5) == 0;
  const bool underscored = strncmp(word, "ps_1_", 5) == 0;
  if ((!dotted && !underscored) || word[5] < '0' || word[5] > '3' || word[6] != 0) return false;
  minor_ = static_cast<uint32_t>(word[5] - '0');
  return Emit(PixelShaderVersionToken(1, minor_));
}

// The sign is a separate lexer token, so it is applied after the conversion: minus and 0.5 give
// 0xBF000000.
bool ShaderAssembler::ParseValue(uint32_t* bits) {
  Kind kind = lexer_.Next();
  bool negative = false;
  if (kind == Kind::Minus || kind == Kind::Plus) {
    negative = kind == Kind::Minus;
    kind = lexer_.Next();
  }
  if (kind != Kind::Number) return false;
  const char* text = lexer_.Text();
  const char* end = text + strlen(text);
  float value = 0.0f;
  const std::from_chars_result parsed = std::from_chars(text, end, value);
  // The number must use up the whole token, so trailing characters are an error, as is a value
  // outside float range.
  if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(value)) return false;
  if (negative) value = -value;
  memcpy(bits, &value, sizeof value);
  return true;
}

bool ShaderAssembler::ParseDef() {
  if (texturesStarted_ || arithmeticStarted_ || lexer_.Next() != Kind::Word) return false;
  const char* rest = lexer_.Text();
  Register reg;
  if (!ReadRegister(&rest, &reg.file, &reg.index) || *rest != 0 || reg.file != PSREG_CONSTANT) return false;
  // Each constant can be defined once, which also bounds the defs at eight.
  if ((defined_ & (1u << reg.index)) != 0) return false;
  defined_ |= 1u << reg.index;
  uint32_t operands[5] = {DestinationToken(PSREG_CONSTANT, reg.index, kWriteAll)};
  for (uint32_t i = 1; i < 5; ++i) {
    if (!ExpectComma() || !ParseValue(&operands[i])) return false;
  }
  if (!Emit(InstructionToken(PSOP_DEF, 5, PSSHIFT_NONE, false, false))) return false;
  for (uint32_t operand : operands) {
    if (!Emit(operand)) return false;
  }
  pairable_ = false;
  return true;
}

bool ShaderAssembler::ParseTex() {
  if (arithmeticStarted_ || textureReads_ == kMaxTextureReads || lexer_.Next() != Kind::Word) return false;
  const char* rest = lexer_.Text();
  Register reg;
  // A texture register can be loaded only once.
  if (!ReadRegister(&rest, &reg.file, &reg.index) || *rest != 0 || reg.file != PSREG_TEXTURE || WasWritten(reg)) {
    return false;
  }
  texturesStarted_ = true;
  ++textureReads_;
  MarkWritten(reg);
  pairable_ = false;
  return Emit(InstructionToken(PSOP_TEX, 1, PSSHIFT_NONE, false, false)) &&
         Emit(DestinationToken(PSREG_TEXTURE, reg.index, kWriteAll));
}

bool ShaderAssembler::ParseDestination(uint32_t* token, Register* reg) {
  if (lexer_.Next() != Kind::Word) return false;
  const char* rest = lexer_.Text();
  if (!ReadRegister(&rest, &reg->file, &reg->index)) return false;
  if (reg->file != PSREG_TEMP && reg->file != PSREG_TEXTURE) return false;
  uint32_t mask = kWriteAll;
  if (*rest != 0) {
    // Longer masks are tried first: ".rgb" would also match the start of ".rgba" and leave an "a"
    // behind.
    if (Consume(&rest, ".rgba") || Consume(&rest, ".xyzw")) {
      mask = kWriteAll;
    } else if (Consume(&rest, ".rgb") || Consume(&rest, ".xyz")) {
      mask = kWriteColor;
    } else if (Consume(&rest, ".a") || Consume(&rest, ".w")) {
      mask = kWriteAlpha;
    } else {
      return false;
    }
    if (*rest != 0) return false;
  }
  *token = DestinationToken(reg->file, reg->index, mask);
  return true;
}

bool ShaderAssembler::ParseSource(uint32_t* token) {
  Kind kind = lexer_.Next();
  bool negate = false;
  bool invert = false;
  if (kind == Kind::Minus) {
    negate = true;
    kind = lexer_.Next();
  }
  if (kind == Kind::Number) {
    // A number is accepted only as the "1 -" of an inverted source, and that form cannot be
    // negated as well.
    if (negate || strcmp(lexer_.Text(), "1") != 0 || lexer_.Next() != Kind::Minus) return false;
    invert = true;
    kind = lexer_.Next();
  }
  if (kind != Kind::Word) return false;
  const char* rest = lexer_.Text();
  Register reg;
  if (!ReadRegister(&rest, &reg.file, &reg.index) || !WasWritten(reg)) return false;
  bool bias = false;
  bool signedScale = false;
  PixelShaderReplicate replicate = PSREPLICATE_NONE;
  bool selected = false;
  // Suffixes may come in either order, with at most one modifier and one channel selection:
  // "r0_bias.a" and "r0.a_bias" give the same token.
  while (*rest != 0) {
    if (!bias && !signedScale && Consume(&rest, "_bias")) {
      bias = true;
    } else if (!bias && !signedScale && Consume(&rest, "_bx2")) {
      signedScale = true;
    } else if (!selected && (Consume(&rest, ".rgba") || Consume(&rest, ".xyzw"))) {
      selected = true;
    } else if (!selected && (Consume(&rest, ".a") || Consume(&rest, ".w"))) {
      selected = true;
      replicate = PSREPLICATE_ALPHA;
    } else if (!selected && (Consume(&rest, ".b") || Consume(&rest, ".z"))) {
      selected = true;
      replicate = PSREPLICATE_BLUE;
    } else {
      return false;
    }
  }
  if (invert && (bias || signedScale)) return false;
  PixelShaderModifier modifier = PSMOD_NONE;
  if (invert) {
    modifier = PSMOD_INVERT;
  } else if (bias) {
    modifier = negate ? PSMOD_BIAS_NEGATE : PSMOD_BIAS;
  } else if (signedScale) {
    modifier = negate ? PSMOD_SIGNED_NEGATE : PSMOD_SIGNED;
  } else if (negate) {
    modifier = PSMOD_NEGATE;
  }
  *token = SourceToken(reg.file, reg.index, replicate, modifier);
  return true;
}

bool ShaderAssembler::ParseArithmetic(const char* name, bool coissued) {
  const Operation* operation = nullptr;
  for (const Operation& candidate : kOperations) {
    if (strncmp(name, candidate.name, 3) == 0) operation = &candidate;
  }
  if (operation == nullptr) return false;
  const char* rest = name + 3;
  PixelShaderShift shift = PSSHIFT_NONE;
  // The shift must come before saturation: "mul_x2_sat" is read whole, while "mul_sat_x2" leaves
  // "_x2" and is refused.
  if (Consume(&rest, "_x2")) {
    shift = PSSHIFT_X2;
  } else if (Consume(&rest, "_x4")) {
    shift = PSSHIFT_X4;
  } else if (Consume(&rest, "_d2")) {
    shift = PSSHIFT_D2;
  }
  const bool saturate = Consume(&rest, "_sat");
  if (*rest != 0) return false;
  // dp4 needs at least ps.1.2.
  if (operation->opcode == PSOP_DP4 && minor_ < 2) return false;
  // A co-issued instruction shares its partner's slot, so it needs a partner rather than a free
  // slot.
  if (coissued ? !pairable_ : arithmeticSlots_ == kMaxArithmeticSlots) return false;

  uint32_t operands[4];
  Register destination;
  if (!ParseDestination(&operands[0], &destination)) return false;
  for (uint32_t i = 1; i <= operation->sources; ++i) {
    if (!ExpectComma() || !ParseSource(&operands[i])) return false;
  }
  // Comparing the whole token also rules out a modifier or another channel: the condition must be
  // exactly r0.a.
  if (operation->opcode == PSOP_CND &&
      operands[1] != SourceToken(PSREG_TEMP, 0, PSREPLICATE_ALPHA, PSMOD_NONE)) {
    return false;
  }
  const uint32_t mask = RegisterWriteMask(operands[0]);
  // The pair must split the four channels exactly: colour 7 and alpha 8 do not overlap and join to
  // 15.
  if (coissued && ((mask & previousMask_) != 0 || (mask | previousMask_) != kWriteAll)) return false;

  arithmeticStarted_ = true;
  if (!coissued) ++arithmeticSlots_;
  // Marked only after the sources were parsed, so an instruction cannot count its own result as
  // written: "add r0, r0, t0" fails if r0 was not set before.
  MarkWritten(destination);
  pairable_ = !coissued;
  previousMask_ = mask;
  const uint32_t count = operation->sources + 1;
  if (!Emit(InstructionToken(operation->opcode, count, shift, saturate, coissued))) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!Emit(operands[i])) return false;
  }
  return true;
}

bool ShaderAssembler::Run() {
  if (!ParseVersion()) return false;
  Kind kind = lexer_.Next();
  while (kind != Kind::End) {
    const bool coissued = kind == Kind::Plus;
    if (coissued) kind = lexer_.Next();
    if (kind != Kind::Word) return false;
    char name[ShaderLexer::kMaxTokenLength + 1];
    // Copies the full array size, so Text() must point to at least kMaxTokenLength + 1 readable
    // bytes.
    memcpy(name, lexer_.Text(), sizeof name);
    bool parsed;
    if (strcmp(name, "def") == 0) {
      parsed = !coissued && ParseDef();
    } else if (strcmp(name, "tex") == 0) {
      parsed = !coissued && ParseTex();
    } else {
      parsed = ParseArithmetic(name, coissued);
    }
    if (!parsed) return false;
    kind = lexer_.Next();
  }
  // Bit 0 is r0, the shader's result; a shader that does not write it is refused.
  return (written_ & 1) != 0 && Emit(kPixelShaderEnd);
}

}  // namespace platform::d3d8
