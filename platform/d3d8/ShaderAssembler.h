#pragma once
// Assembles ps.1.0 to ps.1.3 pixel shader text into the layer's tokens (PixelShaderTokens.h).
//
//   ps.1.N  (or ps_1_N)                      first, N from 0 to 3
//   def cN, x, y, z, w                       before any other instruction, each constant once
//   tex tN                                   before the arithmetic, each texture register once
//   [+]op[_x2|_x4|_d2][_sat] dst, src...     mov add sub mul mad lrp dp3 dp4 cnd, at most 8
//                                            (a co-issued "+" pair counts once)
//
// Destinations r0, r1, t0-t3 with an optional mask .rgba, .rgb, .a (or .xyzw, .xyz, .w). Sources
// r0, r1, t0-t3, v0, v1, c0-c7 with an optional "-" (negate) or "1-" (invert) in front, an optional
// _bias or _bx2 and an optional .a, .b (or .w, .z) replicate after. A register r or t is read only
// after it was written (t by its tex); r0 must be written; cnd's condition is r0.a; dp4 needs
// ps.1.2. A co-issued pair writes .rgb in one instruction and .a in the other. Constants that no
// def sets read as 0.
#include <cstddef>
#include <cstdint>

#include "platform/d3d8/PixelShaderTokens.h"
#include "platform/d3d8/ShaderLexer.h"

namespace platform::d3d8 {

class ShaderAssembler {
 public:
  ShaderAssembler(const char* text, size_t size) : lexer_(text, size) {}

  // False for any text outside the subset above.
  bool Run();
  const uint32_t* Tokens() const { return tokens_; }
  uint32_t TokenCount() const { return count_; }

 private:
  struct Register {
    PixelShaderFile file;
    uint32_t index;
  };

  bool ParseVersion();
  bool ParseDef();
  bool ParseTex();
  bool ParseArithmetic(const char* name, bool coissued);
  bool ParseDestination(uint32_t* token, Register* reg);
  bool ParseSource(uint32_t* token);
  bool ParseValue(uint32_t* bits);
  bool ExpectComma() { return lexer_.Next() == ShaderLexer::Kind::Comma; }
  bool Emit(uint32_t token);
  bool WasWritten(Register reg) const;
  void MarkWritten(Register reg);

  ShaderLexer lexer_;
  uint32_t tokens_[kMaxPixelShaderTokens] = {};
  uint32_t count_ = 0;
  uint32_t minor_ = 0;
  bool texturesStarted_ = false;
  bool arithmeticStarted_ = false;
  uint32_t arithmeticSlots_ = 0;
  uint32_t textureReads_ = 0;
  uint32_t defined_ = 0;     // bit per constant register
  uint32_t written_ = 0;     // bit per register: r0, r1 in bits 0-1, t0-t3 in bits 4-7
  bool pairable_ = false;    // the previous instruction is arithmetic and not co-issued
  uint32_t previousMask_ = 0;
};

}  // namespace platform::d3d8
