#pragma once

#include <cstddef>
#include <vector>

namespace ifc {

// Zeroed memory. A large block is put on huge pages where the system allows it: touching ordinary pages for the
// first time would take longer than parsing the file that fills them.
void* AllocateBulk(std::size_t size);
void FreeBulk(void* block, std::size_t size);

template <class T>
struct BulkAllocator {
  using value_type = T;

  BulkAllocator() = default;
  template <class Other>
  BulkAllocator(BulkAllocator<Other>) {}

  T* allocate(std::size_t count) { return static_cast<T*>(AllocateBulk(count * sizeof(T))); }
  void deallocate(T* items, std::size_t count) { FreeBulk(items, count * sizeof(T)); }
  bool operator==(const BulkAllocator&) const = default;
};

// For arrays that grow with the size of the file.
template <class T>
using BulkVector = std::vector<T, BulkAllocator<T>>;

}  // namespace ifc
