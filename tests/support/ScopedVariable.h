#pragma once
// Sets or clears an environment variable for the lifetime of the object; the old value comes back
// at its end.
#include <optional>
#include <string>

namespace test {

class ScopedVariable {
 public:
  // value null: the variable is cleared.
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace test
