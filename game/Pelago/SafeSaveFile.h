#pragma once
// A save written so that the previous one is never lost: the bytes go to "<name>.tmp" beside the
// file, which takes the file's place only once every byte is on the disk. A save that fails or
// is abandoned removes its temporary file and leaves the old file as it was.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/UtilsStream.h"
#include "platform/file/FileOpen.h"

class CSafeSaveFile : public CUtilsStream {
 public:
  // Keeps the path; nothing is opened yet.
  explicit CSafeSaveFile(const char16_t* path);
  // Abandons a save that was not committed.
  ~CSafeSaveFile() override;

  // Creates the temporary file; RESULT_FAILED when it cannot be made (or one is open already).
  TResult Open() override;
  // Abandons the save: the temporary file is closed and removed.
  TResult Close() override;
  bool Write(const void* buffer, size_t elementSize, size_t elementCount) override;
  // Flushes the temporary file to the disk and renames it over the file; on any failure it is
  // removed instead. The stream is closed either way.
  TResult Commit();

 private:
  void Abandon();

  char m_path[platform::kMaxNativePath] = {};
  char m_temporaryPath[platform::kMaxNativePath] = {};
  bool m_pathFits;
  int m_file = -1;
};
