/*
 * Collects a save in a temporary file and puts it in place of the real one by renaming. The order
 * is Open, any number of Write calls, then Commit; Close or destruction before Commit throws the
 * bytes away. An m_file of 0 or more means the temporary file is open and still has to be
 * committed or removed.
 */
#include "Pelago/SafeSaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kTemporarySuffix[] = ".tmp";

// The folder part of path ("." without one), so that the rename itself reaches the disk.
void SyncFolderOf(const char* path) {
  char folder[platform::kMaxNativePath];
  const char* slash = strrchr(path, '/');
  if (slash == nullptr) {
    strcpy(folder, ".");
  } else {
    // "/home/a" gives "/home"; for "/a" the slash itself is the folder, hence length 1.
    const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    memcpy(folder, path, length);
    folder[length] = 0;
  }
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace

CSafeSaveFile::CSafeSaveFile(const char16_t* path) : CUtilsStream(kStreamWrite) {
  // The suffix's size counts its terminator, so the joined name fits whole.
  m_pathFits = path != nullptr && platform::ToNativePath(path, m_path, sizeof m_path) &&
               strlen(m_path) + sizeof kTemporarySuffix <= sizeof m_temporaryPath;
  if (m_pathFits) snprintf(m_temporaryPath, sizeof m_temporaryPath, "%s%s", m_path, kTemporarySuffix);
}

CSafeSaveFile::~CSafeSaveFile() { Abandon(); }

TResult CSafeSaveFile::Open() {
  // A second Open would overwrite the descriptor of the first.
  if (!m_pathFits || m_file >= 0) return RESULT_FAILED;
  m_file = open(m_temporaryPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return m_file >= 0 ? RESULT_OK : RESULT_FAILED;
}

TResult CSafeSaveFile::Close() {
  Abandon();
  return RESULT_OK;
}

bool CSafeSaveFile::Write(const void* buffer, size_t elementSize, size_t elementCount) {
  uint64_t bytes;
  if (m_file < 0 || !ByteCount(elementSize, elementCount, &bytes)) return false;
  const uint8_t* next = static_cast<const uint8_t*>(buffer);
  while (bytes > 0) {
    const ssize_t written = write(m_file, next, bytes);
    // A signal before any byte was written is no failure; a short write continues with the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    bytes -= static_cast<uint64_t>(written);
  }
  return true;
}

TResult CSafeSaveFile::Commit() {
  if (m_file < 0) return RESULT_FAILED;
  // The close runs even when the sync failed, so the descriptor is given back either way.
  const bool synced = fsync(m_file) == 0;
  const bool closed = close(m_file) == 0;
  m_file = -1;
  if (!synced || !closed || rename(m_temporaryPath, m_path) != 0) {
    unlink(m_temporaryPath);
    return RESULT_FAILED;
  }
  SyncFolderOf(m_path);
  return RESULT_OK;
}

void CSafeSaveFile::Abandon() {
  if (m_file < 0) return;
  close(m_file);
  m_file = -1;
  unlink(m_temporaryPath);
}
