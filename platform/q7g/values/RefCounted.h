#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>

#include "q7g/values/ObjectPool.h"

// Base of all shared kernel objects. They live on the heap and are freed by their last `Release`.
class MbRefItem {
 public:
  static void* operator new(size_t size) { return MbObjectPool::Allocate(size); }
  static void operator delete(void* item, size_t size) noexcept { MbObjectPool::Free(item, size); }

  void AddRef() const noexcept { m_useCount.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept {
    if (m_useCount.fetch_sub(1, std::memory_order_acq_rel) == 1) Destroy();
  }
  int GetUseCount() const noexcept { return m_useCount.load(std::memory_order_acquire); }

 protected:
  MbRefItem() = default;
  // A copy is a new object that nobody holds yet.
  MbRefItem(const MbRefItem&) noexcept {}
  MbRefItem& operator=(const MbRefItem&) noexcept { return *this; }
  virtual ~MbRefItem() = default;

 private:
  void Destroy() const noexcept;

  mutable std::atomic<int> m_useCount{0};
};

// Holds one reference to an `MbRefItem`. It can be made from a plain pointer at any time.
template <class T>
class SPtr {
 public:
  SPtr() = default;
  SPtr(std::nullptr_t) noexcept {}
  explicit SPtr(T* item) noexcept : m_item(item) {
    if (m_item) m_item->AddRef();
  }
  SPtr(const SPtr& other) noexcept : SPtr(other.m_item) {}
  SPtr(SPtr&& other) noexcept : m_item(std::exchange(other.m_item, nullptr)) {}
  template <class U>
  requires std::convertible_to<U*, T*> SPtr(SPtr<U> other)
  noexcept : m_item(std::exchange(other.m_item, nullptr)) {}
  ~SPtr() {
    if (m_item) m_item->Release();
  }

  SPtr& operator=(SPtr other) noexcept {
    std::swap(m_item, other.m_item);
    return *this;
  }
  void reset(T* item = nullptr) noexcept { *this = SPtr(item); }

  T* get() const noexcept { return m_item; }
  T& operator*() const noexcept { return *m_item; }
  T* operator->() const noexcept { return m_item; }
  explicit operator bool() const noexcept { return m_item != nullptr; }

  template <class U>
  bool operator==(const SPtr<U>& other) const noexcept {
    return m_item == other.get();
  }
  bool operator==(std::nullptr_t) const noexcept { return m_item == nullptr; }

 private:
  template <class U>
  friend class SPtr;

  T* m_item = nullptr;
};

template <class T, class... Args>
SPtr<T> MakeSPtr(Args&&... args) {
  return SPtr<T>(new T(std::forward<Args>(args)...));
}

// The caller knows that the object is a `T`.
template <class T, class U>
SPtr<T> StaticCast(const SPtr<U>& item) {
  return SPtr<T>(static_cast<T*>(item.get()));
}

template <class T>
struct std::hash<SPtr<T>> {
  size_t operator()(const SPtr<T>& item) const noexcept { return std::hash<T*>()(item.get()); }
};
