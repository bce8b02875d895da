/*
 * Turns the raw slots of entities into typed values, and values into text. The schema's
 * description of an attribute gives its type, list depth and slot number, from which a `Value` is
 * made that only refers to the stored data. Lists are opened one level at a time, so nested lists
 * become text by `toString` and `items` calling each other. Nothing here changes an object, and an
 * unset slot leads to an unset value and that to empty text.
 */
#include "ifc/Entity.h"

#include <cmath>

#include "base/NumberText.h"

namespace ifc {
namespace {

// Plain digits from 1e-5 up to but not including 1e15, an exponent outside: 0.00002 is written
// plainly, 1e15 is not.
std::string RealText(double value) {
  constexpr double kSmallestPlain = 1e-5;
  constexpr double kLargestPlain = 1e15;
  const double magnitude = std::abs(value);
  // Zero lies below the plain range and would get an exponent; negative zero also ends here and
  // loses its sign.
  if (magnitude == 0) return "0";
  const bool isPlain = magnitude >= kSmallestPlain && magnitude < kLargestPlain;
  std::string text;
  base::AppendNumber(text, value, isPlain ? std::chars_format::fixed : std::chars_format::scientific);
  return text;
}

const char* TruthText(Truth truth) {
  if (truth == Truth::Unknown) return "unknown";
  return truth == Truth::True ? "true" : "false";
}

std::string ListText(const std::vector<Value>& items) {
  std::string text = "(";
  for (const Value& item : items) {
    // Compares addresses, not values, so that items equal to the first still get their comma.
    if (&item != &items.front()) text += ", ";
    text += item.toString();
  }
  return text + ")";
}

// `Stored` is the form of an item in memory, `Member` the type whose bits form a slot. An `int` of
// 0 thus becomes an `Integer` slot of complemented bits, which counts as set.
template <class Stored, class Member>
std::vector<Value> ItemsOf(Slot list, Type type, int listDepth) {
  const auto stored = std::bit_cast<List<Stored>>(list);
  std::vector<Value> items;
  items.reserve(stored.size());
  for (std::size_t index = 0; index < stored.size(); ++index) {
    Stored item;
    std::memcpy(&item, stored.data() + index, sizeof item);
    items.emplace_back(type, listDepth, std::bit_cast<Slot>(Member(item)));
  }
  return items;
}

Value ValueOf(const BuildingEntity& entity, const AttributeInfo& attribute) {
  return {attribute.type, attribute.listDepth, entity.slot(attribute.slot)};
}

}  // namespace

Value::Value(Type type, int listDepth, Slot slot) {
  if (slot == 0) return;
  const Kind declared = InfoOf(type).kind;
  // A select's slot points to an object, and the value takes over that object's type and, for a
  // boxed value, its bits.
  if (listDepth == 0 && (declared == Kind::Entity || declared == Kind::Select)) {
    *this = Value(std::bit_cast<const BuildingObject*>(slot));
    return;
  }
  m_slot = slot;
  m_type = type;
  m_listDepth = static_cast<std::uint8_t>(listDepth);
}

std::vector<Value> Value::items() const {
  if (kind() != Kind::List) return {};
  // A defined type that is a list has depth 0 and finds its item type in the schema. Otherwise one
  // level is peeled off and the type stays.
  const Type itemType = m_listDepth == 0 ? InfoOf(m_type).itemType : m_type;
  const int itemDepth = m_listDepth == 0 ? 0 : m_listDepth - 1;
  switch (itemDepth == 0 ? InfoOf(itemType).kind : Kind::List) {
    case Kind::Real: return ItemsOf<double, Real>(m_slot, itemType, itemDepth);
    case Kind::Integer: return ItemsOf<int, Integer>(m_slot, itemType, itemDepth);
    default: return ItemsOf<Slot, Slot>(m_slot, itemType, itemDepth);
  }
}

std::string Value::toString() const {
  switch (kind()) {
    case Kind::Entity: return className();
    case Kind::Enumeration: return InfoOf(m_type).enumerators[*enumerator()];
    case Kind::Real: return RealText(*real());
    case Kind::Integer: return std::to_string(*integer());
    case Kind::Boolean: return TruthText(boolean().IsTrue() ? Truth::True : Truth::False);
    case Kind::Logical: return TruthText(*logical());
    case Kind::Text: return text().toString();
    case Kind::List: return ListText(items());
    default: return {};
  }
}

}  // namespace ifc

std::string BuildingObject::toString() const { return ifc::Value(this).toString(); }

std::vector<ifc::Attribute> BuildingEntity::getAttributes() const {
  const auto declared = ifc::InfoOf(type()).attributes;
  std::vector<ifc::Attribute> attributes;
  attributes.reserve(declared.size());
  for (const auto& attribute : declared) attributes.emplace_back(attribute.name, ifc::ValueOf(*this, attribute));
  return attributes;
}

ifc::Value BuildingEntity::getAttribute(const ifc::AttributeInfo& attribute) const {
  return ifc::ValueOf(*this, attribute);
}

ifc::Value BuildingEntity::getAttribute(std::string_view name) const {
  for (const auto& attribute : ifc::InfoOf(type()).attributes) {
    if (name == attribute.name) return ifc::ValueOf(*this, attribute);
  }
  return {};
}
