/*
 * Answers lookups by type or by name from one compile-time table, so that the size, name and
 * reader of an element type stay together. Attribute takes its byte sizes from that table, and
 * Attributes lines attributes up into a point record in which each one starts at the sum of the
 * sizes before it.
 */
#include "PointCloud/Attributes.h"

#include <algorithm>

namespace PointCloud {
namespace {

struct TypeInfo {
  AttributeType type;
  std::string_view name;
  int32_t size = 0;
  ElementReader read = nullptr;
};

template <class Element>
constexpr TypeInfo Number(AttributeType type, std::string_view name) {
  return {type, name, sizeof(Element), Chunker::asDouble<Element>};
}

using enum AttributeType;

constexpr TypeInfo kTypes[] = {
    Number<int8_t>(Int8, "int8"),       Number<int16_t>(Int16, "int16"),    Number<int32_t>(Int32, "int32"),
    Number<int64_t>(Int64, "int64"),    Number<uint8_t>(UInt8, "uint8"),    Number<uint16_t>(UInt16, "uint16"),
    Number<uint32_t>(UInt32, "uint32"), Number<uint64_t>(UInt64, "uint64"), Number<float>(Float, "float"),
    Number<double>(Double, "double"),   {Undefined, "undefined"},
};

TypeInfo InfoOf(AttributeType type) {
  const auto found = std::ranges::find(kTypes, type, &TypeInfo::type);
  // A value that the table lacks gets size 0 and a null reader, as Undefined does, but the name
  // "error".
  return found != std::end(kTypes) ? *found : TypeInfo{type, "error"};
}

}  // namespace

int32_t getAttributeTypeSize(AttributeType type) { return InfoOf(type).size; }

AttributeType typenameToType(std::string_view name) {
  const auto found = std::ranges::find(kTypes, name, &TypeInfo::name);
  return found != std::end(kTypes) ? found->type : Undefined;
}

std::string_view TypeName(AttributeType type) { return InfoOf(type).name; }

ElementReader ReaderOf(AttributeType type) { return InfoOf(type).read; }

Attribute::Attribute(std::string name, AttributeType type, int32_t numElements)
    : name(std::move(name)),
      size(numElements * getAttributeTypeSize(type)),
      numElements(numElements),
      elementSize(getAttributeTypeSize(type)),
      type(type) {}

void Attributes::Add(Attribute attribute) {
  bytes += attribute.size;
  list.push_back(std::move(attribute));
}

std::optional<int32_t> Attributes::OffsetOf(std::string_view name) const {
  int32_t offset = 0;
  for (const Attribute& attribute : list) {
    // An extra-bytes attribute never matches, even under the same name, yet its size still counts.
    // After attributes of 12 and 2 bytes, the third is found at 14.
    if (attribute.name == name && !attribute.extraBytesOffset) return offset;
    offset += attribute.size;
  }
  return std::nullopt;
}

}  // namespace PointCloud
