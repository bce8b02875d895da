#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ifc/Attributes.h"

namespace ifc {

// Hands out zeroed memory and frees all of it at once.
class Arena {
 public:
  // `size` bytes aligned to `alignment` (a power of two, at most a slot), with `prefix` more bytes before them.
  char* Allocate(std::size_t size, std::size_t alignment = alignof(Slot), std::size_t prefix = 0) {
    if (m_capacity - m_used < prefix + alignment + size) AddBlock(prefix + alignment + size);
    const std::size_t start = (m_used + prefix + alignment - 1) & ~(alignment - 1);
    m_used = start + size;
    return m_block + start;
  }

  // A copy of the items in the layout of `List`; unset if there are none.
  template <class T>
  Slot StoreList(const T* items, std::size_t count) {
    if (count == 0) return 0;
    char* copy = Allocate(count * sizeof(T), alignof(T), sizeof(Count));
    std::memcpy(copy, items, count * sizeof(T));
    SetCount(copy, count);
    return std::bit_cast<Slot>(copy);
  }

  // A copy of the characters in the layout of `Text`.
  Slot StoreText(std::string_view text) {
    char* copy = Allocate(text.size() + 1, 1, sizeof(Count));
    text.copy(copy, text.size());
    SetCount(copy, text.size());
    return std::bit_cast<Slot>(copy);
  }

  static void SetCount(void* items, std::size_t size) {
    const auto count = static_cast<Count>(size);
    std::memcpy(static_cast<char*>(items) - sizeof count, &count, sizeof count);
  }

 private:
  struct FreeBlock {
    std::size_t size;
    void operator()(char* block) const;
  };

  void AddBlock(std::size_t minimumSize);

  std::vector<std::unique_ptr<char, FreeBlock>> m_blocks;
  char* m_block = nullptr;
  std::size_t m_used = 0;
  std::size_t m_capacity = 0;
};

}  // namespace ifc
