#include "Qostra/Host/HostProperties.h"

#include <algorithm>
#include <array>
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

// The 16 decimals of `fraction` as an integer, rounded half to even: a value below 1 is m 2^e with e below -52, and
// m 5^16 2^(e+16), which 128 bits hold, is shifted right without a division. Since a fraction is at most 1 - 2^-53,
// the decimals never round up to a whole unit.
std::uint64_t DecimalsOf(double fraction) {
  constexpr int kMantissaBits = 52;
  constexpr int kExponentBias = 1075;                    // Of a mantissa read as an integer.
  constexpr std::uint64_t kFivePower = 152'587'890'625;  // 5^16
  // Without its sign: where the host rounds downward, the fraction of a whole value is -0.
  const auto bits = std::bit_cast<std::uint64_t>(std::abs(fraction));
  const std::uint64_t field = bits >> kMantissaBits;
  const std::uint64_t mantissa =
      (bits & ((std::uint64_t{1} << kMantissaBits) - 1)) | (field ? std::uint64_t{1} << kMantissaBits : 0);
  const int shift = kExponentBias - kDecimals - static_cast<int>(std::max<std::uint64_t>(field, 1));
  if (mantissa == 0 || shift >= 100) return 0;  // Below half of the last decimal.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kFivePower;
  const unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
  const unsigned __int128 rest = scaled & (one - 1);
  auto decimals = static_cast<std::uint64_t>(scaled >> shift);
  if (rest > one / 2 || (rest == one / 2 && (decimals & 1))) ++decimals;
  return decimals;
}

// Eight digits of a number below 10^8, with leading zeros, two at a time.
char* WriteEightDigits(char* out, std::uint32_t number) {
  static constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int pair = 0; pair < 100; ++pair) {
      pairs[2 * pair] = static_cast<char>('0' + pair / 10);
      pairs[2 * pair + 1] = static_cast<char>('0' + pair % 10);
    }
    return pairs;
  }();
  const auto put = [&](std::uint32_t pair) { out = std::copy_n(&kPairs[2 * pair], 2, out); };
  const std::uint32_t high = number / 10'000;
  const std::uint32_t low = number % 10'000;
  put(high / 100);
  put(high % 100);
  put(low / 100);
  put(low % 100);
  return out;
}

// The 16 digits of decimals below 10^16, with leading zeros.
char* WriteDecimals(char* out, std::uint64_t decimals) {
  constexpr std::uint64_t kHalf = 100'000'000;
  if (decimals == 0) return std::fill_n(out, kDecimals, '0');  // As most quantities are whole.
  out = WriteEightDigits(out, static_cast<std::uint32_t>(decimals / kHalf));
  return WriteEightDigits(out, static_cast<std::uint32_t>(decimals % kHalf));
}

// Writes `value` as "%33.16f" does, padding included, into at most 37 characters and gives their end; null unless
// the value is finite and below 2^63. The whole part of such a value, and so its fraction, are exact doubles.
constexpr std::size_t kSmallFixedWidth = 37;
char* WriteSmallFixed(char* out, double value) {
  if (!std::isfinite(value) || std::abs(value) >= 0x1p63) return nullptr;
  const double magnitude = std::abs(value);
  const auto units = static_cast<std::uint64_t>(magnitude);
  const std::uint64_t decimals = DecimalsOf(magnitude - static_cast<double>(units));
  char digits[20];
  char* digitsEnd = std::to_chars(digits, std::end(digits), units).ptr;
  const std::size_t size = std::signbit(value) + static_cast<std::size_t>(digitsEnd - digits) + 1 + kDecimals;
  char* end = size < kLeastWidth ? std::fill_n(out, kLeastWidth - size, ' ') : out;
  if (std::signbit(value)) *end++ = '-';
  end = std::copy(digits, digitsEnd, end);
  *end++ = '.';
  return WriteDecimals(end, decimals);
}

// Any other real as "%33.16f" writes it, cut to 39 characters while that keeps its whole part. Where it would not,
// the text would read back as another number; such a value comes in exponent form, with the fewest digits that read
// back as itself, and padded as the fixed form is.
std::string OtherRealText(double value) {
  std::string text;
  base::AppendNumber(text, value, std::chars_format::fixed, kDecimals);
  if (std::isfinite(value) && text.find('.') > kGreatestWidth) {
    text.clear();
    base::AppendNumber(text, value, std::chars_format::scientific);
  }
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
  Result operator()(double value) const {
    char* room = m_memory.Room(kSmallFixedWidth);
    if (const char* end = WriteSmallFixed(room, value)) return Own(QOSTRA_VALUE_REAL, {room, std::size_t(end - room)});
    return One(QOSTRA_VALUE_REAL, OtherRealText(value));
  }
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
    return Own(kind, {m_memory.Bytes(text), text.size()});
  }

  // With a text that the memory holds already.
  Result Own(QostraValueKind kind, std::string_view text) const {
    Single* single = m_memory.Array<Single>(1);
    single->text = text.data();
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
  constexpr std::size_t kSearchedCount = 16;
  for (const auto& [name, number] : m_firstNumbers) {
    if (name == className) return number;
  }
  if (const auto known = m_laterNumbers.find(className); known != m_laterNumbers.end()) return known->second;
  const auto number = static_cast<int>(ifc::FindType(className));
  if (m_firstNumbers.size() < kSearchedCount) {
    m_firstNumbers.emplace_back(className, number);
  } else {
    m_laterNumbers.emplace(className, number);
  }
  return number;
}

int PropertiesToManaged(const PropertySetMap& sets, const TElementPropertySet*& out, SetTypes& types,
                        HostMemory& memory) {
  if (sets.empty()) return 0;
  out = memory.Transform(sets, [&](const auto& entry) { return ConvertSet(entry.first, entry.second, types, memory); });
  return ToHostCount(sets.size());
}

}  // namespace Qostra
