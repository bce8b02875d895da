#pragma once

#include <cstddef>
#include <vector>

#include "q7g/values/ObjectPool.h"

// Gives a standard container its memory from the thread's object pool, for the short lists that a job makes and drops
// by the thousand. Like the pool itself, it may free on any thread what it got on another.
template <class T>
struct MbPoolAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the pool's blocks have the heap's alignment");
  using value_type = T;

  MbPoolAllocator() = default;
  template <class U>
  MbPoolAllocator(const MbPoolAllocator<U>&) noexcept {}

  T* allocate(size_t count) { return static_cast<T*>(MbObjectPool::Allocate(count * sizeof(T))); }
  void deallocate(T* items, size_t count) noexcept { MbObjectPool::Free(items, count * sizeof(T)); }

  template <class U>
  bool operator==(const MbPoolAllocator<U>&) const noexcept {
    return true;
  }
};

// A vector whose items come from the thread's object pool: for a job's scratch lists, whose memory is then used again
// by the next element instead of going back to the heap.
template <class T>
using MbPoolVector = std::vector<T, MbPoolAllocator<T>>;
