#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "q7g/image/Bytes.h"
#include "q7g/values/KeyIndex.h"
#include "q7g/values/RefCounted.h"

// References to the objects that several others may share. A reference leads only to a complete object, so there are
// no loops; depth and size are limited, since a few bytes of references can describe a tree without measure.
namespace q7g::image {

class SharedWriter {
 public:
  explicit SharedWriter(ByteWriter& bytes) : m_bytes(bytes) {}

  template <class T>
  void Write(const T* object, const auto& writeBody) {
    if (!object) return m_bytes.Count(kNull);
    if (const uint32_t number = Find(object); number != kNone) return m_bytes.Count(kFirstNumber + number);
    Require(++m_depth <= kMostDepth);
    m_bytes.Count(kNew);
    writeBody(*object);
    Add(object);
    --m_depth;
  }

 private:
  using Numbers = KeyIndex<const MbRefItem*>;
  static constexpr uint32_t kNone = Numbers::kNone;
  // Most images hold a few shared objects, such as a solid and its instance: a list finds those sooner than a table
  // that would have to be made for each image.
  static constexpr uint32_t kFew = 8;

  uint32_t Find(const MbRefItem* object) const {
    if (m_count > kFew) return m_numbers->Find(object);
    const auto few = std::span(m_few).first(m_count);
    const auto found = std::ranges::find(few, object);
    return found == few.end() ? kNone : static_cast<uint32_t>(found - few.begin());
  }
  void Add(const MbRefItem* object) {
    if (m_count < kFew) {
      m_few[m_count] = object;
    } else {
      if (m_count == kFew) {
        m_numbers.emplace();
        for (const MbRefItem* few : m_few) m_numbers->Add(few);
      }
      m_numbers->Add(object);
    }
    ++m_count;
  }

  ByteWriter& m_bytes;
  std::array<const MbRefItem*, kFew> m_few{};
  std::optional<Numbers> m_numbers;
  uint32_t m_count = 0;
  uint32_t m_depth = 0;
};

class SharedReader {
 public:
  explicit SharedReader(ByteReader& bytes) : m_bytes(bytes) {}

  // `readBody` gives a new object, or null for a body that makes none.
  template <class T>
  SPtr<T> ReadOrNull(const auto& readBody) {
    const uint64_t reference = m_bytes.Number();
    if (reference == kNull) return nullptr;
    if (reference == kNew) ReadNew(readBody);
    Require(reference == kNew || reference - kFirstNumber < m_entries.size());
    const Entry& entry = reference == kNew ? m_entries.back() : m_entries[reference - kFirstNumber];
    m_children.depth = std::max(m_children.depth, entry.tree.depth);
    m_children.size += entry.tree.size;
    SPtr<T> object(dynamic_cast<T*>(entry.object.get()));
    Require(object != nullptr);
    return object;
  }
  template <class T>
  SPtr<T> Read(const auto& readBody) {
    SPtr<T> object = ReadOrNull<T>(readBody);
    Require(object != nullptr);
    return object;
  }

  // The object being read evaluates each of those that it refers to so many times.
  void Multiply(uint64_t factor) { m_children.size *= factor; }
  // The object being read is a leaf: its size does not grow with what it refers to.
  void EndTree() { m_children = {}; }

 private:
  static constexpr uint64_t kMostSize = 1 << 24;

  struct Tree {
    uint32_t depth = 0;
    uint64_t size = 0;
  };
  struct Entry {
    SPtr<MbRefItem> object;
    Tree tree;
  };

  void ReadNew(const auto& readBody) {
    Require(++m_depth <= kMostDepth);
    const Tree siblings = std::exchange(m_children, {});
    SPtr<MbRefItem> object = readBody();
    const Tree tree{m_children.depth + 1, m_children.size + 1};
    Require(object && tree.depth <= kMostDepth && tree.size <= kMostSize);
    m_entries.push_back({std::move(object), tree});
    m_children = siblings;
    --m_depth;
  }

  ByteReader& m_bytes;
  std::vector<Entry> m_entries;
  Tree m_children;
  uint32_t m_depth = 0;
};

}  // namespace q7g::image
