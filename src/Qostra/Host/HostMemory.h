#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <memory_resource>
#include <ranges>
#include <stdexcept>
#include <string_view>

namespace Qostra {

// A size as the host's records carry it.
inline int ToHostCount(std::size_t size) {
  if (size > INT_MAX) throw std::length_error("A list is too long for the host's records");
  return static_cast<int>(size);
}

// Holds the texts and arrays of the records for one callback, and frees them all at once.
class HostMemory {
 public:
  HostMemory() : m_arena(m_firstBlock.data(), m_firstBlock.size(), std::pmr::new_delete_resource()) {}

  // Zeroed, and never null.
  template <class T>
  T* Array(std::size_t count) {
    T* items = static_cast<T*>(m_arena.allocate(std::max<std::size_t>(count, 1) * sizeof(T), alignof(T)));
    std::uninitialized_value_construct_n(items, count);
    return items;
  }

  template <class T>
  T* Record(const T& record) {
    return &(*Array<T>(1) = record);
  }

  template <class Range, class Convert>
  auto* Transform(Range& range, Convert convert) {
    auto* items = Array<decltype(convert(*std::begin(range)))>(std::size(range));
    std::ranges::transform(range, items, convert);
    return items;
  }

  // The values of a range, each cast to T.
  template <class T, class Range>
  T* Copy(const Range& range) {
    return Transform(range, [](auto value) { return static_cast<T>(value); });
  }

  // With a terminating NUL.
  template <class Character>
  Character* Text(const std::basic_string<Character>& text) {
    Character* copy = Array<Character>(text.size() + 1);
    text.copy(copy, text.size());
    return copy;
  }

  // Without a terminating NUL; null when empty.
  char* Bytes(std::string_view text) {
    if (text.empty()) return nullptr;
    return std::copy(text.begin(), text.end(), Room(text.size())) - text.size();
  }

  // Room for `size` characters, to be written; never null.
  char* Room(std::size_t size) { return static_cast<char*>(m_arena.allocate(std::max<std::size_t>(size, 1), 1)); }

 private:
  static constexpr std::size_t kTypicalNodeSize = 8192;

  std::array<std::byte, kTypicalNodeSize> m_firstBlock;
  std::pmr::monotonic_buffer_resource m_arena;
};

}  // namespace Qostra
