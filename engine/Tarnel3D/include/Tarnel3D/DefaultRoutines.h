#pragma once
// Default bodies that several base-class operations share.
#include "TarnelUtils/UtilsResult.h"

// The answer of an operation that has nothing to do in the base class: success.
template <typename T>
constexpr TResult ReturnZeroArg(const T&) {
  return RESULT_OK;
}
