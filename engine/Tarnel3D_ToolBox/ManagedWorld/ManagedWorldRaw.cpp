// The managed world's raw data files: a stream by source kind, and the header check.
#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsString.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsStream_Packer.h"

namespace {

// Also used for a stream whose Open failed, so Close must accept a stream that never opened.
void CloseAndDelete(CUtilsStream* stream) {
  stream->Close();
  delete stream;
}

}  // namespace

// Looks in the external archive first, then in the main one. The external-only mode blocks the
// second search only while an external archive is open; without one the main archive is used in
// either mode.
CUtilsStream* CManagedWorld::OpenPackerStream(const char16_t* name, int32_t mode) {
  CWorldData* world = m_pWorldData;
  if (world->archiveLookup == nullptr) return nullptr;
  if (m_externalPacker.file != nullptr) {
    if (Succeeded(world->archiveLookup(name, &m_externalPacker))) {
      return new CUtilsStream_Packer(kStreamRead, &m_externalPacker);
    }
    if (mode == kRawOpenExternalOnly) return nullptr;
  }
  if (Failed(world->archiveLookup(name, &world->mainArchive))) return nullptr;
  return new CUtilsStream_Packer(kStreamRead, &world->mainArchive);
}

// Returns an opened stream that the caller must close and delete, or null when the name, the
// source or the opening fails.
CUtilsStream* CManagedWorld::OpenRawStream(const char16_t* name, int32_t mode) {
  CWorldData* world = m_pWorldData;
  if (name == nullptr) return nullptr;
  CUtilsStream* stream = nullptr;
  switch (GetRawSourceKind()) {
    case kSourcePacker:
      stream = OpenPackerStream(name, mode);
      break;
    case kSourceAddress:
      if (world->embeddedLookup == nullptr || Failed(world->embeddedLookup(name, &world->embeddedResult))) {
        return nullptr;
      }
      stream = new CUtilsStream_Memory(kStreamRead, world->embeddedResult.data, world->embeddedResult.size);
      break;
    case kSourceFile:
      stream = new CUtilsStream_File(kStreamRead, name);
      break;
    default:
      return nullptr;
  }
  if (stream == nullptr) return nullptr;
  if (Failed(stream->Open())) {
    CloseAndDelete(stream);
    return nullptr;
  }
  return stream;
}

// The header is a 2-byte version, a 4-byte name length and the name with its NUL. For "Game" the
// stored length is 5 and the header takes 11 bytes. On success the stream stands at the first byte
// after it; only a version mismatch writes lastError here.
bool CManagedWorld::ReadRawHeader(CUtilsStream* stream, uint16_t version, const char* appName) {
  uint8_t versionBytes[2];
  if (!stream->Read(versionBytes, 1, sizeof versionBytes)) return false;
  if (ReadLE16(versionBytes) != version) {
    StringCopy(m_pWorldData->lastError, kWorldTextUnits,
               u"The raw version files changed,\na new construction must be made");
    return false;
  }
  uint8_t lengthBytes[4];
  if (!stream->Read(lengthBytes, 1, sizeof lengthBytes)) return false;
  const uint32_t length = ReadLE32(lengthBytes);
  // Checked before the name is read, since the length comes from the file and the buffer holds
  // kRawFileNameMax characters plus a NUL.
  if (length > kRawFileNameMax) return false;
  char name[kRawFileNameMax + 1] = {};
  if (length > 0 && !stream->Read(name, 1, length)) return false;
  // The stored name ends with its NUL; one without it cannot match.
  const char* wanted = appName != nullptr ? appName : "";
  const size_t wantedLength = StringLengthA(wanted);
  // The stored length counts the NUL, so the loop below compares the terminators too. A null
  // appName matches only a stored length of 1 holding a NUL.
  if (length != wantedLength + 1) return false;
  for (size_t i = 0; i < length; ++i) {
    if (name[i] != wanted[i]) return false;
  }
  return true;
}

CUtilsStream* CManagedWorld::OpenRawFile(const char16_t* name, uint16_t version, const char* appName, int32_t mode) {
  CUtilsStream* stream = OpenRawStream(name, mode);
  if (stream == nullptr) {
    StringCopy(m_pWorldData->lastError, kWorldTextUnits, u"Invalid construction,\na new construction must be made");
    return nullptr;
  }
  // A rejected header leaves nobody else holding the stream, so it is freed here. An accepted one
  // passes to the caller with the header already consumed.
  if (!ReadRawHeader(stream, version, appName)) {
    CloseAndDelete(stream);
    return nullptr;
  }
  return stream;
}
