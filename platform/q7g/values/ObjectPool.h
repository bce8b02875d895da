#pragma once

#include <cstddef>

// A job makes and frees many thousands of small kernel objects. While a pool lives on a thread, those made there are
// cut from slabs of the pool's own, and the memory of those freed there is kept for the next ones of about that size
// made there, instead of going back to the heap each time. A slab is one huge page where the system allows it, so
// that a job does not stop to take fresh pages one at a time.
//
// The pool holds no object: what it keeps is free memory, which goes back when the pool ends, and objects still in use
// then go back when they are freed, on any thread. A slab goes back to the system when the last of its objects does.
// A pool on a thread that has one already leaves the first in charge.
class MbObjectPool {
 public:
  MbObjectPool() noexcept;
  ~MbObjectPool();
  MbObjectPool(const MbObjectPool&) = delete;
  MbObjectPool& operator=(const MbObjectPool&) = delete;

  // The block is freed by `Free` with the same size, on any thread.
  static void* Allocate(size_t size);
  static void Free(void* block, size_t size) noexcept;

  // Slabs that hold objects or a pool's free memory, on all threads; for tests.
  static size_t SlabsInUse() noexcept;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  static constexpr size_t kGrain = 16;
  // Blocks of up to 368 bytes come in steps of the grain; larger ones, up to the largest pooled block, in powers of
  // two.
  static constexpr size_t kFineSizes = 24;
  static constexpr size_t kLargestPooledBlock = size_t{256} << 10;
  static constexpr size_t kSizes = kFineSizes + 10;
  // Larger blocks are cut from the heap, since a slab holds only a few: a job that needs one more would take a whole
  // huge page for them. They are kept all the same, so that the next large element takes the same memory instead of
  // fresh pages.
  static constexpr size_t kLargestSlabBlock = size_t{64} << 10;
  // What a pool keeps at most, so that a job's peak of freed objects does not stay out of the heap's reach.
  static constexpr size_t kMostKeptBytes = size_t{32} << 20;

  // The class of a block of `size` bytes, or `kSizes` if it is too large for the pool.
  static size_t SizeClass(size_t size) noexcept;
  static size_t ClassBytes(size_t sizeClass) noexcept;
  // Memory of a block of the class: kept by the thread's pool, cut anew, or the heap's.
  static void* BlockOfClass(size_t sizeClass);
  // Memory of a new block of the class: from the current slab, a new one, or the heap if no slab can be had or the
  // block is too large for one.
  void* Cut(size_t sizeClass);
  void RetireSlab() noexcept;

  bool m_inCharge;
  FreeBlock* m_free[kSizes] = {};
  size_t m_keptBytes = 0;
  char* m_slab = nullptr;
  char* m_cursor = nullptr;
  char* m_slabEnd = nullptr;
  size_t m_cutFromSlab = 0;
  size_t m_cutFromHeap = 0;
  // Set once no slab could be had, so that the pool does not ask again.
  bool m_slabless = false;
};
