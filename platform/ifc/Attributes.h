#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "ifc/Schema.h"

// The types of the members of IFC classes. Any member can be unset, a mandatory one too if the file is faulty, and
// reading an unset value is safe: it gives zero, the empty text or the empty list.

namespace ifc {

// Every member fills one slot, and an unset member is a slot of zero bits.
using Slot = std::uint64_t;

// A number, truth value or enumerator that may be unset, with the vocabulary of `std::optional`.
template <class T>
class Scalar {
 public:
  Scalar() = default;
  explicit Scalar(T value) {
    if constexpr (std::is_same_v<T, double>) {
      m_slot = ~std::bit_cast<Slot>(value);
    } else {
      m_slot = ~Slot{static_cast<std::uint32_t>(value)};
    }
  }

  bool has_value() const { return m_slot != 0; }
  T value_or(T fallback) const {
    if (!has_value()) return fallback;
    if constexpr (std::is_same_v<T, double>) {
      return std::bit_cast<double>(~m_slot);
    } else {
      return static_cast<T>(static_cast<std::int32_t>(~m_slot));
    }
  }
  T operator*() const { return value_or(T{}); }

  // Whether the value is set. Truth values lack this test, which would be mistaken for their value.
  explicit operator bool() const requires(!std::is_same_v<T, bool>) { return has_value(); }

  // An unset value equals another unset value and nothing else.
  bool operator==(const Scalar& other) const { return has_value() == other.has_value() && **this == *other; }
  bool operator==(T value) const { return has_value() && **this == value; }

 private:
  // The complement of the value's bits; for a double, all ones would be a NaN, which no file can hold.
  Slot m_slot = 0;
};

using Real = Scalar<double>;
using Integer = Scalar<int>;

struct Boolean : Scalar<bool> {
  using Scalar::Scalar;
  bool IsTrue() const { return *this == true; }
  bool IsFalse() const { return *this == false; }
};

enum class Truth { False, True, Unknown };

struct Logical : Scalar<Truth> {
  using Scalar::Scalar;
  explicit operator bool() const = delete;
  bool IsTrue() const { return *this == Truth::True; }
  bool IsFalse() const { return *this == Truth::False; }
};

template <class E>
struct Enum : Scalar<E> {
  using Scalar<E>::Scalar;

  // The enumerator's name without dots; empty if unset.
  std::string toString() const {
    return this->has_value() ? InfoOf(kTypeOf<E>).enumerators[static_cast<std::size_t>(**this)] : "";
  }
};

// The type of the count that precedes the items of a list and the characters of a text in memory.
using Count = std::uint32_t;

inline Count CountBefore(const void* items) {
  Count count = 0;
  if (items) std::memcpy(&count, static_cast<const char*>(items) - sizeof count, sizeof count);
  return count;
}

// Valid UTF-8. An empty text is set; `$` is not.
class Text {
 public:
  bool has_value() const { return m_characters != nullptr; }
  explicit operator bool() const { return has_value(); }
  std::string_view operator*() const { return {c_str(), CountBefore(m_characters)}; }
  std::string_view value_or(std::string_view fallback) const { return has_value() ? **this : fallback; }
  const char* c_str() const { return has_value() ? m_characters : ""; }
  std::string toString() const { return std::string(**this); }
  bool empty() const { return CountBefore(m_characters) == 0; }

  bool operator==(const Text& other) const { return has_value() == other.has_value() && **this == *other; }
  bool operator==(std::string_view text) const { return has_value() && **this == text; }

 private:
  const char* m_characters = nullptr;
};

// A list or set in the order of the file; it converts to `std::span<const T>`. An unset list is empty, and no item
// is null.
template <class T>
class List {
 public:
  using value_type = T;

  std::size_t size() const { return CountBefore(m_items); }
  bool empty() const { return size() == 0; }
  const T* data() const { return m_items; }
  const T* begin() const { return m_items; }
  const T* end() const { return m_items + size(); }

  // Beyond the end these give zero, null or an empty list: the third coordinate of a 2D point is 0.
  T operator[](std::size_t index) const { return index < size() ? m_items[index] : T{}; }
  T front() const { return (*this)[0]; }
  T back() const { return (*this)[size() - 1]; }

 private:
  const T* m_items = nullptr;
};

// Whether a member of any type is set, for generic code.
template <class Member>
bool IsSet(const Member& member) {
  return std::bit_cast<Slot>(member) != 0;
}

}  // namespace ifc
