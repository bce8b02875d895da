#include "Qostra/Host/HostProperties.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "Qostra/Host/HostMemory.h"
#include "base/Ascii.h"
#include "base/NumberText.h"
#include "ifc/Schema.h"

namespace Qostra {
namespace {

constexpr int kDecimals = 16;
constexpr std::size_t kLeastWidth = 33;
constexpr std::size_t kGreatestWidth = 39;

// Writes `value` with 16 decimals, rounded half to even, exactly as the general formatting does, into at most 37
// characters and gives their end; null unless the value is finite and below 2^63. Since value = m 2^e,
// value 10^16 = m 5^16 2^(e+16), which 128 bits hold.
char* WriteSmallFixed(char* digits, double value) {
  constexpr int kMantissaBits = 52;
  constexpr int kExponentBias = 1075;                          // Of a mantissa read as an integer.
  constexpr std::uint64_t kFivePower = 152'587'890'625;        // 5^16
  constexpr std::uint64_t kTenPower = 10'000'000'000'000'000;  // 10^16
  constexpr std::size_t kRoom = 37;
  if (!std::isfinite(value) || std::abs(value) >= 0x1p63) return nullptr;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t field = bits >> kMantissaBits & 0x7ff;
  const std::uint64_t mantissa =
      (bits & ((std::uint64_t{1} << kMantissaBits) - 1)) | (field ? std::uint64_t{1} << kMantissaBits : 0);
  const int shift = static_cast<int>(std::max<std::uint64_t>(field, 1)) - kExponentBias + kDecimals;

  unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kFivePower;
  if (shift >= 0) {
    scaled <<= shift;
  } else if (-shift >= 100) {
    scaled = 0;  // Below half of the last decimal.
  } else {
    const unsigned __int128 one = static_cast<unsigned __int128>(1) << -shift;
    const unsigned __int128 rest = scaled & (one - 1);
    scaled >>= -shift;
    if (rest > one / 2 || (rest == one / 2 && (scaled & 1))) ++scaled;
  }

  char* end = digits;
  if (std::signbit(value)) *end++ = '-';
  end = std::to_chars(end, digits + kRoom, static_cast<std::uint64_t>(scaled / kTenPower)).ptr;
  *end++ = '.';
  char* decimals = end;
  end = std::to_chars(decimals, digits + kRoom, static_cast<std::uint64_t>(scaled % kTenPower)).ptr;
  const auto written = end - decimals;
  std::copy_backward(decimals, end, decimals + kDecimals);
  std::fill(decimals, decimals + (kDecimals - written), '0');
  return decimals + kDecimals;
}

// A real as "%33.16f" writes it into 40 bytes. Only a huge one needs the heap.
class RealText {
 public:
  explicit RealText(double value) {
    char digits[kGreatestWidth];
    if (char* end = WriteSmallFixed(digits, value)) {
      const auto size = static_cast<std::size_t>(end - digits);
      const std::size_t padding = size < kLeastWidth ? kLeastWidth - size : 0;
      std::fill_n(m_room, padding, ' ');
      std::copy(digits, end, m_room + padding);
      m_text = {m_room, padding + size};
      return;
    }
    base::AppendNumber(m_large, value, std::chars_format::fixed, kDecimals);
    if (m_large.size() < kLeastWidth) m_large.insert(0, kLeastWidth - m_large.size(), ' ');
    if (m_large.size() > kGreatestWidth) m_large.resize(kGreatestWidth);
    m_text = m_large;
  }

  RealText(const RealText&) = delete;
  RealText& operator=(const RealText&) = delete;

  std::string_view text() const { return m_text; }

 private:
  char m_room[kGreatestWidth];
  std::string m_large;
  std::string_view m_text;
};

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
  Result operator()(double value) const { return One(QOSTRA_VALUE_REAL, RealText(value).text()); }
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
  // A value of one text, which is kept beside its record in one piece.
  struct Single {
    TElementPropertyValue value;
    const char* text;
    int textLength;
  };

  Result One(QostraValueKind kind, std::string_view text) const {
    Single* single = m_memory.Array<Single>(1);
    single->text = m_memory.Bytes(text);
    single->textLength = ToHostCount(text.size());
    single->value = {.kind = kind, .textCount = 1, .texts = &single->text, .textLengths = &single->textLength};
    return &single->value;
  }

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

TElementPropertySet ConvertSet(std::string_view key, const IfcElementPropertySet& set, SetTypes& types,
                               HostMemory& memory) {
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
          .type = types.Of(set.className)};
}

}  // namespace

// The type numbers are those of the IFC classes.
int SetTypes::Of(std::string_view className) {
  if (const auto known = m_numbers.find(className); known != m_numbers.end()) return known->second;
  return m_numbers.emplace(className, static_cast<int>(ifc::FindType(className))).first->second;
}

int PropertiesToManaged(const PropertySetMap& sets, const TElementPropertySet*& out, SetTypes& types,
                        HostMemory& memory) {
  if (sets.empty()) return 0;
  out = memory.Transform(sets, [&](const auto& entry) { return ConvertSet(entry.first, entry.second, types, memory); });
  return ToHostCount(sets.size());
}

}  // namespace Qostra
