#pragma once
// Splits pixel shader text into words, numbers and punctuation. Reads only inside the text it is
// given and stops at a NUL. Comments (";" or "//" to the end of the line) and white space separate
// tokens and are otherwise ignored; words are handed out in lower case.
#include <cstddef>
#include <cstdint>

namespace platform::d3d8 {

class ShaderLexer {
 public:
  enum class Kind : uint8_t { End, Word, Number, Comma, Minus, Plus, Invalid };
  // Longer words and numbers are Invalid.
  static constexpr size_t kMaxTokenLength = 31;

  ShaderLexer(const char* text, size_t size) : text_(text), size_(size) {}

  // The next token; after End or Invalid it keeps answering the same.
  Kind Next();
  // The token's text, NUL-terminated (lower case for words).
  const char* Text() const { return token_; }

 private:
  bool AtEnd() const { return at_ >= size_ || text_[at_] == 0; }
  char Peek(size_t ahead) const;
  void SkipBlanksAndComments();
  Kind Take(Kind kind, bool (*part)(char));

  const char* const text_;
  const size_t size_;
  size_t at_ = 0;
  Kind last_ = Kind::Comma;
  char token_[kMaxTokenLength + 1] = {};
};

}  // namespace platform::d3d8
