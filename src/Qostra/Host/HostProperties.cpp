#include "Qostra/Host/HostProperties.h"

#include <span>

#include "Qostra/Host/HostMemory.h"
#include "ZEQIfcTypes/ZEQIfcTypes.h"
#include "base/Ascii.h"
#include "base/NumberText.h"

namespace Qostra {
namespace {

// As "%33.16f" writes it into 40 bytes.
std::string RealText(double value) {
  constexpr int kDecimals = 16;
  constexpr std::size_t kLeastWidth = 33;
  constexpr std::size_t kGreatestWidth = 39;
  std::string text = base::FixedText(value, kDecimals);
  if (text.size() < kLeastWidth) text.insert(0, kLeastWidth - text.size(), ' ');
  if (text.size() > kGreatestWidth) text.resize(kGreatestWidth);
  return text;
}

std::string_view LogicalText(LogicalValue value) {
  switch (value) {
    case LogicalValue::True: return "true";
    case LogicalValue::False: return "false";
    default: return "unknown";
  }
}

class ValueConverter {
 public:
  explicit ValueConverter(HostMemory& memory) : m_memory(memory) {}

  using Result = const TElementPropertyValue*;
  Result operator()(std::monostate) const { return nullptr; }
  Result operator()(bool value) const { return One(QOSTRA_VALUE_BOOLEAN, value ? "true" : "false"); }
  Result operator()(LogicalValue value) const { return One(QOSTRA_VALUE_LOGICAL, LogicalText(value)); }
  Result operator()(const std::string& text) const { return One(QOSTRA_VALUE_TEXT, base::TrimSpaces(text)); }
  Result operator()(int value) const { return One(QOSTRA_VALUE_INTEGER, std::to_string(value)); }
  Result operator()(long value) const { return One(QOSTRA_VALUE_INTEGER, std::to_string(value)); }
  Result operator()(double value) const { return One(QOSTRA_VALUE_REAL, RealText(value)); }
  Result operator()(const std::vector<std::string>& texts) const { return Many(QOSTRA_VALUE_TEXT_LIST, texts); }
  Result operator()(const std::vector<double>&) const {
    return m_memory.Record(TElementPropertyValue{QOSTRA_VALUE_OTHER});
  }

  Result operator()(const std::vector<int>& values) const {
    std::vector<std::string> texts;
    for (const int value : values) texts.push_back(std::to_string(value));
    return Many(QOSTRA_VALUE_INTEGER_LIST, texts);
  }

 private:
  Result One(QostraValueKind kind, std::string_view text) const { return Many(kind, std::span(&text, 1)); }

  template <class Texts>
  Result Many(QostraValueKind kind, const Texts& texts) const {
    return m_memory.Record(TElementPropertyValue{
        .kind = kind,
        .textCount = ToHostCount(texts.size()),
        .texts = m_memory.Transform(texts, [&](std::string_view text) { return m_memory.Bytes(text); }),
        .textLengths = m_memory.Transform(texts, [](std::string_view text) { return ToHostCount(text.size()); })});
  }

  HostMemory& m_memory;
};

bool IsLeftOut(std::string_view setKey, std::string_view name) {
  using base::EqualsIgnoringCase;
  return EqualsIgnoringCase(name, "GlobalId") || EqualsIgnoringCase(name, "ObjectType") ||
         (EqualsIgnoringCase(name, "Name") && EqualsIgnoringCase(setKey, "Pset_ElementInformation"));
}

TElementPropertySet ConvertSet(std::string_view key, const IfcElementPropertySet& set, HostMemory& memory) {
  auto* properties = memory.Array<TElementProperty>(set.properties.size());
  std::size_t count = 0;
  for (const IfcElementProperty& property : set.properties) {
    if (IsLeftOut(key, property.name)) continue;
    properties[count++] = {.name = memory.Bytes(property.name),
                           .nameLength = ToHostCount(property.name.size()),
                           .unit = property.unit,
                           .value = std::visit(ValueConverter(memory), property.value)};
  }
  return {.name = memory.Bytes(set.name),
          .nameLength = ToHostCount(set.name.size()),
          .properties = count > 0 ? properties : nullptr,
          .propertyCount = ToHostCount(count),
          .type = static_cast<int>(ZEQ::IfcTypes::FromString(set.className))};
}

}  // namespace

int PropertiesToManaged(const PropertySetMap& sets, const TElementPropertySet*& out, HostMemory& memory) {
  if (sets.empty()) return 0;
  out = memory.Transform(sets, [&](const auto& entry) { return ConvertSet(entry.first, entry.second, memory); });
  return ToHostCount(sets.size());
}

}  // namespace Qostra
