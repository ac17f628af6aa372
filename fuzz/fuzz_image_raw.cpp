// The RAW reader of the decoded image, from memory and from a file.
#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::FuzzImage(data, size, ".raw"); }
