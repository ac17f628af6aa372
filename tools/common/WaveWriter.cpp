/*
 * Writes the RIFF header, the format chunk and the samples in file order, with sizes computed
 * beforehand because they precede the data.
 */
#include "common/WaveWriter.h"

#include <algorithm>
#include <cmath>

#include "common/LittleEndianWriter.h"

namespace toolcommon {

std::string PcmWave16(uint16_t channels, uint32_t rate, const std::vector<float>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  LittleEndianWriter out;
  out.PutBytes("RIFF");
  // Counts everything after this field: "WAVE", the two chunk headers, the format body and the
  // data.
  out.Put32(4 + 8 + 16 + 8 + dataBytes + (dataBytes & 1));
  out.PutBytes("WAVEfmt ");
  out.Put32(16);
  out.Put16(1);  // PCM
  out.Put16(channels);
  out.Put32(rate);
  out.Put32(rate * channels * 2);
  out.Put16(static_cast<uint16_t>(channels * 2));
  out.Put16(16);
  out.PutBytes("data");
  out.Put32(dataBytes);
  for (float sample : samples) {
    const float clipped = std::clamp(sample, -1.0f, 1.0f);
    // Scaling by 32767 maps -1 to -32767, so both signs reach equally far.
    out.Put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767.0f))));
  }
  return out.Bytes();
}

}  // namespace toolcommon
