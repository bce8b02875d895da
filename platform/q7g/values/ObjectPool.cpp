#include "q7g/values/ObjectPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

thread_local MbObjectPool* t_pool = nullptr;

}  // namespace

MbObjectPool::MbObjectPool() noexcept : m_inCharge(t_pool == nullptr) {
  if (m_inCharge) t_pool = this;
}

MbObjectPool::~MbObjectPool() {
  if (!m_inCharge) return;
  t_pool = nullptr;
  for (size_t sizeClass = 1; sizeClass < kSizes; ++sizeClass) {
    for (FreeBlock* block = m_free[sizeClass]; block;) {
      ASAN_UNPOISON_MEMORY_REGION(block, sizeClass * kGrain);
      FreeBlock* const next = block->next;
      ::operator delete(block);
      block = next;
    }
  }
}

void* MbObjectPool::Allocate(size_t size) {
  const size_t sizeClass = SizeClass(size);
  if (sizeClass >= kSizes) return ::operator new(size);
  MbObjectPool* const pool = t_pool;
  if (FreeBlock* const block = pool ? pool->m_free[sizeClass] : nullptr) {
    ASAN_UNPOISON_MEMORY_REGION(block, sizeClass * kGrain);
    pool->m_free[sizeClass] = block->next;
    pool->m_keptBytes -= sizeClass * kGrain;
    return block;
  }
  // Every block of a class has the class's size, so that a pool on any thread may keep it.
  return ::operator new(sizeClass* kGrain);
}

void MbObjectPool::Free(void* block, size_t size) noexcept {
  const size_t sizeClass = SizeClass(size);
  MbObjectPool* const pool = t_pool;
  if (!pool || sizeClass >= kSizes || pool->m_keptBytes + sizeClass * kGrain > kMostKeptBytes) {
    return ::operator delete(block);
  }
  auto* const freed = static_cast<FreeBlock*>(block);
  freed->next = pool->m_free[sizeClass];
  pool->m_free[sizeClass] = freed;
  pool->m_keptBytes += sizeClass * kGrain;
  ASAN_POISON_MEMORY_REGION(freed, sizeClass * kGrain);
}
