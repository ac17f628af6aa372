#pragma once
// The names of one open archive, read once so that a lookup is a search in memory. It answers
// exactly what a walk of the file would: the first entry in file order whose name begins with
// the wanted name, ASCII case ignored.
//
// Lower-cased full names go into a hash table that answers, for that very text, the first entry
// in file order among all entries that begin with it. Any other wanted name can only be a proper
// prefix: it is found by binary search over the sorted lower-cased names, and the first entry in
// file order within the matching range comes from a range-minimum tree.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "TarnelUtils/RootObject.h"

class CPackerIndex : public CRootObject {
 public:
  // Reads the archive that starts at startOffset in file. Null when memory runs out or the file
  // cannot be identified (then the caller walks the file instead). The walk stops at the first
  // damaged header: only the entries before it are indexed, as only they can be found.
  static CPackerIndex* Build(FILE* file, int32_t startOffset, uint32_t key);
  ~CPackerIndex() override;
  CPackerIndex(const CPackerIndex&) = delete;
  CPackerIndex& operator=(const CPackerIndex&) = delete;

  // True while this index describes the file open as file, at startOffset: the same stream, the
  // same file on disk (device, inode), and unchanged since (size, modification time).
  bool Describes(FILE* file, int32_t startOffset) const;

  // name: length bytes, 1 to 259, compared without regard to ASCII case. On success, the found
  // entry's first data byte (absolute position in the file) and its data size.
  bool Find(const uint8_t* name, size_t length, int64_t* dataOffset, uint32_t* dataSize) const;

 private:
  struct Identity {
    FILE* file;
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    int32_t startOffset;
  };
  struct Record {
    int64_t dataOffset;
    uint32_t dataSize;
    uint32_t nameStart;  // into m_names
    uint32_t nameLength;
  };
  struct Slot {
    uint32_t hash;
    uint32_t record;  // record of the name + 1; 0 for an empty slot
    uint32_t answer;  // record that a lookup of exactly that name finds
  };

  CPackerIndex() = default;
  static bool Identify(FILE* file, int32_t startOffset, Identity* identity);
  bool ReadEntries(FILE* file, int32_t startOffset, uint32_t key);
  bool SortNames();
  bool BuildTree();
  bool BuildTable();
  // The first record in file order among those whose name begins with name.
  bool FirstWithPrefix(const uint8_t* name, size_t length, uint32_t* record) const;
  // Sorted positions [*first, *last) of the names that begin with name.
  void PrefixRange(const uint8_t* name, size_t length, uint32_t* first, uint32_t* last) const;
  // Compares the record's name with name, taking a name that begins with it as equal.
  int CompareWithPrefix(uint32_t record, const uint8_t* name, size_t length) const;
  const Slot* FindSlot(const uint8_t* name, size_t length, uint32_t hash) const;

  Identity m_identity = {};
  Record* m_records = nullptr;  // file order
  uint32_t m_count = 0;
  uint8_t* m_names = nullptr;   // lower-cased names, back to back
  uint32_t* m_sorted = nullptr;  // records by name, then file order
  uint32_t* m_tree = nullptr;    // 2 x count: smallest record over sorted ranges
  Slot* m_slots = nullptr;
  uint32_t m_slotMask = 0;
};
