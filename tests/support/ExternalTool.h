#pragma once
// Runs the programs that make fixtures in another program's way (ImageMagick's convert, ffmpeg),
// so the readers are tested on files that our own writers did not make.
#include <string>
#include <vector>

namespace test {

// Runs program with the arguments (each passed as one word, no shell expansion); its output is
// discarded. True when it exited with 0.
bool RunTool(const std::string& program, const std::vector<std::string>& arguments);

// A picture as binary PPM (channels 3) or PAM (channels 1 or 4, grey or RGB_ALPHA), rows top
// down, so a converter can turn it into the format under test.
std::string NetpbmPicture(int width, int height, int channels, const std::vector<unsigned char>& pixels);

}  // namespace test
