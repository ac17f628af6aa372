/*
 * Turns shader text into one token per Next call: the first character after blanks and comments
 * picks the kind, and Take copies a word or number into token_, which the following call
 * overwrites. The cursor at_ moves only forward, so a caller cannot step back. last_ keeps the
 * kind just returned, which is how End and Invalid become final.
 */
#include "platform/d3d8/ShaderLexer.h"

namespace platform::d3d8 {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordPart(char c) { return IsLetter(c) || IsDigit(c) || c == '.'; }
// Digits, the decimal point and an exponent; a sign is part of a number only after its "e".
bool IsNumberPart(char c) { return IsDigit(c) || c == '.' || c == 'e' || c == 'E'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Comparing with the remaining length avoids overflow in at_ + ahead. Past the end it answers 0,
// so a "/" as the last character starts no comment.
char ShaderLexer::Peek(size_t ahead) const {
  if (ahead >= size_ - at_) return 0;
  return text_[at_ + ahead];
}

void ShaderLexer::SkipBlanksAndComments() {
  while (!AtEnd()) {
    const char c = text_[at_];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++at_;
    } else if (c == ';' || (c == '/' && Peek(1) == '/')) {
      while (!AtEnd() && text_[at_] != '\n') ++at_;
    } else {
      return;
    }
  }
}

ShaderLexer::Kind ShaderLexer::Take(Kind kind, bool (*part)(char)) {
  size_t length = 0;
  while (!AtEnd() && part(text_[at_])) {
    const char c = text_[at_];
    // The 32nd character fails, which leaves the buffer's last byte for the NUL.
    if (length == kMaxTokenLength) return Kind::Invalid;
    token_[length++] = kind == Kind::Word ? Lower(c) : c;
    ++at_;
    // An exponent may carry a sign.
    if (kind == Kind::Number && (c == 'e' || c == 'E') && !AtEnd() && (text_[at_] == '+' || text_[at_] == '-')) {
      if (length == kMaxTokenLength) return Kind::Invalid;
      // Thus "1e-3" is one number, while "1-3" gives Number, Minus, Number.
      token_[length++] = text_[at_++];
    }
  }
  token_[length] = 0;
  return kind;
}

ShaderLexer::Kind ShaderLexer::Next() {
  if (last_ == Kind::End || last_ == Kind::Invalid) return last_;
  SkipBlanksAndComments();
  token_[0] = 0;
  if (AtEnd()) return last_ = Kind::End;
  const char c = text_[at_];
  // Digits and dots continue a word, so "ps.1.1" and "r0.a" each arrive whole, while "1-r0" splits
  // into Number, Minus, Word.
  if (IsLetter(c)) return last_ = Take(Kind::Word, IsWordPart);
  if (IsDigit(c) || c == '.') return last_ = Take(Kind::Number, IsNumberPart);
  ++at_;
  token_[0] = c;
  token_[1] = 0;
  switch (c) {
    case ',': return last_ = Kind::Comma;
    case '-': return last_ = Kind::Minus;
    case '+': return last_ = Kind::Plus;
    default: return last_ = Kind::Invalid;
  }
}

}  // namespace platform::d3d8
