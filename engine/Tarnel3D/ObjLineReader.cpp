/*
 * Cuts lines out of a byte buffer that is refilled from the stream whenever less than one unit is
 * left.
 */
#include "ObjLineReader.h"

#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsStream.h"

CObjLineReader::CObjLineReader(CUtilsStream* stream) : m_pStream(stream), m_bytesLeft(StreamBytesLeft(stream)) {}

bool CObjLineReader::Fill() {
  // An odd byte left over from the last fill starts the new one.
  const size_t kept = m_filled - m_used;
  // At most one byte is kept, since Next refills only when fewer than two remain.
  if (kept != 0) m_buffer[0] = m_buffer[m_used];
  m_used = 0;
  m_filled = kept;
  const uint64_t room = kBufferBytes - kept;
  const size_t part = static_cast<size_t>(m_bytesLeft < room ? m_bytesLeft : room);
  if (part == 0 || !m_pStream->Read(m_buffer + kept, 1, part)) {
    // A failed read ends the text for good: later calls find no bytes left.
    m_bytesLeft = 0;
    return false;
  }
  m_bytesLeft -= part;
  m_filled += part;
  return m_filled >= 2;
}

bool CObjLineReader::Next(char16_t line[kObjLineUnits]) {
  size_t units = 0;
  while (units < kObjLineUnits - 1) {
    // Units gathered so far still come back as a last line without a line feed.
    if (m_filled - m_used < 2 && !Fill()) break;
    const char16_t unit = ReadLE16(m_buffer + m_used);
    m_used += 2;
    line[units++] = unit;
    if (unit == u'\n') break;
  }
  line[units] = u'\0';
  return units != 0;
}
