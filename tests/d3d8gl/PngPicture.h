#pragma once
// Test pictures saved where a person can look at them.
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Writes 0xAARRGGBB pixels, top row first, as an RGB PNG file named `name`.png in the build's
// picture folder. False when the file cannot be written.
bool SavePicture(const std::string& name, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height);

}  // namespace test
