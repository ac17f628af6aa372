#pragma once
// UTF-16 conveniences for tests: conversion to and from UTF-8 std::string, Windows-style paths.
#include <string>

namespace test {

std::string ToUtf8(const std::u16string& text);
std::u16string ToUtf16(const std::string& text);
// A file name written the Windows way: UTF-16 with "\" for every "/".
std::u16string ToWindowsPath(const std::string& path);

}  // namespace test
