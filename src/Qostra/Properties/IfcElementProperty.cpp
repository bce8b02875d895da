#include "Qostra/Properties/IfcElementProperty.h"

#include <algorithm>

namespace Qostra {
namespace {

// Nearly all sets are smaller, and for them a search is faster than an index.
constexpr std::size_t kSearchedCount = 64;

std::uint64_t LengthBit(const std::string& name) { return std::uint64_t{1} << (name.size() % 64); }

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

void PropertyList::Append(IfcElementProperty&& property) {
  m_nameLengths |= LengthBit(property.name);
  if (size() >= kSearchedCount) m_laterPositions.try_emplace(property.name, size());
  m_properties.push_back(std::move(property));
}

std::size_t PropertyList::PositionOf(const std::string& name) const {
  if (!(m_nameLengths & LengthBit(name))) return size();
  for (std::size_t position = 0; position < std::min(size(), kSearchedCount); ++position) {
    if (m_properties[position].name == name) return position;
  }
  const auto later = m_laterPositions.find(name);
  return later == m_laterPositions.end() ? size() : later->second;
}

}  // namespace Qostra
