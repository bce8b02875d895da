#pragma once

#include <cstddef>
#include <vector>

namespace ifc {

// Zeroed memory. A large block is put on huge pages where the system allows it: touching ordinary pages for the
// first time would take longer than parsing the file that fills them.
void* AllocateBulk(std::size_t size);
// Frees a block of `AllocateBulk` of that size, on any thread.
void FreeBulk(void* block, std::size_t size);

// While one lives on a thread, the small blocks made there share regions of huge pages, instead of each taking fresh
// pages of its own. A region goes back to the system when the last of its blocks is freed. A scope on a thread that
// has one already leaves the first in charge.
class BulkScope {
 public:
  BulkScope() noexcept;
  ~BulkScope();
  BulkScope(const BulkScope&) = delete;
  BulkScope& operator=(const BulkScope&) = delete;

  // Regions that hold blocks or are cut from, on all threads; for tests.
  static std::size_t RegionsInUse() noexcept;

 private:
  bool m_inCharge;
};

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
