/*
 * Builds an in-memory index in four steps that depend on each other: read the records, sort them
 * by name, lay a minimum tree over the sorted order, then fill a hash table whose answers come
 * from searching that tree. Record numbers follow file order, so the smallest number in a set of
 * matches is the entry a file walk would meet first. Find tries the hash table and falls back to
 * the sorted names and the tree. After Build the arrays no longer change.
 */
#include "TarnelUtils/PackerIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "TarnelUtils/PackerScanner.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Keeps every size below 2^32 with room for the tree's 2 x count.
constexpr uint32_t kMaxRecords = UINT32_MAX / 4;
// Name positions are stored in 32 bits, so the pool may not outgrow them.
constexpr uint64_t kMaxNameBytes = UINT32_MAX;

inline uint8_t LowerByte(uint8_t byte) { return static_cast<uint8_t>(ToLowerAscii(byte)); }

// Callers pass lower-cased bytes both when filling the table and when searching it; otherwise
// equal names would land in different slots.
uint32_t HashBytes(const uint8_t* bytes, size_t length) {
  // FNV-1a.
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// Makes room for needed elements, doubling; false (array unchanged) when memory runs out.
template <typename T>
bool Reserve(T** array, uint64_t* capacity, uint64_t needed) {
  if (needed <= *capacity) return true;
  uint64_t grown = *capacity < 64 ? 64 : *capacity * 2;
  // Doubling may fall short for a long name: with 64 in place and 200 needed, 128 is too small and
  // 200 is taken.
  if (grown < needed) grown = needed;
  void* block = MemoryRealloc(*array, static_cast<size_t>(grown * sizeof(T)), __FILE__, __LINE__);
  if (block == nullptr) return false;
  *array = static_cast<T*>(block);
  *capacity = grown;
  return true;
}

template <typename T>
T* AllocateArray(uint64_t count) {
  return static_cast<T*>(MemoryAlloc(static_cast<size_t>(count * sizeof(T)), __FILE__, __LINE__));
}

}  // namespace

CPackerIndex* CPackerIndex::Build(FILE* file, int32_t startOffset, uint32_t key) {
  Identity identity;
  if (!Identify(file, startOffset, &identity)) return nullptr;
  CPackerIndex* index = new CPackerIndex();
  // The class's operator new answers null instead of throwing, so this test is needed.
  if (index == nullptr) return nullptr;
  index->m_identity = identity;
  if (!index->ReadEntries(file, startOffset, key) || !index->SortNames() || !index->BuildTree() ||
      !index->BuildTable()) {
    delete index;
    return nullptr;
  }
  return index;
}

CPackerIndex::~CPackerIndex() {
  MemoryFree(m_records, __FILE__, __LINE__);
  MemoryFree(m_names, __FILE__, __LINE__);
  MemoryFree(m_sorted, __FILE__, __LINE__);
  MemoryFree(m_tree, __FILE__, __LINE__);
  MemoryFree(m_slots, __FILE__, __LINE__);
}

bool CPackerIndex::Identify(FILE* file, int32_t startOffset, Identity* identity) {
  if (file == nullptr) return false;
  const int descriptor = fileno(file);
  struct stat info;
  if (descriptor < 0 || fstat(descriptor, &info) != 0) return false;
  identity->file = file;
  identity->device = info.st_dev;
  identity->inode = info.st_ino;
  identity->size = info.st_size;
  identity->modified = info.st_mtim;
  identity->startOffset = startOffset;
  return true;
}

// The stream pointer alone proves little, as a closed stream's address can be used again for
// another file; the data from fstat settles it.
bool CPackerIndex::Describes(FILE* file, int32_t startOffset) const {
  Identity now;
  if (!Identify(file, startOffset, &now)) return false;
  return now.file == m_identity.file && now.device == m_identity.device && now.inode == m_identity.inode &&
         now.size == m_identity.size && now.modified.tv_sec == m_identity.modified.tv_sec &&
         now.modified.tv_nsec == m_identity.modified.tv_nsec && now.startOffset == m_identity.startOffset;
}

bool CPackerIndex::ReadEntries(FILE* file, int32_t startOffset, uint32_t key) {
  CPackerScanner scanner(file, startOffset, key);
  uint64_t recordCapacity = 0;
  uint64_t nameCapacity = 0;
  uint64_t nameBytes = 0;
  PackerScanEntry entry;
  while (scanner.Next(&entry) == CPackerScanner::Step::Entry) {
    if (m_count == kMaxRecords || nameBytes + entry.nameLength > kMaxNameBytes) return false;
    if (!Reserve(&m_records, &recordCapacity, uint64_t{m_count} + 1) ||
        // One byte more keeps the pool allocated when every name is empty: memcmp takes no null.
        !Reserve(&m_names, &nameCapacity, nameBytes + entry.nameLength + 1)) {
      return false;
    }
    Record& record = m_records[m_count++];
    record.dataOffset = entry.dataOffset;
    record.dataSize = entry.dataSize;
    // An offset and not a pointer, because the pool can move whenever it grows.
    record.nameStart = static_cast<uint32_t>(nameBytes);
    record.nameLength = entry.nameLength;
    for (uint32_t i = 0; i < entry.nameLength; ++i) m_names[nameBytes++] = LowerByte(entry.name[i]);
  }
  // Damaged or not, the walk has handed out every entry a lookup can reach.
  return true;
}

// Sorts record numbers and leaves m_records in file order. Names with a common beginning end up
// side by side, the shorter first, which PrefixRange needs. Ties fall back to the record number,
// so a run of equal names starts with its earliest entry.
bool CPackerIndex::SortNames() {
  m_sorted = AllocateArray<uint32_t>(m_count);
  if (m_sorted == nullptr) return false;
  for (uint32_t i = 0; i < m_count; ++i) m_sorted[i] = i;
  std::sort(m_sorted, m_sorted + m_count, [this](uint32_t a, uint32_t b) {
    const Record& ra = m_records[a];
    const Record& rb = m_records[b];
    const uint32_t common = std::min(ra.nameLength, rb.nameLength);
    const int order = memcmp(m_names + ra.nameStart, m_names + rb.nameStart, common);
    if (order != 0) return order < 0;
    if (ra.nameLength != rb.nameLength) return ra.nameLength < rb.nameLength;
    return a < b;
  });
  return true;
}

// The leaves sit at m_count and above, and node i holds the smaller of nodes 2i and 2i+1; index 0
// is unused. For sorted records 2, 0, 1 the leaves are nodes 3 to 5, node 2 becomes min(0, 1) = 0
// and node 1 becomes min(0, 2) = 0. Filling downwards makes both children ready before their
// parent.
bool CPackerIndex::BuildTree() {
  m_tree = AllocateArray<uint32_t>(uint64_t{m_count} * 2);
  if (m_tree == nullptr) return false;
  for (uint32_t i = 0; i < m_count; ++i) m_tree[m_count + i] = m_sorted[i];
  for (uint32_t i = m_count; i-- > 1;) m_tree[i] = std::min(m_tree[2 * i], m_tree[2 * i + 1]);
  return true;
}

bool CPackerIndex::BuildTable() {
  // A power of two lets the mask replace a division, and at least twice the record count keeps
  // half the slots empty, so that probing meets an empty one.
  uint64_t slots = 1;
  while (slots < uint64_t{m_count} * 2) slots *= 2;
  m_slots = static_cast<Slot*>(MemoryCalloc(static_cast<size_t>(slots), sizeof(Slot), __FILE__, __LINE__));
  if (m_slots == nullptr) return false;
  m_slotMask = static_cast<uint32_t>(slots - 1);
  for (uint32_t position = 0; position < m_count; ++position) {
    const Record& record = m_records[m_sorted[position]];
    const uint8_t* name = m_names + record.nameStart;
    // Equal names sort side by side: only the first of each run gets a slot.
    if (position > 0) {
      const Record& previous = m_records[m_sorted[position - 1]];
      if (previous.nameLength == record.nameLength &&
          memcmp(m_names + previous.nameStart, name, record.nameLength) == 0) {
        continue;
      }
    }
    const uint32_t hash = HashBytes(name, record.nameLength);
    // The answer can differ from the name's own record: with "abc" as record 0 and "ab" as record
    // 1, the slot of "ab" answers 0, because "abc" begins with "ab" and comes earlier. The search
    // cannot fail here, since a name begins with itself.
    uint32_t answer = 0;
    FirstWithPrefix(name, record.nameLength, &answer);
    uint32_t at = hash & m_slotMask;
    while (m_slots[at].record != 0) at = (at + 1) & m_slotMask;
    // The record is stored plus one because the zeroed table uses 0 for an empty slot.
    m_slots[at] = {hash, m_sorted[position] + 1, answer};
  }
  return true;
}

// For the wanted name "ab", "a" gives -1, "ab" and "abc" give 0, and "b" gives a positive result.
// The byte order must stay the same as in SortNames or the binary searches break.
int CPackerIndex::CompareWithPrefix(uint32_t record, const uint8_t* name, size_t length) const {
  const Record& r = m_records[record];
  const size_t common = std::min<size_t>(r.nameLength, length);
  const int order = memcmp(m_names + r.nameStart, name, common);
  if (order != 0) return order;
  return r.nameLength < length ? -1 : 0;
}

// Two binary searches, the second starting at the result of the first. Among "a", "ab", "abc",
// "b", the name "ab" gives first = 1 and last = 3; without a match both are equal.
void CPackerIndex::PrefixRange(const uint8_t* name, size_t length, uint32_t* first, uint32_t* last) const {
  uint32_t low = 0;
  uint32_t high = m_count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (CompareWithPrefix(m_sorted[middle], name, length) < 0) low = middle + 1;
    else high = middle;
  }
  *first = low;
  high = m_count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (CompareWithPrefix(m_sorted[middle], name, length) <= 0) low = middle + 1;
    else high = middle;
  }
  *last = low;
}

bool CPackerIndex::FirstWithPrefix(const uint8_t* name, size_t length, uint32_t* record) const {
  uint32_t first;
  uint32_t last;
  PrefixRange(name, length, &first, &last);
  if (first == last) return false;
  uint32_t best = UINT32_MAX;
  // Climbs from both ends of the range, taking a node when its parent would reach outside. With
  // the leaves 2, 0, 1 and positions 0 to 1, l = 3 and r = 5: node 3 gives 2, node 4 gives 0, and
  // the two ends meet at 2 with 0 as the best.
  for (uint32_t l = first + m_count, r = last + m_count; l < r; l /= 2, r /= 2) {
    if (l & 1) best = std::min(best, m_tree[l++]);
    if (r & 1) best = std::min(best, m_tree[--r]);
  }
  *record = best;
  return true;
}

const CPackerIndex::Slot* CPackerIndex::FindSlot(const uint8_t* name, size_t length, uint32_t hash) const {
  for (uint32_t at = hash & m_slotMask;; at = (at + 1) & m_slotMask) {
    const Slot& slot = m_slots[at];
    // Names are never taken out of the table, so an empty slot proves that the name is absent.
    if (slot.record == 0) return nullptr;
    const Record& r = m_records[slot.record - 1];
    if (slot.hash == hash && r.nameLength == length && memcmp(m_names + r.nameStart, name, length) == 0) {
      return &slot;
    }
  }
}

bool CPackerIndex::Find(const uint8_t* name, size_t length, int64_t* dataOffset, uint32_t* dataSize) const {
  // The upper limit protects the buffer below and loses no match, as the scanner hands out no name
  // that long.
  if (length == 0 || length >= kPackerNameUnits) return false;
  uint8_t lowered[kPackerNameUnits];
  for (size_t i = 0; i < length; ++i) lowered[i] = LowerByte(name[i]);
  uint32_t found;
  const Slot* slot = FindSlot(lowered, length, HashBytes(lowered, length));
  if (slot != nullptr) {
    // A full name's prefix search was already done by BuildTable.
    found = slot->answer;
  } else if (!FirstWithPrefix(lowered, length, &found)) {
    return false;
  }
  *dataOffset = m_records[found].dataOffset;
  *dataSize = m_records[found].dataSize;
  return true;
}
