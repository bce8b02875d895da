#pragma once

#include <cstddef>

// A job makes and frees many thousands of small kernel objects. While a pool lives on a thread, the memory of those
// freed there is kept for the next ones of about that size made there, instead of going back to the heap each time.
// The pool holds no object: what it keeps is free memory, which goes back to the heap when the pool ends, and objects
// still in use then go back to the heap when they are freed, on any thread. A pool on a thread that has one already
// leaves the first in charge.
class MbObjectPool {
 public:
  MbObjectPool() noexcept;
  ~MbObjectPool();
  MbObjectPool(const MbObjectPool&) = delete;
  MbObjectPool& operator=(const MbObjectPool&) = delete;

  // The block is freed by `Free` with the same size, on any thread.
  static void* Allocate(size_t size);
  static void Free(void* block, size_t size) noexcept;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  static constexpr size_t kGrain = 16;
  static constexpr size_t kSizes = 24;
  // What a pool keeps at most, so that a job's peak of freed objects does not stay out of the heap's reach.
  static constexpr size_t kMostKeptBytes = size_t{32} << 20;

  static size_t SizeClass(size_t size) { return size == 0 ? 1 : (size + kGrain - 1) / kGrain; }

  bool m_inCharge;
  FreeBlock* m_free[kSizes] = {};
  size_t m_keptBytes = 0;
};
