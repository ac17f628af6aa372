/*
 * Remembers the old value before changing the variable, keeping "unset" apart from "set but
 * empty", so that the destructor restores either state exactly.
 */
#include "support/ScopedVariable.h"

#include <cstdlib>

namespace test {

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
  if (const char* old = getenv(name)) old_ = old;
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedVariable::~ScopedVariable() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace test
