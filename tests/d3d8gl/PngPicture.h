#pragma once
// Test pictures saved where a person can look at them, read back and held against each other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Writes 0xAARRGGBB pixels, top row first, as an RGB PNG file named `name`.png in the build's
// picture folder. False when the file cannot be written.
bool SavePicture(const std::string& name, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height);
// Reads the picture `name`.png that SavePicture wrote, as 0xRRGGBB pixels, top row first. False
// when it cannot be read.
bool ReadPicture(const std::string& name, std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height);
// Whether each of the pixels' red, green and blue differs by at most tolerance.
bool NearRgb(uint32_t pixel, uint32_t colour, int tolerance = 2);
// How many pixels of two pictures of one size are not NearRgb each other.
size_t DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance = 2);
// The share of the pixels of two pictures that are NearRgb each other; 0 for pictures of
// different sizes or none.
double MatchingShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance);

}  // namespace test
