#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "q7g/values/ObjectPool.h"

// A list with room for its first `Inline` items inside itself, for the short lists that kernel objects hold by the
// thousand, such as the edges of a loop. Past that room its items move to a block of the thread's object pool, which
// may be freed on any thread. It offers the operations of `std::vector` that such lists use, and takes a vector's
// items over as it is made from one; like a vector, it moves its items when it grows, and so when it is moved itself
// while they are inside.
template <class T, size_t Inline>
class MbSmallVector {
  static_assert(Inline > 0, "a list with no room inside is a pooled vector");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the pool's blocks have the heap's alignment");
  static_assert(std::is_nothrow_move_constructible_v<T>, "items move when the list grows");
  static constexpr uint32_t kInline = Inline;

 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  // The others start from an empty list, so that one that throws while it fills frees what it holds.
  MbSmallVector() noexcept = default;
  explicit MbSmallVector(size_t count) : MbSmallVector() { resize(count); }
  MbSmallVector(size_t count, const T& value) : MbSmallVector() { resize(count, value); }
  MbSmallVector(std::initializer_list<T> items) : MbSmallVector() { assign(items.begin(), items.end()); }
  template <std::input_iterator It>
  MbSmallVector(It first, It last) : MbSmallVector() {
    assign(first, last);
  }
  template <class Allocator>
  MbSmallVector(const std::vector<T, Allocator>& items) : MbSmallVector() {
    assign(items.begin(), items.end());
  }
  template <class Allocator>
  MbSmallVector(std::vector<T, Allocator>&& items) : MbSmallVector() {
    reserve(items.size());
    for (T& item : items) emplace_back(std::move(item));
    items.clear();
  }
  MbSmallVector(const MbSmallVector& other) : MbSmallVector() { assign(other.begin(), other.end()); }
  MbSmallVector(MbSmallVector&& other) noexcept { TakeFrom(other); }
  ~MbSmallVector() {
    std::destroy(begin(), end());
    if (!IsInline()) Block::Free(m_items, m_capacity);
  }

  MbSmallVector& operator=(const MbSmallVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  MbSmallVector& operator=(MbSmallVector&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }
  MbSmallVector& operator=(std::initializer_list<T> items) {
    assign(items.begin(), items.end());
    return *this;
  }

  template <std::input_iterator It>
  void assign(It first, It last) {
    clear();
    if constexpr (std::forward_iterator<It>) reserve(static_cast<size_t>(std::distance(first, last)));
    for (; first != last; ++first) emplace_back(*first);
  }

  iterator begin() noexcept { return m_items; }
  iterator end() noexcept { return m_items + m_size; }
  const_iterator begin() const noexcept { return m_items; }
  const_iterator end() const noexcept { return m_items + m_size; }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

  size_t size() const noexcept { return m_size; }
  bool empty() const noexcept { return m_size == 0; }
  size_t capacity() const noexcept { return m_capacity; }
  T* data() noexcept { return m_items; }
  const T* data() const noexcept { return m_items; }

  T& operator[](size_t index) noexcept { return m_items[index]; }
  const T& operator[](size_t index) const noexcept { return m_items[index]; }
  T& front() noexcept { return m_items[0]; }
  const T& front() const noexcept { return m_items[0]; }
  T& back() noexcept { return m_items[m_size - 1]; }
  const T& back() const noexcept { return m_items[m_size - 1]; }

  void reserve(size_t capacity) {
    if (capacity > m_capacity) MoveTo(Block::Allocate(capacity), capacity);
  }
  void clear() noexcept {
    std::destroy(begin(), end());
    m_size = 0;
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (m_size < m_capacity) {
      std::construct_at(end(), std::forward<Args>(args)...);
      return m_items[m_size++];
    }
    // The new item may be made from one of the old ones, so it is made before they move. The capacity doubles in
    // 64 bits, so that a list past 2^31 items is refused instead of being given room for none.
    const size_t capacity = size_t{m_capacity} * 2;
    T* const items = Block::Allocate(capacity);
    try {
      std::construct_at(items + m_size, std::forward<Args>(args)...);
    } catch (...) {
      Block::Free(items, capacity);
      throw;
    }
    MoveTo(items, capacity);
    return m_items[m_size++];
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  void pop_back() noexcept { std::destroy_at(m_items + --m_size); }

  void resize(size_t count) {
    Resize(count, [](T* item) { std::construct_at(item); });
  }
  void resize(size_t count, const T& value) {
    if (count > m_capacity && &value >= begin() && &value < end()) return resize(count, T(value));
    Resize(count, [&](T* item) { std::construct_at(item, value); });
  }

  iterator insert(const_iterator position, T item) {
    const size_t index = IndexOf(position);
    emplace_back(std::move(item));
    std::rotate(begin() + index, end() - 1, end());
    return begin() + index;
  }
  template <std::input_iterator It>
  iterator insert(const_iterator position, It first, It last) {
    const size_t index = IndexOf(position);
    // The items may be this list's own, which growing would move.
    MbSmallVector added(first, last);
    reserve(m_size + added.size());
    for (T& item : added) emplace_back(std::move(item));
    std::rotate(begin() + index, end() - added.size(), end());
    return begin() + index;
  }
  iterator erase(const_iterator position) { return erase(position, position + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const size_t index = IndexOf(first);
    // Moving the items onto themselves would empty those whose moves leave their source empty.
    if (first == last) return begin() + index;
    T* const tail = std::move(begin() + IndexOf(last), end(), begin() + index);
    std::destroy(tail, end());
    m_size = static_cast<uint32_t>(tail - m_items);
    return begin() + index;
  }

  friend bool operator==(const MbSmallVector& a, const MbSmallVector& b) { return std::ranges::equal(a, b); }

 private:
  struct Block {
    static T* Allocate(size_t count) {
      if (count > UINT32_MAX) throw std::length_error("a small list cannot hold so many items");
      return static_cast<T*>(MbObjectPool::Allocate(count * sizeof(T)));
    }
    static void Free(T* items, size_t count) noexcept { MbObjectPool::Free(items, count * sizeof(T)); }
  };

  T* Room() noexcept { return reinterpret_cast<T*>(m_room); }
  bool IsInline() const noexcept { return m_items == reinterpret_cast<const T*>(m_room); }
  size_t IndexOf(const_iterator position) const noexcept { return static_cast<size_t>(position - m_items); }

  // Moves the items to new room of a greater capacity and frees the old.
  void MoveTo(T* items, size_t capacity) noexcept {
    std::uninitialized_move(begin(), end(), items);
    std::destroy(begin(), end());
    if (!IsInline()) Block::Free(m_items, m_capacity);
    m_items = items;
    m_capacity = static_cast<uint32_t>(capacity);
  }

  template <class Make>
  void Resize(size_t count, const Make& make) {
    if (count < m_size) {
      std::destroy(begin() + count, end());
    } else {
      reserve(count);
      for (; m_size < count; ++m_size) make(m_items + m_size);
    }
    m_size = static_cast<uint32_t>(count);
  }

  void TakeFrom(MbSmallVector& other) noexcept {
    if (other.IsInline()) {
      m_items = Room();
      m_capacity = kInline;
      std::uninitialized_move(other.begin(), other.end(), m_items);
      m_size = other.m_size;
      other.clear();
    } else {
      m_items = std::exchange(other.m_items, other.Room());
      m_size = std::exchange(other.m_size, 0);
      m_capacity = std::exchange(other.m_capacity, kInline);
    }
  }

  // Frees the items and the block, and leaves the list empty with its room inside.
  void Release() noexcept {
    clear();
    if (!IsInline()) Block::Free(m_items, m_capacity);
    m_items = Room();
    m_capacity = kInline;
  }

  T* m_items = Room();
  uint32_t m_size = 0;
  uint32_t m_capacity = kInline;
  alignas(T) std::byte m_room[Inline * sizeof(T)];
};
