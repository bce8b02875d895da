/*
 * Keeps properties in the order they were added and finds them by name. A lookup first asks a
 * small bit filter, then searches the first 64 properties one by one, and only then the index of
 * later positions. Append must therefore keep filter, index and list in step, and a position equal
 * to size() means not found.
 */
#include "Qostra/Properties/IfcElementProperty.h"

#include <algorithm>
#include <cstring>

namespace Qostra {
namespace {

// Nearly all sets are smaller, and for them a search is faster than an index.
constexpr std::size_t kSearchedCount = 64;

std::uint64_t Word(const char* characters) {
  std::uint64_t word;
  std::memcpy(&word, characters, sizeof word);
  return word;
}

// One of the filter's bits, from the name's length and characters: its first and last eight, or all of a short one.
std::size_t FilterBit(const std::string& name) {
  constexpr std::uint64_t kMix = 0x9e37'79b9'7f4a'7c15;
  std::uint64_t hash = name.size();
  if (name.size() >= sizeof hash) {
    // The two words overlap for names of 8 to 15 characters. Beyond 16 the middle is ignored, so
    // some names share a bit, which costs a search but gives no wrong result.
    hash ^= Word(name.data()) ^ Word(name.data() + name.size() - sizeof hash) * kMix;
  } else {
    for (const char character : name) hash = hash * 31 + static_cast<unsigned char>(character);
  }
  // Keeps the top 9 bits, a number from 0 to 511.
  return (hash * kMix) >> (64 - 9);
}

}  // namespace

PropertyList::PropertyList(std::initializer_list<IfcElementProperty> properties) {
  for (const IfcElementProperty& property : properties) Append(property);
}

IfcElementProperty* PropertyList::Find(const std::string& name) {
  const std::size_t position = PositionOf(name);
  return position < size() ? &m_properties[position] : nullptr;
}

const IfcElementProperty* PropertyList::Find(const std::string& name) const {
  const std::size_t position = PositionOf(name);
  return position < size() ? &m_properties[position] : nullptr;
}

// Nothing is moved before FilterBit reads the name, since the parameter is a reference.
void PropertyList::Append(IfcElementProperty&& property) { Append(std::move(property), FilterBit(property.name)); }

void PropertyList::Put(IfcElementProperty&& property) {
  const std::size_t bit = FilterBit(property.name);
  if (const std::size_t position = PositionOf(property.name, bit); position < size()) {
    // The replacement keeps its place in the order, and filter and index stay right because the
    // name is the same.
    m_properties[position] = std::move(property);
  } else {
    Append(std::move(property), bit);
  }
}

void PropertyList::Append(IfcElementProperty&& property, std::size_t filterBit) {
  // Bit 130, for example, is bit 2 of word 2.
  m_nameFilter[filterBit / 64] |= std::uint64_t{1} << filterBit % 64;
  // Must precede the push, while size() is still the new position and the name is intact. For a
  // repeated name the first position stays.
  if (size() >= kSearchedCount) m_laterPositions.try_emplace(property.name, size());
  m_properties.push_back(std::move(property));
}

std::size_t PropertyList::PositionOf(const std::string& name) const { return PositionOf(name, FilterBit(name)); }

std::size_t PropertyList::PositionOf(const std::string& name, std::size_t filterBit) const {
  // A clear bit proves the name absent; a set one may stem from another name.
  if (!(m_nameFilter[filterBit / 64] >> filterBit % 64 & 1)) return size();
  for (std::size_t position = 0; position < std::min(size(), kSearchedCount); ++position) {
    if (m_properties[position].name == name) return position;
  }
  const auto later = m_laterPositions.find(name);
  return later == m_laterPositions.end() ? size() : later->second;
}

}  // namespace Qostra
