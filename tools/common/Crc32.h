#pragma once
// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320), for the build manifest.
#include <cstdint>
#include <string>

namespace toolcommon {

uint32_t Crc32(const std::string& bytes);

}  // namespace toolcommon
