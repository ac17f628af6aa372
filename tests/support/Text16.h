#pragma once
// UTF-16 conveniences for tests: conversion to and from UTF-8 std::string.
#include <string>

namespace test {

std::string ToUtf8(const std::u16string& text);
std::u16string ToUtf16(const std::string& text);

}  // namespace test
